/*
 * Builds the effect rings in Awake and then serves requests from them by index. MakeRing
 * instantiates the copies of one template, and PlayParticle and PlayBreak each take the item at
 * their ring's cursor, set it up, restart it and move the cursor on. The rings in prts and the
 * cursors in ids run parallel to objs, so the three must keep the same length and order.
 */
#include "look/ParticleManager.h"

#include "platform/base/Debug.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

PT_REGISTER_COMPONENT(ParticleManager, Behaviour);

void ParticleManager::Reflect(TypeInfo<ParticleManager>& t) {
  t.Field("objs", &ParticleManager::objs)
      .Field("maxCount", &ParticleManager::maxCount)
      .Field("objs_break", &ParticleManager::objs_break)
      .Field("breakMaxCount", &ParticleManager::breakMaxCount)
      .Field("obj_folder", &ParticleManager::obj_folder)
      .Field("obj_thing_highlight", &ParticleManager::obj_thing_highlight);
}

void ParticleManager::Awake() {
  Instance = this;
  thisTransform = transform();
  prts.clear();
  for (size_t i = 0; i < objs.size(); ++i) {
    const std::string what = "effect " + std::to_string(i);
    // A missing template still adds its empty ring; skipping it would shift the ids of the effects
    // after it.
    prts.push_back(MakeRing(objs[i].get(), maxCount, what.c_str()));
  }
  prts_break = MakeRing(objs_break.get(), breakMaxCount, "break effect");
  ids.assign(objs.size(), 0);
  id_break = 0;
}

std::vector<Ref<ParticleItem>> ParticleManager::MakeRing(const Prefab* effect, int count,
                                                         const char* what) {
  std::vector<Ref<ParticleItem>> ring;
  if (effect == nullptr) {
    Debug::LogWarning("ParticleManager: the template of ", what, " is missing; it plays nothing");
    return ring;
  }
  // Each ring asks for its own folder, and the manager's own transform stands in when there is
  // none.
  GameObject* folder =
      obj_folder ? Object::Instantiate(obj_folder.get()->root(), transform()) : nullptr;
  if (folder == nullptr) {
    Debug::LogWarning("ParticleManager: no obj_folder; ", what, " is kept under the manager");
  }
  tempTransform = folder != nullptr ? folder->transform() : transform();
  for (int i = 0; i < count; ++i) {
    GameObject* obj = Object::Instantiate(effect->root(), tempTransform.get());
    ParticleItem* item = obj != nullptr ? obj->GetComponent<ParticleItem>() : nullptr;
    if (obj != nullptr && item == nullptr) {
      if (i == 0) {
        Debug::LogWarning("ParticleManager: the template ", effect->path(), " of ", what,
                          " has no ParticleItem; one is added");
      }
      item = obj->AddComponent<ParticleItem>();
    }
    // The ring can end up shorter than count, even empty, so the cursors wrap at its real size and
    // not at maxCount.
    if (item != nullptr) ring.push_back(item);
  }
  return ring;
}

void ParticleManager::PlayParticle(const Vector3& position, int id) {
  // The range is tested before prts[id] is read, and the test for an empty ring also keeps the
  // modulo below from dividing by zero.
  if (id < 0 || id >= static_cast<int>(prts.size()) || prts[id].empty()) {
    Debug::LogWarning("ParticleManager: no instances of effect ", id);
    return;
  }
  std::vector<Ref<ParticleItem>>& ring = prts[id];
  int& next = ids[id];
  if (ParticleItem* item = ring[next].get()) {
    item->Position(position);
    item->Play();
  }
  // Advances even if the item is gone, so one lost instance can't block the ring. With three items
  // the cursor runs 0, 1, 2, 0.
  next = (next + 1) % static_cast<int>(ring.size());
}

void ParticleManager::PlayBreak(const Vector3& position, const Quaternion& rotation,
                                const std::shared_ptr<Material>& material,
                                const std::shared_ptr<Mesh>& mesh) {
  if (prts_break.empty()) {
    Debug::LogWarning("ParticleManager: no break effect instances");
    return;
  }
  if (ParticleItem* item = prts_break[id_break].get()) {
    // Shape, place and material are set before Play so that the restarted run uses them from its
    // first particle. A null mesh keeps the shape of this instance's previous use.
    item->SetShape(mesh);
    item->Position(position);
    item->Rotation(rotation);
    // Without a material the template's own stays.
    if (material != nullptr) item->SetMaterial(material);
    item->Play();
  }
  id_break = (id_break + 1) % static_cast<int>(prts_break.size());
}
