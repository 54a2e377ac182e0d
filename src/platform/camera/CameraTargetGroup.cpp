/*
 * Reduces a list of weighted transforms to one sphere, with Center giving its middle and Radius
 * its size. Both filter through Counts and work from current positions on every call, so nothing
 * is cached.
 */
#include "platform/camera/CameraTargetGroup.h"

#include <algorithm>

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/GameObject.h"

PT_REGISTER_COMPONENT(CameraTargetGroup, Behaviour);

bool CameraTargetGroup::Counts(const Target& member) {
  const Transform* t = member.target.get();
  return t != nullptr && member.weight > 0.0f && t->gameObject()->activeInHierarchy();
}

void CameraTargetGroup::DropDestroyed() {
  // This shifts later entries, so an index from FindMember does not hold across AddMember or
  // RemoveMember.
  std::erase_if(targets, [](const Target& member) { return !member.target; });
}

void CameraTargetGroup::AddMember(Transform* target, float weight, float radius) {
  DropDestroyed();
  if (target == nullptr || FindMember(target) >= 0) return;
  targets.push_back(Target{target, weight, radius});
}

void CameraTargetGroup::RemoveMember(const Transform* target) {
  DropDestroyed();
  const int index = FindMember(target);
  if (index >= 0) targets.erase(targets.begin() + index);
}

int CameraTargetGroup::FindMember(const Transform* target) const {
  if (target == nullptr) return -1;
  for (size_t i = 0; i < targets.size(); ++i) {
    if (targets[i].target.get() == target) return static_cast<int>(i);
  }
  return -1;
}

bool CameraTargetGroup::IsEmpty() const {
  return std::none_of(targets.begin(), targets.end(), Counts);
}

Vector3 CameraTargetGroup::Center() const {
  Vector3 sum{0, 0, 0};
  float weights = 0.0f;
  for (const Target& member : targets) {
    if (!Counts(member)) continue;
    sum += member.target->position() * member.weight;
    weights += member.weight;
  }
  // Weight 1 at x = 0 and weight 3 at x = 10 give 30 / 4 = 7.5. The test also avoids dividing by
  // zero when no member counts.
  return weights > 0.0f ? sum / weights : transform()->position();
}

float CameraTargetGroup::Radius() const {
  const Vector3 center = Center();
  float radius = 0.0f;
  for (const Target& member : targets) {
    if (!Counts(member)) continue;
    // In that example, with both radii 1, the reaches are 8.5 and 3.5, so the light, distant
    // member sets the radius.
    const float reach = glm::length(member.target->position() - center) + member.radius;
    radius = std::max(radius, reach);
  }
  return radius;
}
