/*
 * Stores position, rotation and scale relative to the parent and derives the world values from
 * them through the parent chain. World-space setters convert their input into the parent's space
 * and pass it to the local setters, which mark the cached matrices of this transform and its
 * descendants dirty. The matrix is rebuilt when next asked for, while world rotation and scale are
 * multiplied up the chain on each call. The hierarchy is held twice, as parent_ and as an entry in
 * the parent's or the scene's sibling list, so Unlink and Link must run as a pair.
 */
#include "platform/scene/Transform.h"

#include <algorithm>

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

// The early return holds because localToWorldMatrix cleans the parent before the child: a clean
// transform has clean ancestors, so a dirty one has dirty descendants. Code that clears
// worldDirty_ must keep this.
void Transform::MarkDirty() {
  hasChanged = true;
  if (worldDirty_) return;  // a dirty transform's children are dirty already
  worldDirty_ = true;
  for (Transform* child : children_)
    child->MarkDirty();
}

void Transform::SetLocalPosition(const Vector3& value) {
  localPosition_ = value;
  MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& value) {
  // Unit length matters because rounding in repeated products, as in Rotate, would otherwise build
  // up and distort the matrix.
  localRotation_ = glm::normalize(value);
  MarkDirty();
}

Vector3 Transform::localEulerAngles() const {
  return Math::EulerAngles(localRotation_);
}

void Transform::SetLocalEulerAngles(const Vector3& degrees) {
  SetLocalRotation(Math::Euler(degrees));
}

void Transform::SetLocalScale(const Vector3& value) {
  localScale_ = value;
  MarkDirty();
}

void Transform::SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
  localPosition_ = position;
  localRotation_ = glm::normalize(rotation);
  MarkDirty();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
  if (worldDirty_) {
    const Matrix4x4 local = Math::TRS(localPosition_, localRotation_, localScale_);
    // Parent times local applies the local values first, then the parent's. The recursive call
    // cleans the ancestors before this flag is cleared.
    world_ = parent_ != nullptr ? parent_->localToWorldMatrix() * local : local;
    worldDirty_ = false;
  }
  return world_;
}

Matrix4x4 Transform::worldToLocalMatrix() const {
  return glm::inverse(localToWorldMatrix());
}

Vector3 Transform::position() const {
  // Column 3 of the matrix is its translation.
  return Vector3(localToWorldMatrix()[3]);
}

void Transform::SetPosition(const Vector3& value) {
  // With an unrotated, unscaled parent at (10, 0, 0), world (12, 0, 0) is stored as local (2, 0,
  // 0).
  SetLocalPosition(parent_ != nullptr ? parent_->InverseTransformPoint(value) : value);
}

Quaternion Transform::rotation() const {
  return parent_ != nullptr ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quaternion& value) {
  // Solves parent * local = value for local; the inverse must stand on the left because quaternion
  // products do not commute.
  SetLocalRotation(parent_ != nullptr ? glm::inverse(parent_->rotation()) * value : value);
}

Vector3 Transform::eulerAngles() const {
  return Math::EulerAngles(rotation());
}

void Transform::SetEulerAngles(const Vector3& degrees) {
  SetRotation(Math::Euler(degrees));
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
  if (parent_ == nullptr) {
    SetLocalPositionAndRotation(position, rotation);
    return;
  }
  SetLocalPositionAndRotation(parent_->InverseTransformPoint(position),
                              glm::inverse(parent_->rotation()) * rotation);
}

Vector3 Transform::lossyScale() const {
  return parent_ != nullptr ? parent_->lossyScale() * localScale_ : localScale_;
}

