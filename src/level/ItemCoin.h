#pragma once
// One coin on the machine: grows in when dropped, lies asleep when placed by the level, shrinks
// away once it reaches a catch or lose zone and then goes back to the pool. A caught coin pays
// the player one coin of its skin. Hidden coins are parked: kinematic at StaticData::ObjectHide.

#include <vector>

#include "level/ICatch.h"
#include "platform/base/Math.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

template <typename T>
class TypeInfo;

class ItemCoin : public Behaviour, public ICatch {
 public:
  Ref<Transform> thisTransform;
  Ref<Rigidbody> rb;
  // Every model of the coin, children included: off while the coin is parked.
  std::vector<Ref<Renderer>> rends;
  float cur_scale = 1.0f;
  float tar_scale = 1.0f;
  bool scaling = false;
  int coin_id = 0;
  int coin_type = 0;
  bool isUsed = false;
  bool isCatch = false;

  void Awake() override;
  void Update() override;
  void OnCollisionEnter(const Collision& collision) override;

  void OnCatch() override;
  void OnNonCatch() override;

  void PrepareCoin(int id, int type);
  // A coin dropped by the hand at `pos`.
  void Put(const Vector3& pos);
  // A start coin lying at `pos`.
  void Place(const Vector3& pos);
  // Hidden and parked.
  void Reset();
  void Pause();
  void HideDone();
  static Quaternion RandomRotation();
  void SetRenderers(bool on);

  static void Reflect(TypeInfo<ItemCoin>& t);

 private:
  void Shrink();

  CollisionDetectionMode sweep_ = CollisionDetectionMode::Discrete;  // the template's
};
