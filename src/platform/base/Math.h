#pragma once
// Vector, quaternion and colour types of the engine. World space is left-handed, Y up,
// +Z forward; Euler angles are degrees applied Z, then X, then Y, so (0, 135, 0) turns an
// object 135 degrees about the vertical, clockwise seen from above.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

struct Color {
  float r = 0, g = 0, b = 0, a = 1;

  friend bool operator==(const Color&, const Color&) = default;
  static Color Lerp(const Color& from, const Color& to, float t);
};

// An axis-aligned box.
struct Bounds {
  Vector3 center{0, 0, 0};
  Vector3 extents{0, 0, 0};

  Vector3 size() const { return extents * 2.0f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  bool Contains(const Vector3& p) const;
  // Grows the box to take in `p`.
  void Encapsulate(const Vector3& p);
  void Encapsulate(const Bounds& other);
};

namespace Math {

inline constexpr Vector3 kUp{0, 1, 0};
inline constexpr Vector3 kRight{1, 0, 0};
inline constexpr Vector3 kForward{0, 0, 1};

Quaternion Euler(const Vector3& degrees);
// Angles in [0, 360), matching Euler(): Euler(EulerAngles(q)) rotates as q does.
Vector3 EulerAngles(const Quaternion& q);
Quaternion AngleAxis(float degrees, const Vector3& axis);
// The rotation whose +Z looks along `forward` with +Y as close to `up` as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = kUp);

Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);

float Clamp01(float value);
float Lerp(float a, float b, float t);
float MoveTowards(float current, float target, float maxDelta);
float SmoothStep(float from, float to, float t);
bool Approximately(float a, float b);

}  // namespace Math
