#include "platform/scene/Object.h"

#include <vector>

namespace {

struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};

// Main-thread only, like every scene object.
struct SlotTable {
  std::vector<Slot> slots;
  std::vector<uint32_t> free;
  size_t live = 0;
  uint64_t nextId = 1;
};

// Never destroyed: objects held by other static state (cached prefabs) are freed during exit,
// and the table must still be there for them.
SlotTable& Table() {
  static SlotTable* table = new SlotTable;
  return *table;
}

}  // namespace

Object::Object() {
  SlotTable& t = Table();
  if (t.free.empty()) {
    t.slots.push_back({});
    slot_ = static_cast<uint32_t>(t.slots.size() - 1);
  } else {
    slot_ = t.free.back();
    t.free.pop_back();
  }
  Slot& s = t.slots[slot_];
  s.object = this;
  generation_ = s.generation;
  instanceId_ = t.nextId++;
  ++t.live;
}

Object::~Object() {
  SlotTable& t = Table();
  Slot& s = t.slots[slot_];
  s.object = nullptr;
  ++s.generation;
  if (s.generation == 0) s.generation = 1;  // 0 never names a live object
  t.free.push_back(slot_);
  --t.live;
}

bool Object::IsAlive(uint32_t slot, uint32_t generation) {
  const SlotTable& t = Table();
  return slot < t.slots.size() && t.slots[slot].generation == generation &&
         t.slots[slot].object != nullptr;
}

Object* Object::Resolve(uint32_t slot, uint32_t generation) {
  return IsAlive(slot, generation) ? Table().slots[slot].object : nullptr;
}

size_t Object::LiveCount() {
  return Table().live;
}
