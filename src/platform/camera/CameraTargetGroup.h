#pragma once
// A weighted set of transforms that a camera frames as one subject. Each member has a weight
// (its pull on the centre) and a radius (how much room it needs around it). Members whose
// object is inactive, or whose weight is zero or less, are left out; an empty group stands at
// its own transform.
//   { "type": "CameraTargetGroup" }   (members are added from code)

#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class CameraTargetGroup : public Behaviour {
 public:
  struct Target {
    Ref<Transform> target;
    float weight = 1.0f;
    float radius = 1.0f;
  };

  std::vector<Target> targets;

  // A transform already in the group keeps its first entry. Both drop the entries of
  // destroyed transforms.
  void AddMember(Transform* target, float weight, float radius);
  void RemoveMember(const Transform* target);
  // Index in `targets`, or -1.
  int FindMember(const Transform* target) const;
  // No member counts: none alive, active and with a positive weight.
  bool IsEmpty() const;

  // Weighted average of the counted members' positions.
  Vector3 Center() const;
  // Radius of the sphere about Center() that holds every counted member's own sphere.
  float Radius() const;

 private:
  static bool Counts(const Target& member);
  void DropDestroyed();
};
