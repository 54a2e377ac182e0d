#pragma once
// The machinery behind the round shapes: a profile revolved about the Y axis. Cylinders,
// cones, spheres, capsules, tori, lathes, coins, tokens, chips and gems are all profiles.

#include <functional>
#include <string>
#include <vector>

#include "platform/render/MeshBuilder.h"

namespace mesh_detail {

// A profile point at (r, y). `twist` turns its ring by that fraction of a segment (gem
// facets); `part` is the submesh offset of the edge from this point to the next.
struct RevolvePoint {
  float r = 0;
  float y = 0;
  float twist = 0;
  int part = 0;
};

enum class RevolveSides {
  Smooth,  // shaded round
  Flat,    // flat sides between the segments, smooth along the profile (hexagonal token)
  Facets,  // every triangle flat (gems)
};

struct RevolveSpec {
  std::vector<RevolvePoint> profile;
  bool loop = false;  // the last point joins the first (torus)
  int segments = 24;
  RevolveSides sides = RevolveSides::Smooth;
  float smoothingAngle = 50.0f;
  // > 0: horizontal edges are flat faces with the texture square mapped over this radius.
  float capUvRadius = 0.0f;
  // Radius factor by angle around the axis and its derivative, (m, dm/dangle); null: 1.
  std::function<Vector2(float angle)> modulation;
};

void Revolve(MeshBuilder& b, RevolveSpec spec);

// A number for a warning, as short as it reads ("0.5", not "0.500000").
std::string Number(float value);

// Appends the arc about `center` from `fromDegrees` to `toDegrees` in `steps`, both ends
// included.
void AppendArc(std::vector<RevolvePoint>& profile, Vector2 center, float radius, float fromDegrees,
               float toDegrees, int steps, int part = 0);

}  // namespace mesh_detail
