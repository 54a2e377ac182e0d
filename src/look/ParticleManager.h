#pragma once
// Short effects (splashes, break debris) from rings of instances made once at start-up: a
// request takes the next instance of its ring, places it and restarts it, reusing the oldest
// even while it still plays. Nothing is created or destroyed after start-up. Also holds the
// highlight glow template that each room thing copies for itself.

#include <memory>
#include <vector>

#include "look/ParticleItem.h"
#include "platform/assets/AssetRef.h"
#include "platform/assets/Prefab.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class Transform;

class ParticleManager : public Behaviour {
 public:
  static inline Ref<ParticleManager> Instance;

  // Effect ids: the order of `objs` in the game scene.
  static constexpr int kCatchBurst = 1;
  static constexpr int kCoinGlint = 3;
  static constexpr int kRing = 4;
  static constexpr int kLosePuff = 6;

  // One template per effect kind; the effect id is the index.
  std::vector<AssetRef<Prefab>> objs;
  int maxCount = 0;
  AssetRef<Prefab> objs_break;
  int breakMaxCount = 0;
  // An empty container that groups the instances of one ring.
  AssetRef<Prefab> obj_folder;
  AssetRef<Prefab> obj_thing_highlight;

  std::vector<std::vector<Ref<ParticleItem>>> prts;
  std::vector<int> ids;
  std::vector<Ref<ParticleItem>> prts_break;
  int id_break = 0;
  Ref<Transform> thisTransform;
  Ref<Transform> tempTransform;

  void Awake() override;

  void PlayParticle(const Vector3& position, int id);
  // The next break effect, emitting from the mesh and drawn with the material.
  void PlayBreak(const Vector3& position, const Quaternion& rotation,
                 const std::shared_ptr<Material>& material, const std::shared_ptr<Mesh>& mesh);

  static void Reflect(TypeInfo<ParticleManager>& t);

 private:
  // A new container under the manager filled with `count` instances of `effect`.
  std::vector<Ref<ParticleItem>> MakeRing(const Prefab* effect, int count, const char* what);
};
