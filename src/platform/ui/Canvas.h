#pragma once
// The root of a user interface: its objects are laid out in the canvas rectangle and drawn in
// hierarchy order (later siblings on top). A screen-space canvas covers the screen, sized
// Screen / scaleFactor (its CanvasScaler, or 1); canvases are stacked by sortingOrder. A
// world-space canvas is a rectangle of its RectTransform's size in the plane of its object,
// for labels in the 3D scene; with `faceCamera` it turns to face the main camera wherever
// that looks from, so a label over the machine reads the same in the menu and the level. Rays
// from the main camera reach world-space canvases below every screen-space one. A Canvas
// below another one is laid out and drawn as part of the outer canvas (its sortingOrder is not
// used), and hides its objects when disabled.

#include <vector>

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"
#include "platform/ui/RectTransform.h"

class Camera;
class Graphic;

// One step of drawing a canvas, for the renderer.
struct UIDrawItem {
  enum class Kind : uint8_t {
    Graphic,   // draw `graphic` in `rect` through `toCanvas`, tested against `stencil`
    PushMask,  // draw `graphic` into the stencil (and in colour when `drawColor`)
    PopMask,   // undo the matching PushMask
  };
  Kind kind = Kind::Graphic;
  const Graphic* graphic = nullptr;
  glm::mat3 toCanvas{1.0f};
  Rect rect;
  // color × tint × the alpha of the canvas groups above.
  Color color;
  // The alpha of the canvas groups above alone (rich-text colours are multiplied by it).
  float alpha = 1.0f;
  bool drawColor = true;
  // Scissor rectangle in canvas pixels (RectMask2D and Mask bounds), when `clipped`.
  bool clipped = false;
  Rect clip;
  // Stencil masks enclosing the item.
  int stencil = 0;
};

class Canvas : public Behaviour {
 public:
  enum class RenderMode { ScreenSpaceOverlay = 0, WorldSpace = 2 };

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;
  // World space only: drawn turned to the main camera's orientation (a billboard).
  bool faceCamera = false;

  // Screen pixels per canvas pixel (1 for world space).
  float scaleFactor() const;
  // The canvas rectangle's size in canvas pixels.
  Vector2 size() const;
  bool isRootCanvas() const;
  // The canvas's own rectangle: the root of its objects' layout.
  UIPlacement RootPlacement() const;
  Vector2 ScreenToCanvas(Vector2 screen) const { return screen / scaleFactor(); }
  Vector2 CanvasToScreen(Vector2 point) const { return point * scaleFactor(); }
  // A world-space canvas's pixels to world space as `viewer` sees it (a billboard takes the
  // viewer's orientation).
  Matrix4x4 WorldMatrix(const Camera& viewer) const;

  // What the renderer draws for this canvas, in order. `out` is cleared first.
  void CollectDrawItems(std::vector<UIDrawItem>& out) const;

  // Enabled, active root canvases in drawing order: sortingOrder ascending, ties in the order
  // they were enabled. `out` is cleared first.
  static void GetRootCanvases(std::vector<Canvas*>& out);
  // The outermost Canvas on `obj` or above it.
  static Canvas* RootOf(const GameObject& obj);

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeInfo<Canvas>& t);
};
