#pragma once
// One thing of a level: a prop on the machine that the coins push towards the catch zones. In
// the room view it is a static model; AddPhysics turns it into a rigid body for a level, and
// the first catch or lose zone it enters counts it and takes it out of play.

#include <vector>

#include "level/ICatch.h"
#include "platform/base/Math.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class Collider;
class GameObject;
class MeshRenderer;
class ParticleItem;
class Rigidbody;
class Transform;

class RoomThing : public Behaviour, public ICatch {
 public:
  static constexpr float kMinMass = 250.0f;
  static constexpr float kMaxMass = 2500.0f;

  Ref<GameObject> thisObject;
  Ref<Transform> thisTransform;
  Ref<Rigidbody> rb;
  bool isCatch = false;
  bool isPhysic = false;
  std::vector<Ref<Collider>> cols;
  // The thing's own model; its world box sizes the thing's mass.
  Ref<MeshRenderer> rend;
  // The glow copied from ParticleManager.obj_thing_highlight by AddHighlight.
  Ref<ParticleItem> prt_highlight;

  void Awake() override;
  void OnCollisionEnter(const Collision& collision) override;

  void AddPhysics();
  void AddHighlight();
  void Visibility(bool value);
  void Pause();
  void OnCatch() override;
  void OnNonCatch() override;

  // 3 × the squared diagonal of the thing's world bounds, kept within [kMinMass, kMaxMass].
  static float MassFor(const Vector3& boundsSize);

 private:
  // Frozen, hidden and its colliders off: out of play once counted.
  void TakeOutOfPlay();
  // The effect that shows where it went, played where it is now.
  void PlayCue(int effect) const;
};