Vector3 Transform::forward() const {
  return rotation() * Math::kForward;
}
Vector3 Transform::right() const {
  return rotation() * Math::kRight;
}
Vector3 Transform::up() const {
  return rotation() * Math::kUp;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
  // A fourth component of 1 lets the translation apply, as a point needs.
  return Vector3(localToWorldMatrix() * Vector4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  return Vector3(worldToLocalMatrix() * Vector4(world, 1.0f));
}

Vector3 Transform::TransformDirection(const Vector3& local) const {
  // Only rotation applies, so the length is kept and neither scale nor position has an effect.
  return rotation() * local;
}

Vector3 Transform::InverseTransformDirection(const Vector3& world) const {
  return glm::inverse(rotation()) * world;
}

void Transform::Translate(const Vector3& delta, bool worldSpace) {
  SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const Vector3& eulerDegrees, bool worldSpace) {
  const Quaternion turn = Math::Euler(eulerDegrees);
  // The order picks the axes: a turn on the left is about the world axes, one on the right about
  // the transform's own.
  if (worldSpace) {
    SetRotation(turn * rotation());
  } else {
    SetLocalRotation(localRotation_ * turn);
  }
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& worldUp) {
  const Vector3 dir = worldTarget - position();
  // The limit is on the squared distance, so a target closer than about 1e-6 units gives no usable
  // direction and leaves the rotation alone.
  if (glm::dot(dir, dir) < 1e-12f) return;
  SetRotation(Math::LookRotation(dir, worldUp));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // A parent from this transform's own subtree would close a loop, and the walks up parent_ would
  // never end.
  if (newParent != nullptr && (newParent == this || newParent->IsChildOf(this))) return;
  if (newParent != nullptr && newParent->gameObject()->scene() != gameObject()->scene()) return;
  // World values are read before Unlink, while they still depend on the old parent.
  const Vector3 worldPos = position();
  const Quaternion worldRot = rotation();
  const Vector3 worldScale = lossyScale();
  Unlink();
  Link(newParent, -1);
  if (worldPositionStays) {
    Vector3 parentScale = newParent != nullptr ? newParent->lossyScale() : Vector3(1.0f);
    for (int i = 0; i < 3; ++i) {
      // A zero axis would divide by zero, so it counts as 1. Otherwise world scale 6 under a
      // parent scale of 2 gives local scale 3.
      if (parentScale[i] == 0.0f) parentScale[i] = 1.0f;
    }
    localScale_ = worldScale / parentScale;
    SetPositionAndRotation(worldPos, worldRot);
  }
  MarkDirty();
  gameObject()->RefreshActiveInHierarchy();
}

void Transform::Link(Transform* newParent, int index) {
  parent_ = newParent;
  std::vector<Transform*>& siblings =
      newParent != nullptr ? newParent->children_ : gameObject()->scene()->roots_;
  // A negative or too large index means the end of the list.
  if (index < 0 || index > static_cast<int>(siblings.size()))
    index = static_cast<int>(siblings.size());
  siblings.insert(siblings.begin() + index, this);
  // Clearing the flag first takes MarkDirty past its early return, so the children are visited
  // even if this transform was dirty already.
  worldDirty_ = false;
  MarkDirty();
}

// Leaves the transform in no sibling list, though a null parent_ otherwise means a root. Link must
// follow.
void Transform::Unlink() {
  std::vector<Transform*>& siblings =
      parent_ != nullptr ? parent_->children_ : gameObject()->scene()->roots_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_ != nullptr)
    t = t->parent_;
  return const_cast<Transform*>(t);
}

// Counts a transform as a child of itself; a null `other` gives false.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t != nullptr; t = t->parent_) {
    if (t == other) return true;
  }
  return false;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view step = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty steps are skipped, so "A//B/" finds the same as "A/B", and an empty path gives this
    // transform. Among children of equal name the first one wins.
    if (step.empty()) continue;
    const Transform* next = nullptr;
    for (const Transform* child : at->children_) {
      if (child->gameObject()->name == step) {
        next = child;
        break;
      }
    }
    if (next == nullptr) return nullptr;
    at = next;
  }
  return const_cast<Transform*>(at);
}

int Transform::GetSiblingIndex() const {
  const std::vector<Transform*>& siblings =
      parent_ != nullptr ? parent_->children_ : gameObject()->scene()->roots_;
  auto it = std::find(siblings.begin(), siblings.end(), this);
  return static_cast<int>(it - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
  Transform* p = parent_;
  Unlink();
  // The index counts positions after removal: moving A to 1 in A, B, C gives B, A, C. Negative
  // values become 0 here because Link would read them as the end.
  Link(p, std::max(0, index));
}

void Transform::SetAsLastSibling() {
  // Relies on Link cutting an index beyond the list down to its size.
  SetSiblingIndex(1 << 30);
}

void Transform::SetAsFirstSibling() {
  SetSiblingIndex(0);
}

void Transform::VisitHierarchy(const std::function<bool(Transform&)>& visit) {
  if (!visit(*this)) return;
  // Indexing with a fresh size check stays valid when `visit` adds children, which could
  // invalidate the iterators of a range loop.
  for (size_t i = 0; i < children_.size(); ++i)
    children_[i]->VisitHierarchy(visit);
}

PT_REGISTER_COMPONENT(Transform, Component);
