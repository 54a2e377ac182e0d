#pragma once
// Pointer input for the interface. At the start of each frame the current EventSystem takes
// the pointer (the first touch, or the mouse) from Input: OnPointerDown, OnPointerMove,
// OnPointerUp, in screen pixels. Each is ray cast over the screen-space canvases, topmost
// first, then through the main camera into the world-space canvases, nearest first, and sent
// to the handlers on the object hit or its parents (see PointerEvents.h): a click is a press and
// release over the same click handler; moving past pixelDragThreshold starts a drag, which takes
// the press from a button under a scroll view. `enabled = false` switches all interface input off.
//
// `current` is the EventSystem last enabled; it stays set while disabled, so
// `EventSystem::current->enabled = true` switches input back on.

#include <vector>

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/PointerEvents.h"

class Canvas;
class Component;
class GameObject;

class EventSystem : public Behaviour {
 public:
  static inline Ref<EventSystem> current;

  // Screen pixels the pointer must move before a drag starts.
  int pixelDragThreshold = 10;

  // Objects whose graphics are under `screenPosition` and catch rays, topmost first: canvases
  // by sortingOrder, then later siblings before earlier ones and children before parents;
  // world-space canvases after every screen-space one, the nearest to the camera first.
  std::vector<GameObject*> RaycastAll(Vector2 screenPosition);
  // The same into `out` (cleared first), allocating nothing once it has grown.
  void RaycastAll(Vector2 screenPosition, std::vector<GameObject*>& out);
  // Whether the interface would take a press there (the game's own input should ignore it).
  bool IsPointerOverGameObject(Vector2 screenPosition);

  void OnPointerDown(Vector2 screenPosition);
  void OnPointerMove(Vector2 screenPosition);
  void OnPointerUp(Vector2 screenPosition);
  bool pointerPressed() const { return pressed_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeInfo<EventSystem>& t);

 private:
  // Appends the graphics of `canvas` that contain `point` (canvas pixels), topmost first.
  static void CollectHits(const Canvas& canvas, Vector2 point, std::vector<GameObject*>& out);
  // The world-space canvases the main camera's ray through `screenPosition` meets, nearest
  // first, with where it meets each (into worldHits_).
  void CastIntoWorld(Vector2 screenPosition);
  // The object under the pointer, or null.
  GameObject* Hit(Vector2 screenPosition);
  // Sends exit and enter events as the pointer moves from the current object to `target`.
  void UpdateHover(GameObject* target);
  // Releases the press at `screenPosition`: up, the click when allowed and due, end of drag.
  void EndPress(Vector2 screenPosition, bool allowClick);
  // Takes the press from its handler without a click, as a drag begins.
  void CancelPress();

  PointerEventData data_;
  bool pressed_ = false;
  Ref<Component> pressHandler_;
  Ref<Component> clickHandler_;
  Ref<Component> dragHandler_;
  Ref<GameObject> hovered_;
  std::vector<GameObject*> hits_;
  std::vector<Canvas*> canvases_;
  struct WorldHit {
    Canvas* canvas = nullptr;
    Vector2 point;
    float distance = 0.0f;
  };
  std::vector<WorldHit> worldHits_;
  std::vector<Ref<GameObject>> chain_;
};
