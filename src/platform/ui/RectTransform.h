#pragma once
// The rectangle of a user-interface object, beside its Transform: anchors in the parent's
// rectangle, a pivot, the pivot's position from its anchors and the size beyond the anchors'
// span, as in the big engines. Rectangles are computed from the parent chain up to the root
// Canvas, whose rectangle is the whole canvas (the screen divided by the canvas scale for a
// screen-space canvas, the RectTransform's own size for a world-space one).
//
// Canvas pixels: for a screen-space canvas, from the screen's bottom-left corner, y up, in
// reference pixels (screen pixels / Canvas::scaleFactor()); for a world-space canvas, in the
// plane of the canvas object, from its pivot (the renderer maps them through its Transform).
// Below the canvas, an object's Transform adds its local scale and its rotation about z,
// both about the pivot; its local position is not used (anchoredPosition places the object).
// An object without a RectTransform is laid out as if stretched over its parent.

#include <glm/mat3x3.hpp>

#include "platform/base/Math.h"
#include "platform/base/Rect.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Component.h"

class Canvas;
class GameObject;

// Where an object's rectangle lies: `rect` in its own pivot-relative coordinates, `toCanvas`
// maps those (as homogeneous 2D points) to canvas pixels.
struct UIPlacement {
  glm::mat3 toCanvas{1.0f};
  Rect rect;
  // The root canvas above (or on) the object; null outside any canvas.
  Canvas* canvas = nullptr;

  Vector2 ToCanvas(Vector2 local) const;
  // False when the placement is degenerate (scaled to zero).
  bool ToLocal(Vector2 canvasPoint, Vector2& local) const;
  // Corners in canvas pixels: bottom-left, top-left, top-right, bottom-right.
  void Corners(Vector2 out[4]) const;
  // The axis-aligned bounds of the corners, in canvas pixels.
  Rect Bounds() const;
};

class RectTransform final : public Component {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };

  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{0.0f, 0.0f};
  Vector2 sizeDelta{100.0f, 100.0f};

  // The rectangle in this object's own coordinates (origin at the pivot).
  Rect rect() const;
  // Axis-aligned bounds in canvas pixels.
  Rect GetWorldRect() const;
  void GetWorldCorners(Vector2 out[4]) const;
  glm::mat3 localToCanvasMatrix() const;
  // The root canvas this rectangle belongs to, or null.
  Canvas* canvas() const;

  // Lower-left and upper-right corners relative to the anchors.
  Vector2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
  Vector2 offsetMax() const { return anchoredPosition + sizeDelta * (Vector2(1.0f) - pivot); }
  void SetOffsetMin(Vector2 value);
  void SetOffsetMax(Vector2 value);
  // Makes the rectangle `size` long along `axis` with the current anchors and parent.
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  // Placement of any object (with or without a RectTransform) from its parent chain.
  static UIPlacement PlacementOf(const GameObject& obj);
  // One step down the chain: where `obj` lies inside its parent's rectangle. `rt` may be null
  // (stretched over the parent).
  static void Place(const RectTransform* rt, const GameObject& obj, const Rect& parentRect,
                    glm::mat3& toParent, Rect& rect);

  static void Reflect(TypeInfo<RectTransform>& t);
};
