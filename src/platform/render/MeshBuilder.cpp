/*
 * Appends box geometry to a mesh the builder refers to but does not own, in the coordinates of the
 * current placement. SetPlacement derives two matrices and a mirror flag, and AddVertex and
 * AddTriangle apply them to whatever comes later, so a placement must be set before the part it is
 * meant for. Shape methods first run their parameters through the clamping helpers, then add
 * vertices, join the returned indices into triangles, and end with PartDone.
 */
#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>

#include "platform/base/Debug.h"
#include "platform/render/MeshBuilder_internal.h"

namespace {

// Past this a value from data is a mistake, not a wish for a smoother mesh.
constexpr int kMaxSegments = 512;

}  // namespace

std::string mesh_detail::Number(float value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

MeshBuilder::MeshBuilder(Mesh& mesh, WarningSink warn) : mesh_(mesh), warn_(std::move(warn)) {
  SetPlacement({});
}

void MeshBuilder::SetPlacement(const MeshPlacement& placement) {
  placement_ = placement;
  if (placement_.submesh < 0) {
    Warn("submesh", "cannot be negative; using 0");
    placement_.submesh = 0;
  }
  matrix_ = Math::TRS(placement_.position, placement_.rotation, placement_.scale);
  // Normals need the inverse transpose to stay perpendicular under uneven scale: with scale (2, 1,
  // 1) the normal (1, 1, 0) turns into (0.5, 1, 0) before AddVertex normalizes it.
  normalMatrix_ = glm::inverseTranspose(glm::mat3(matrix_));
  const Vector3& s = placement_.scale;
  // Only an odd number of negative factors mirrors: (-1, 1, 1) gives -1, while (-1, -1, 1) gives 1
  // and is merely a half turn.
  mirrored_ = s.x * s.y * s.z < 0;
}

// Positions, normals and UVs grow in step, so the index taken before the first push is valid in
// all three.
uint32_t MeshBuilder::AddVertex(const Vector3& position, const Vector3& normal, const Vector2& uv) {
  const auto index = static_cast<uint32_t>(mesh_.vertices.size());
  mesh_.vertices.push_back(Vector3(matrix_ * Vector4(position, 1.0f)));
  const Vector3 n = normalMatrix_ * normal;
  const float len = glm::length(n);
  // A normal without length cannot be normalized, so it becomes straight up instead of dividing by
  // zero.
  mesh_.normals.push_back(len > 0 ? n / len : Vector3(0, 1, 0));
  mesh_.uv.push_back(uv);
  // Colours are optional; once a mesh has them, each new vertex gets white so that the array keeps
  // pace with the positions.
  if (!mesh_.colors.empty()) mesh_.colors.push_back(Color{1, 1, 1, 1});
  return index;
}

void MeshBuilder::AddTriangle(uint32_t a, uint32_t b, uint32_t c, int part) {
  const size_t submesh = static_cast<size_t>(placement_.submesh + std::max(part, 0));
  // Growing to the wanted index also creates the ones before it: submesh 2 on a mesh without
  // submeshes leaves 0 and 1 empty.
  if (mesh_.submeshes.size() <= submesh) mesh_.submeshes.resize(submesh + 1);
  auto& list = mesh_.submeshes[submesh];
  // A mirroring placement turns the winding inside out; swapping two corners turns it back.
  list.insert(list.end(), {a, mirrored_ ? c : b, mirrored_ ? b : c});
}

float MeshBuilder::Positive(std::string_view parameter, float value, float fallback) {
  // NaN fails the comparison and infinity fails isfinite, so both end in the fallback just like
  // zero and negative values.
  if (value > 0 && std::isfinite(value)) return value;
  Warn(parameter, "must be positive; using " + mesh_detail::Number(fallback));
  return fallback;
}

float MeshBuilder::NonNegative(std::string_view parameter, float value) {
  if (value >= 0 && std::isfinite(value)) return value;
  Warn(parameter, "cannot be negative; using 0");
  return 0.0f;
}

int MeshBuilder::Segments(std::string_view parameter, int value, int minimum) {
  if (value < minimum) {
    Warn(parameter,
         "needs at least " + std::to_string(minimum) + "; using " + std::to_string(minimum));
    return minimum;
  }
  if (value > kMaxSegments) {
    Warn(parameter,
         "at most " + std::to_string(kMaxSegments) + "; using " + std::to_string(kMaxSegments));
    return kMaxSegments;
  }
  return value;
}

// Must run after a part's last vertex, since the bounds are computed from what the mesh holds at
// that point.
void MeshBuilder::PartDone() {
  mesh_.RecalculateBounds();
  mesh_.MarkChanged();
}

void MeshBuilder::Warn(std::string_view parameter, std::string_view message) {
  if (warn_) {
    warn_(parameter, message);
  } else {
    Debug::LogWarning("MeshBuilder: ", parameter, " ", message);
  }
}

void MeshBuilder::Box(const BoxShape& s) {
  const Vector3 size(Positive("size.x", s.size.x, 1.0f), Positive("size.y", s.size.y, 1.0f),
                     Positive("size.z", s.size.z, 1.0f));
  const Vector3 h = size * 0.5f;
  // Each face: its outward normal and the two in-face directions that are right and up on
  // the texture when the face is seen from outside.
  struct Face {
    Vector3 normal, right, up;
  };
  const Face faces[6] = {{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                         {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
                         {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}};
  for (const Face& f : faces) {
    uint32_t corner[4];
    // Bottom-left, top-left, top-right, bottom-right seen from outside: clockwise.
    const float cu[4] = {-1, -1, 1, 1};
    const float cv[4] = {-1, 1, 1, -1};
    for (int i = 0; i < 4; ++i) {
      // Adding the three directions gives a corner of the cube from -1 to 1, which h then scales.
      // For the +X face, i = 0 gives (1, -1, -1) * h with UV (0, 1), the bottom-left of the image
      // because v grows downwards.
      const Vector3 p = (f.normal + f.right * cu[i] + f.up * cv[i]) * h;
      corner[i] = AddVertex(p, f.normal, {(cu[i] + 1) * 0.5f, (1 - cv[i]) * 0.5f});
    }
    AddTriangle(corner[0], corner[1], corner[2]);
    AddTriangle(corner[0], corner[2], corner[3]);
  }
  PartDone();
}

void MeshBuilder::RoundedBox(const RoundedBoxShape& s) {
  const Vector3 size(Positive("size.x", s.size.x, 1.0f), Positive("size.y", s.size.y, 1.0f),
                     Positive("size.z", s.size.z, 1.0f));
  const Vector3 h = size * 0.5f;
  // A larger radius would make the inner box negative, and the clamp to -inner..inner further down
  // would have its limits crossed.
  const float maxRadius = std::min({h.x, h.y, h.z});
  float radius = NonNegative("radius", s.radius);
  if (radius > maxRadius) {
    Warn("radius", "is more than half the smallest side; using " + mesh_detail::Number(maxRadius));
    radius = maxRadius;
  }
  const int segments = Segments("segments", s.segments, 1);
  // Without a radius the rounding columns would all coincide, so the plain box takes over. It gets
  // the checked size, which avoids repeated warnings, and calls PartDone itself.
  if (radius == 0) {
    Box({size});
    return;
  }
  const Vector3 inner = h - Vector3(radius);

  // Each face is a grid over its square, -1..1 on both axes: the flat middle, then half of
  // each rounded edge. A grid point is pushed out from the inner box along its direction, so
  // neighbouring faces meet on the 45° line of the rounding with equal positions and normals.
  const int half = (segments + 1) / 2;
  // Gives one axis of the grid in ascending order. The tangent spaces the points so that their
  // directions from the inner box's edge turn by equal angles. With extent 1, inner extent 0.5,
  // radius 0.5 and half = 2 the result is -1, -0.707, -0.5, 0.5, 0.707, 1.
  auto coordinates = [&](float extent, float innerExtent) {
    std::vector<float> c;
    for (int i = half; i >= 1; --i) {
      const float angle = glm::radians(45.0f) * static_cast<float>(i) / static_cast<float>(half);
      c.push_back(-(innerExtent + radius * std::tan(angle)) / extent);
    }
    if (innerExtent > 0) c.push_back(-innerExtent / extent);
    // Counted before the centre is added, so that when the rounding uses up the whole side the 0
    // appears once and is not mirrored into a duplicate column.
    const size_t mirrored = c.size();
    if (innerExtent <= 0) c.push_back(0.0f);
    for (size_t i = mirrored; i-- > 0;)
      c.push_back(-c[i]);
    return c;
  };
  struct Face {
    int normalAxis, rightAxis, upAxis;
    float normalSign, rightSign, upSign;
  };
  const Face faces[6] = {{0, 2, 1, 1, 1, 1},   {0, 2, 1, -1, -1, 1}, {1, 0, 2, 1, 1, 1},
                         {1, 0, 2, -1, 1, -1}, {2, 0, 1, 1, -1, 1},  {2, 0, 1, -1, 1, 1}};
  for (const Face& f : faces) {
    const std::vector<float> cu = coordinates(h[f.rightAxis], inner[f.rightAxis]);
    const std::vector<float> cv = coordinates(h[f.upAxis], inner[f.upAxis]);
    const auto columns = static_cast<uint32_t>(cu.size());
    // Every face starts its own run of vertices, because neighbours meeting at an edge need
    // different UVs there.
    const auto base = static_cast<uint32_t>(mesh_.vertices.size());
    for (float v : cv) {
      for (float u : cu) {
        Vector3 onBox(0);
        onBox[f.normalAxis] = f.normalSign * h[f.normalAxis];
        onBox[f.rightAxis] = f.rightSign * u * h[f.rightAxis];
        onBox[f.upAxis] = f.upSign * v * h[f.upAxis];
        // The nearest point of the inner box is the centre of the rounding. With h = 1 and radius
        // 0.5, the grid point (1, 0.707, 0.5) has core (0.5, 0.5, 0.5) and normal (0.924, 0.383,
        // 0), and lands at (0.962, 0.691, 0.5). On the flat middle the offset runs straight along
        // the face normal, so the point stays where it was.
        const Vector3 core = glm::clamp(onBox, -inner, inner);
        const Vector3 out = onBox - core;
        const float len = glm::length(out);
        Vector3 normal(0);
        normal[f.normalAxis] = f.normalSign;
        if (len > 0) normal = out / len;
        AddVertex(core + normal * radius, normal, {(u + 1) * 0.5f, (1 - v) * 0.5f});
      }
    }
    for (uint32_t row = 0; row + 1 < cv.size(); ++row) {
      for (uint32_t col = 0; col + 1 < columns; ++col) {
        // Rows follow each other in the vertex list, so one step up is `columns` indices further.
        // The row count comes from cv separately, as an axis with no flat middle has one
        // coordinate fewer.
        const uint32_t bl = base + row * columns + col;
        const uint32_t br = bl + 1;
        const uint32_t tl = bl + columns;
        const uint32_t tr = tl + 1;
        AddTriangle(bl, tl, tr);
        AddTriangle(bl, tr, br);
      }
    }
  }
  PartDone();
}
