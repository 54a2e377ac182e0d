#pragma once
// Position, rotation and scale of a GameObject, relative to its parent. The world matrix is
// cached and recomputed only after a change to this transform or one of its parents.

#include <functional>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/Component.h"

class Transform final : public Component {
 public:
  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& value);
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& value);
  Vector3 localEulerAngles() const;
  void SetLocalEulerAngles(const Vector3& degrees);
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(const Vector3& value);
  void SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation);

  Vector3 position() const;
  void SetPosition(const Vector3& value);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& value);
  Vector3 eulerAngles() const;
  void SetEulerAngles(const Vector3& degrees);
  void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
  // World scale, ignoring the skew a rotated non-uniform parent adds.
  Vector3 lossyScale() const;

  Vector3 forward() const;
  Vector3 right() const;
  Vector3 up() const;

  const Matrix4x4& localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  Vector3 TransformDirection(const Vector3& local) const;
  Vector3 InverseTransformDirection(const Vector3& world) const;

  void Translate(const Vector3& delta, bool worldSpace = false);
  void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);
  void LookAt(const Vector3& worldTarget, const Vector3& worldUp = Math::kUp);

  Transform* parent() const { return parent_; }
  // With `worldPositionStays` the object keeps its world placement; otherwise its local values.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  Transform* root() const;
  bool IsChildOf(const Transform* other) const;
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  // "Child/Grandchild" below this transform; null when a step is missing.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();

  // Set whenever the transform or a parent changes; systems clear it after reading.
  bool hasChanged = true;

  // Pre-order walk of this transform and its descendants; returning false skips the children.
  void VisitHierarchy(const std::function<bool(Transform&)>& visit);

 private:
  friend class GameObject;
  friend class Scene;

  Transform() = default;
  void MarkDirty();
  // Places this transform into the sibling list of `newParent` (or the scene roots).
  void Link(Transform* newParent, int index);
  void Unlink();

  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable Matrix4x4 world_{1.0f};
  mutable bool worldDirty_ = true;
};
