/*
 * Holds the scene's coin templates and physics materials, filled from data through Reflect and
 * reached through Instance. Coins and gems look Instance up in their own Awake, so one that wakes
 * before this keeps the materials its colliders came with.
 */
#include "level/SkinsManager.h"

#include "platform/base/Debug.h"
#include "platform/reflect/MemberTable.h"
#include "platform/reflect/TypeRegistry.h"

namespace {

// Shared by Read and Write, so both use the same field names.
const auto kCoinsFields = std::make_tuple(member_table::F("obj", &SkinsManager::Coins::obj));

}  // namespace

bool FieldTraits<SkinsManager::Coins>::Read(SkinsManager::Coins& out, DataView v, FieldReader& r,
                                            const std::string& path) {
  return member_table::Read(out, v, r, path, kind, kCoinsFields);
}

void FieldTraits<SkinsManager::Coins>::Write(const SkinsManager::Coins& v, DataWriter out) {
  member_table::Write(v, out, kCoinsFields);
}

void SkinsManager::Awake() {
  Instance = this;
}

const Prefab* SkinsManager::CoinTemplate(int type, int id) const {
  // Each test guards the next, so nothing is indexed out of range; a listed slot with an empty
  // reference also counts as unknown.
  const bool known = type >= 0 && static_cast<size_t>(type) < coin_skins.size() && id >= 0 &&
                     static_cast<size_t>(id) < coin_skins[type].obj.size() &&
                     coin_skins[type].obj[id];
  if (!known) {
    Debug::LogWarning("SkinsManager: no coin template for skin [", type, ", ", id, "]");
    return nullptr;
  }
  return coin_skins[type].obj[id].get();
}

// Counts empty slots too, so an id below this count can still get null from CoinTemplate.
int SkinsManager::SkinCount(int type) const {
  if (type < 0 || static_cast<size_t>(type) >= coin_skins.size()) return 0;
  return static_cast<int>(coin_skins[static_cast<size_t>(type)].obj.size());
}

void SkinsManager::Reflect(TypeInfo<SkinsManager>& t) {
  t.Field("coin_skins", &SkinsManager::coin_skins)
      .Field("physMat_coins", &SkinsManager::physMat_coins)
      .Field("physMat_things", &SkinsManager::physMat_things);
}

PT_REGISTER_COMPONENT(SkinsManager, Behaviour);
