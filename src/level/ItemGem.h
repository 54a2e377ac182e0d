#pragma once
// A gem lying on the machine in a level resource. Pushed into a catch zone it pays one gem and
// counts for the level's gem reward; into a lose zone it shrinks away for nothing. Each gem
// lives and dies with its level instance.

#include <vector>

#include "level/ICatch.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class Rigidbody;
class Transform;

class ItemGem : public Behaviour, public ICatch {
 public:
  Ref<Transform> thisTransform;
  Ref<Rigidbody> rb;
  // Every model of the gem, children included: off while the gem is parked.
  std::vector<Ref<Renderer>> rends;
  float cur_scale = 1.0f;
  float tar_scale = 1.0f;
  bool scaling = false;
  bool isUsed = false;
  bool isCatch = false;

  void Awake() override;
  void Update() override;
  void OnCollisionEnter(const Collision& collision) override;

  void OnCatch() override;
  void OnNonCatch() override;
  void Place();
  // Parks the gem at StaticData::ObjectHide, frozen and undrawn.
  void Reset();
  // Starts shrinking the gem away.
  void GoHide();
  void Pause();
  void RandomRotation();
};
