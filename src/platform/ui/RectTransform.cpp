/*
 * Placements are worked out afresh on each query by recursing up the parent chain and composing
 * one matrix per level on the way back down. PlacementOf drives this, Place does the anchor
 * arithmetic for a single level, and the public getters read parts of the result. Nothing is
 * cached, so a changed anchor or size shows at the next read, at the cost of a walk to the root.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"

PT_REGISTER_COMPONENT(RectTransform, Component);

void RectTransform::Reflect(TypeInfo<RectTransform>& t) {
  t.Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta);
}

Vector2 UIPlacement::ToCanvas(Vector2 local) const {
  const glm::vec3 p = toCanvas * glm::vec3(local, 1.0f);
  return {p.x, p.y};
}

bool UIPlacement::ToLocal(Vector2 canvasPoint, Vector2& local) const {
  // A zero scale on any level collapses the matrix, which then has no inverse; `local` is left
  // untouched.
  if (std::fabs(glm::determinant(toCanvas)) < 1e-12f) return false;
  const glm::vec3 p = glm::inverse(toCanvas) * glm::vec3(canvasPoint, 1.0f);
  local = {p.x, p.y};
  return true;
}

void UIPlacement::Corners(Vector2 out[4]) const {
  out[0] = ToCanvas({rect.xMin(), rect.yMin()});
  out[1] = ToCanvas({rect.xMin(), rect.yMax()});
  out[2] = ToCanvas({rect.xMax(), rect.yMax()});
  out[3] = ToCanvas({rect.xMax(), rect.yMin()});
}

Rect UIPlacement::Bounds() const {
  Vector2 c[4];
  Corners(c);
  Vector2 lo = c[0], hi = c[0];
  // Rotation can make any corner the extreme one, so all four are compared.
  for (int i = 1; i < 4; ++i) {
    lo = glm::min(lo, c[i]);
    hi = glm::max(hi, c[i]);
  }
  return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
}

void RectTransform::Place(const RectTransform* rt, const GameObject& obj, const Rect& parentRect,
                          glm::mat3& toParent, Rect& rect) {
  // Without a RectTransform: stretched over the parent, pivot in the middle.
  Vector2 aMin(0.0f), aMax(1.0f), piv(0.5f), pos(0.0f), delta(0.0f);
  if (rt != nullptr) {
    aMin = rt->anchorMin;
    aMax = rt->anchorMax;
    piv = rt->pivot;
    pos = rt->anchoredPosition;
    delta = rt->sizeDelta;
  }
  const Vector2 parentSize = parentRect.size();
  // With a parent 400 wide, anchors at 0.25 and 0.75 and a delta of -20, the width is 400 * 0.5 -
  // 20 = 180.
  const Vector2 size = parentSize * (aMax - aMin) + delta;
  // The anchored position is measured from the point of the anchor span at the pivot's fraction.
  const Vector2 pivotAt = parentRect.min() + parentSize * (aMin + (aMax - aMin) * piv) + pos;
  rect = {-piv.x * size.x, -piv.y * size.y, size.x, size.y};

  // Scale and rotation of the Transform act about the pivot, seen flat on the canvas plane.
  const Transform* t = obj.transform();
  const glm::mat3 r = glm::mat3_cast(t->localRotation());
  const Vector3 s = t->localScale();
  // glm takes columns: the images of the x and y axes, then the pivot's place in the parent's
  // coordinates. Dropping z means a turn about x or y only foreshortens the rectangle.
  toParent = glm::mat3(r[0].x * s.x, r[0].y * s.x, 0.0f, r[1].x * s.y, r[1].y * s.y, 0.0f,
                       pivotAt.x, pivotAt.y, 1.0f);
}

UIPlacement RectTransform::PlacementOf(const GameObject& obj) {
  if (const Transform* parent = obj.transform()->parent()) {
    const UIPlacement outer = PlacementOf(*parent->gameObject());
    if (outer.canvas != nullptr) {
      UIPlacement p;
      p.canvas = outer.canvas;
      glm::mat3 toParent;
      Place(obj.GetComponent<RectTransform>(), obj, outer.rect, toParent, p.rect);
      p.toCanvas = outer.toCanvas * toParent;
      return p;
    }
  }
  // Reached only when no ancestor yields a canvas, so a Canvas nested in another is laid out as an
  // ordinary rectangle.
  if (Canvas* c = obj.GetComponent<Canvas>()) return c->RootPlacement();
  // Outside any canvas: its own size about the pivot.
  UIPlacement p;
  if (const auto* rt = obj.GetComponent<RectTransform>()) {
    p.rect = {-rt->pivot.x * rt->sizeDelta.x, -rt->pivot.y * rt->sizeDelta.y, rt->sizeDelta.x,
              rt->sizeDelta.y};
  }
  return p;
}

Rect RectTransform::rect() const {
  return PlacementOf(*gameObject()).rect;
}

Rect RectTransform::GetWorldRect() const {
  return PlacementOf(*gameObject()).Bounds();
}

void RectTransform::GetWorldCorners(Vector2 out[4]) const {
  PlacementOf(*gameObject()).Corners(out);
}

glm::mat3 RectTransform::localToCanvasMatrix() const {
  return PlacementOf(*gameObject()).toCanvas;
}

Canvas* RectTransform::canvas() const {
  return Canvas::RootOf(*gameObject());
}

void RectTransform::SetOffsetMin(Vector2 value) {
  // The upper-right corner must stay put. Raising the minimum by 10 with pivot 0.5 shrinks the
  // size by 10 and moves the position by 5, so offsetMax is unchanged.
  const Vector2 offset = value - offsetMin();
  sizeDelta -= offset;
  anchoredPosition += offset * (Vector2(1.0f) - pivot);
}

void RectTransform::SetOffsetMax(Vector2 value) {
  const Vector2 offset = value - offsetMax();
  sizeDelta += offset;
  anchoredPosition += offset * pivot;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = static_cast<int>(axis);
  float parentSize = 0.0f;
  if (const Transform* parent = transform()->parent()) {
    const UIPlacement outer = PlacementOf(*parent->gameObject());
    if (outer.canvas != nullptr) parentSize = outer.rect.size()[i];
  }
  // Solves the size formula of Place for the delta: 300 wanted in a parent of 400 with anchors 0
  // and 1 gives -100. Outside a canvas the parent counts as 0, so the delta is the size itself.
  sizeDelta[i] = size - parentSize * (anchorMax[i] - anchorMin[i]);
}
