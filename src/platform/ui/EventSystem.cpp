/*
 * Turns the frame's pointer into hover, press, click and drag calls on components. A player-loop
 * system reads Input and forwards each phase to the current EventSystem, which ray casts the
 * canvases and looks from the object hit up through its parents for handlers. A press remembers
 * its press, click and drag handlers until EndPress, while CancelPress gives up the first two when
 * a drag takes over. Handlers may destroy objects or call back in, so references are held as Ref
 * and state is updated before the calls that end a press or change the hover.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Ray.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/PlayerLoop.h"
#include "platform/ui/UIWalk.h"

PT_REGISTER_COMPONENT(EventSystem, Behaviour);

namespace {

// The first enabled component implementing I on `from` or its nearest parent.
template <typename I>
Component* FindHandler(GameObject* from) {
  // The nearest object wins, and on one object the first matching component. A disabled Behaviour
  // is passed over and the search goes on upwards; a component that is not a Behaviour counts as
  // enabled.
  for (const Transform* t = from != nullptr ? from->transform() : nullptr; t != nullptr;
       t = t->parent()) {
    for (const auto& c : t->gameObject()->components()) {
      if (dynamic_cast<I*>(c.get()) == nullptr) continue;
      const auto* b = dynamic_cast<const Behaviour*>(c.get());
      if (b == nullptr || b->isActiveAndEnabled()) return c.get();
    }
  }
  return nullptr;
}

template <typename I>
I* As(const Ref<Component>& handler) {
  // Casting a null pointer gives null, so callers need one test for an empty Ref and for a
  // component without the interface.
  return dynamic_cast<I*>(handler.get());
}

// Sends an enter or exit event to every enabled handler on `obj`.
template <typename I, typename Call>
void SendToAll(GameObject* obj, Call call) {
  // A handler may destroy the object or change its components, so the Ref and the size are checked
  // again on each round.
  const Ref<GameObject> self(obj);
  for (size_t i = 0; self && i < obj->components().size(); ++i) {
    Component* c = obj->components()[i].get();
    auto* handler = dynamic_cast<I*>(c);
    if (handler == nullptr) continue;
    const auto* b = dynamic_cast<const Behaviour*>(c);
    if (b == nullptr || b->isActiveAndEnabled()) call(*handler);
  }
}

// Takes each frame's pointer from the input module to the current EventSystem, first in the
// frame, once per input frame.
class PointerReader final : public EngineSystem {
 public:
  static PointerReader& Instance() {
    // The constructor registers the reader with the player loop, so the first Instance() call,
    // made from Awake, is what starts input.
    static PointerReader reader;
    return reader;
  }

  void ReadInput() override {
    if (Input::updateCount() == seen_) return;
    // Marked as seen before the checks below, so input that arrives while no system is enabled is
    // dropped rather than delivered later.
    seen_ = Input::updateCount();
    Touch pointer;
    EventSystem* events = EventSystem::current.get();
    if (!Input::GetPointer(pointer) || events == nullptr || !events->isActiveAndEnabled()) return;
    switch (pointer.phase) {
      case TouchPhase::Began:
        events->OnPointerDown(pointer.position);
        break;
      case TouchPhase::Moved:
        events->OnPointerMove(pointer.position);
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        events->OnPointerUp(pointer.position);
        break;
      case TouchPhase::Stationary:
        break;
    }
  }

 private:
  PointerReader() { PlayerLoop::AddSystem(this); }
  uint64_t seen_ = 0;
};

}  // namespace

void EventSystem::Reflect(TypeInfo<EventSystem>& t) {
  t.Field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
}

void EventSystem::Awake() {
  PointerReader::Instance();
  // Takes the role only when it is free, whereas OnEnable takes it from whichever system held it.
  if (!current) current = this;
}

void EventSystem::OnEnable() {
  current = this;
}

void EventSystem::OnDisable() {
  // Ends an open press where the pointer last was, without a click, so the handlers still get
  // their up and end-of-drag calls. The hover is cleared separately for the case with no press.
  if (pressed_) EndPress(data_.position, false);
  UpdateHover(nullptr);
}

std::vector<GameObject*> EventSystem::RaycastAll(Vector2 screenPosition) {
  std::vector<GameObject*> out;
  RaycastAll(screenPosition, out);
  return out;
}

void EventSystem::RaycastAll(Vector2 screenPosition, std::vector<GameObject*>& out) {
  out.clear();
  Canvas::GetRootCanvases(canvases_);
  // Topmost canvas first.
  for (auto it = canvases_.rbegin(); it != canvases_.rend(); ++it) {
    const Canvas& canvas = **it;
    if (canvas.renderMode == Canvas::RenderMode::ScreenSpaceOverlay)
      CollectHits(canvas, canvas.ScreenToCanvas(screenPosition), out);
  }
  // Uses canvases_ as filled above, so it must come after GetRootCanvases. World hits are appended
  // last, behind the overlay canvases.
  CastIntoWorld(screenPosition);
  for (const WorldHit& hit : worldHits_)
    CollectHits(*hit.canvas, hit.point, out);
}

void EventSystem::CollectHits(const Canvas& canvas, Vector2 point, std::vector<GameObject*>& out) {
  ui_detail::UINode root;
  if (!ui_detail::RootNode(canvas, root)) return;
  // Marks where this canvas's hits begin, so that the reversal at the end leaves earlier canvases
  // alone: with A already in `out` and B, C found here, the result is A, C, B.
  const size_t first = out.size();
  // Hidden screens block no raycasts; unless a group below may ignore that, nothing under
  // them can be hit, and every finger move would otherwise walk all of their objects.
  const bool groupsMayReopen = CanvasGroup::AnyIgnoresParents();
  auto visit = [&](const ui_detail::UINode& n) {
    // The returned flag says whether to go on into the children. A graphic that is not hit still
    // returns true, since its children may reach outside its rectangle.
    if (!n.group.blocksRaycasts) return groupsMayReopen;
    const Graphic* g = n.graphic;
    if (g == nullptr || !g->raycastTarget) return true;
    if (n.clipped && !n.clip.Contains(point)) return true;
    Vector2 local;
    if (n.place.ToLocal(point, local) && n.place.rect.Contains(local)) out.push_back(n.object);
    return true;
  };
  auto leave = [](const ui_detail::UINode&) {};
  ui_detail::Walk(root, visit, leave);
  // Drawing order puts the topmost last.
  std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
}

void EventSystem::CastIntoWorld(Vector2 screenPosition) {
  worldHits_.clear();
  const Camera* camera = Camera::main();
  if (camera == nullptr || !camera->pixelRect().Contains(screenPosition)) return;
  const Ray ray = camera->ScreenPointToRay({screenPosition.x, screenPosition.y, 0.0f});
  for (Canvas* canvas : canvases_) {
    if (canvas->renderMode != Canvas::RenderMode::WorldSpace) continue;
    if ((camera->cullingMask & (1 << canvas->gameObject()->layer())) == 0) continue;
    // The ray in the canvas's own pixels, where the canvas is the plane z = 0.
    const Matrix4x4 toLocal = glm::inverse(canvas->WorldMatrix(*camera));
    // w is 1 for the point and 0 for the direction, so the canvas's translation moves the origin
    // and leaves the direction alone.
    const Vector3 origin = Vector3(toLocal * glm::vec4(ray.origin, 1.0f));
    const Vector3 direction = Vector3(toLocal * glm::vec4(ray.direction, 0.0f));
    // A ray almost parallel to the canvas has no usable crossing, and the division below would
    // blow up.
    if (std::abs(direction.z) < 1e-6f) continue;
    // Solves origin.z + t * direction.z = 0: from z -10 with direction 2, t is 5. Zero or less
    // means the plane is not ahead of the ray's start.
    const float t = -origin.z / direction.z;
    if (t <= 0.0f) continue;
    const Vector3 local = origin + direction * t;
    // The transform leaves t unchanged, so t times the world ray's length is a world distance,
    // comparable between canvases of different scales.
    WorldHit hit{canvas, {local.x, local.y}, t * glm::length(ray.direction)};
    // Insertion by distance, nearest first: world canvases are few.
    auto at = worldHits_.begin();
    // Stepping past equal distances keeps such canvases in the order they were met.
    while (at != worldHits_.end() && at->distance <= hit.distance)
      ++at;
    worldHits_.insert(at, hit);
  }
}

bool EventSystem::IsPointerOverGameObject(Vector2 screenPosition) {
  return isActiveAndEnabled() && Hit(screenPosition) != nullptr;
}

GameObject* EventSystem::Hit(Vector2 screenPosition) {
  RaycastAll(screenPosition, hits_);
  return hits_.empty() ? nullptr : hits_.front();
}

void EventSystem::OnPointerDown(Vector2 screenPosition) {
  if (!isActiveAndEnabled()) return;
  // A second press without a release first closes the earlier one, without a click.
  if (pressed_) EndPress(data_.position, false);
  // Held as a Ref because the hover handlers called below may destroy the object before the
  // handler searches.
  const Ref<GameObject> hit(Hit(screenPosition));
  data_ = PointerEventData{};
  data_.position = data_.pressPosition = screenPosition;
  data_.eligibleForClick = true;
  pressed_ = true;
  UpdateHover(hit.get());

  Component* down = FindHandler<IPointerDownHandler>(hit.get());
  clickHandler_ = FindHandler<IPointerClickHandler>(hit.get());
  dragHandler_ = FindHandler<IDragHandler>(hit.get());
  // With no down handler the click handler stands in, so it still receives the up call if it
  // implements one.
  pressHandler_ = down != nullptr ? down : clickHandler_.get();
  if (auto* handler = As<IPointerDownHandler>(pressHandler_)) handler->OnPointerDown(data_);
  if (auto* handler = As<IInitializePotentialDragHandler>(dragHandler_))
    handler->OnInitializePotentialDrag(data_);
}

void EventSystem::OnPointerMove(Vector2 screenPosition) {
  // An unchanged position sends nothing, so objects moving under a still pointer do not refresh
  // the hover here.
  if (!isActiveAndEnabled() || screenPosition == data_.position) return;
  data_.delta = screenPosition - data_.position;
  data_.position = screenPosition;
  UpdateHover(Hit(screenPosition));
  // Tested after the hover update, whose handlers may have ended the press.
  if (!pressed_ || !dragHandler_) return;
  if (!data_.dragging) {
    const float moved = glm::length(screenPosition - data_.pressPosition);
    // Measured straight from where the press began, so slow movement adds up: at threshold 10,
    // being 6 pixels away starts nothing and 10 starts the drag. Later moves skip this test.
    if (data_.useDragThreshold && moved < static_cast<float>(pixelDragThreshold)) return;
    data_.dragging = true;
    // The drag takes the press from a different handler (a button under a scroll view).
    if (pressHandler_.get() != dragHandler_.get()) CancelPress();
    if (auto* begin = As<IBeginDragHandler>(dragHandler_)) begin->OnBeginDrag(data_);
  }
  // Runs on the move that began the drag too, and looks the handler up again in case OnBeginDrag
  // ended the press.
  if (auto* drag = As<IDragHandler>(dragHandler_)) drag->OnDrag(data_);
}

void EventSystem::OnPointerUp(Vector2 screenPosition) {
  if (isActiveAndEnabled() && pressed_) EndPress(screenPosition, true);
}

void EventSystem::EndPress(Vector2 screenPosition, bool allowClick) {
  data_.delta = screenPosition - data_.position;
  data_.position = screenPosition;
  // A click needs the same component here as at the press. When clicks are not allowed this stays
  // null and cannot match.
  const Component* releasedOver =
      allowClick ? FindHandler<IPointerClickHandler>(Hit(screenPosition)) : nullptr;
  // Copied and then cleared before any handler runs, so one that disables this system does not end
  // the same press twice, and one that starts a new press does not have it wiped here.
  const Ref<Component> press = pressHandler_;
  const Ref<Component> click = clickHandler_;
  const Ref<Component> drag = dragHandler_;
  const bool clicked = data_.eligibleForClick && click && click.get() == releasedOver;
  const bool dragging = data_.dragging;
  pressed_ = false;
  pressHandler_ = nullptr;
  clickHandler_ = nullptr;
  dragHandler_ = nullptr;

  // Up, then click, then end of drag. Each Ref is resolved just before its call, so a component
  // destroyed by an earlier one is skipped.
  if (auto* handler = As<IPointerUpHandler>(press)) handler->OnPointerUp(data_);
  if (clicked) {
    if (auto* handler = As<IPointerClickHandler>(click)) handler->OnPointerClick(data_);
  }
  if (dragging) {
    if (auto* handler = As<IEndDragHandler>(drag)) handler->OnEndDrag(data_);
  }
  data_.dragging = false;
  // A lifted finger is over nothing.
  UpdateHover(nullptr);
}

void EventSystem::CancelPress() {
  // Cleared before the call, so the later release sends no second up. dragHandler_ is kept, since
  // the drag goes on.
  const Ref<Component> press = pressHandler_;
  pressHandler_ = nullptr;
  clickHandler_ = nullptr;
  data_.eligibleForClick = false;
  if (auto* handler = As<IPointerUpHandler>(press)) handler->OnPointerUp(data_);
}

void EventSystem::UpdateHover(GameObject* target) {
  GameObject* old = hovered_.get();
  if (old == target) return;
  // Objects left (from the old one up to the shared parent), then those entered.
  chain_.clear();
  // Moving from A/B/C to A/D collects C and B as left and D as entered; the shared parent A hears
  // nothing. If the old object was destroyed, `old` is null and there are only entries.
  for (const Transform* t = old != nullptr ? old->transform() : nullptr; t != nullptr;
       t = t->parent()) {
    if (target != nullptr && target->transform()->IsChildOf(t)) break;
    chain_.push_back(t->gameObject());
  }
  const size_t exits = chain_.size();
  for (const Transform* t = target != nullptr ? target->transform() : nullptr; t != nullptr;
       t = t->parent()) {
    if (old != nullptr && old->transform()->IsChildOf(t)) break;
    chain_.push_back(t->gameObject());
  }
  // Set before any event goes out, so a handler that moves the pointer again starts from the new
  // target.
  hovered_ = target;
  // By index: handlers may move the pointer again and refill the chain.
  const size_t total = chain_.size();
  // The second bound covers a chain that a nested call made shorter. The entries are Refs, so
  // destroyed objects read as null and are skipped.
  for (size_t i = 0; i < total && i < chain_.size(); ++i) {
    GameObject* obj = chain_[i].get();
    if (obj == nullptr) continue;
    if (i < exits)
      SendToAll<IPointerExitHandler>(obj, [&](IPointerExitHandler& h) { h.OnPointerExit(data_); });
    else
      SendToAll<IPointerEnterHandler>(obj,
                                      [&](IPointerEnterHandler& h) { h.OnPointerEnter(data_); });
  }
}
