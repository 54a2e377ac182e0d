#pragma once

#include "platform/base/Math.h"

// A half-line for queries: picking through a camera, physics ray casts.
struct Ray {
  Vector3 origin{0, 0, 0};
  Vector3 direction{0, 0, 1};  // normalised by the queries

  Ray() = default;
  Ray(const Vector3& o, const Vector3& d) : origin(o), direction(d) {}
  Vector3 GetPoint(float distance) const {
    const float len = glm::length(direction);
    return len > 0 ? origin + direction / len * distance : origin;
  }
};
