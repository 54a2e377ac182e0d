/*
 * Scrolls a content rectangle against a view, working in canvas pixels. Drag events place the
 * content relative to where the drag began; LateUpdate samples velocity during a drag, glides or
 * springs the content otherwise, and reports changes of the normalized position. Both paths use
 * CalculateOffset to find the way back to the edges and MoveContent to write anchoredPosition.
 * OnEndDrag keeps the velocity, which feeds the glide.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/scene/Time.h"
#include "platform/ui/Canvas.h"

PT_REGISTER_COMPONENT(ScrollRect, Behaviour);

[[maybe_unused]] static const bool kMovementTypeNames = [] {
  TypeRegistry::RegisterEnum<ScrollRect::MovementType>(
      {{"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2}});
  return true;
}();

namespace {

// How far content pulled `overStretch` past an edge shows: less and less the further it goes.
float RubberDelta(float overStretch, float viewSize) {
  if (viewSize <= 0.0f) return 0.0f;
  // Tends towards viewSize without reaching it: a pull of 1000 in a view of 1000 shows 1000 * (1 -
  // 1 / 1.55), about 355.
  return (1.0f - 1.0f / (std::fabs(overStretch) * 0.55f / viewSize + 1.0f)) * viewSize *
         (overStretch < 0.0f ? -1.0f : 1.0f);
}

// Critically damped spring towards `target`.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  // Approximates exp(-x) and stays between 0 and 1 for positive steps, so long frames don't make
  // the spring diverge.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (speed + omega * change) * dt;
  speed = (speed - omega * temp) * decay;
  float result = target + (change + temp) * decay;
  // True when the step passed the target; snapping there and clearing the speed prevents
  // oscillation.
  if ((target - current > 0.0f) == (result > target)) {
    result = target;
    speed = 0.0f;
  }
  return result;
}

Rect Moved(const Rect& r, Vector2 min) {
  return {min.x, min.y, r.width, r.height};
}

}  // namespace

void ScrollRect::Reflect(TypeInfo<ScrollRect>& t) {
  t.Field("content", &ScrollRect::content)
      .Field("viewport", &ScrollRect::viewport)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Field("movementType", &ScrollRect::movementType)
      .Field("elasticity", &ScrollRect::elasticity)
      .Field("inertia", &ScrollRect::inertia)
      .Field("decelerationRate", &ScrollRect::decelerationRate)
      .Field("onValueChanged", &ScrollRect::onValueChanged)
      .Method("StopMovement", &ScrollRect::StopMovement);
}

Rect ScrollRect::ViewBounds() const {
  const GameObject* view = viewport ? viewport->gameObject() : gameObject();
  return RectTransform::PlacementOf(*view).Bounds();
}

Rect ScrollRect::ContentBounds() const {
  return content ? content->GetWorldRect() : Rect{};
}

// Returns the shift that brings the content back to the view's edges, or zero where none is
// needed. With a view of 0 to 500, content from 40 to 840 gives -40 and content from -400 to 400
// gives +100.
Vector2 ScrollRect::CalculateOffset(const Rect& contentBounds, const Rect& view) const {
  Vector2 offset(0.0f);
  if (movementType == MovementType::Unrestricted || !content) return offset;
  const Vector2 axes = AxisMask();
  for (int i = 0; i < 2; ++i) {
    if (axes[i] == 0.0f) continue;
    float lo = contentBounds.min()[i];
    float size = contentBounds.size()[i];
    // Content smaller than the view rests against it at its pivot's side.
    if (size < view.size()[i]) {
      lo -= (view.size()[i] - size) * content->pivot[i];
      size = view.size()[i];
    }
    if (lo > view.min()[i])
      offset[i] = view.min()[i] - lo;
    else if (lo + size < view.max()[i])
      offset[i] = view.max()[i] - (lo + size);
  }
  return offset;
}

void ScrollRect::MoveContent(Vector2 delta, Vector2 axes) {
  RectTransform* rt = content.get();
  if (rt == nullptr) return;
  delta *= axes;
  if (delta == Vector2(0.0f)) return;
  // Canvas pixels to the units of the content's parent.
  glm::mat2 linear(1.0f);
  if (const Transform* parent = rt->transform()->parent()) {
    const glm::mat3 m = RectTransform::PlacementOf(*parent->gameObject()).toCanvas;
    // Translation doesn't affect a displacement, so only the linear part is kept. Under a parent
    // scaled by 2, a delta of 10 canvas pixels becomes 5 units.
    linear = glm::mat2(m[0].x, m[0].y, m[1].x, m[1].y);
  }
  if (std::fabs(glm::determinant(linear)) < 1e-12f) return;
  rt->anchoredPosition += glm::inverse(linear) * delta;
}

bool ScrollRect::PointerInCanvas(Vector2 screen, Vector2& out) const {
  const Canvas* canvas = Canvas::RootOf(*gameObject());
  if (canvas == nullptr) return false;
  out = canvas->ScreenToCanvas(screen);
  return true;
}

float ScrollRect::NormalizedAxis(int axis) const {
  const Rect c = ContentBounds();
  const Rect v = ViewBounds();
  const float hidden = c.size()[axis] - v.size()[axis];
  if (hidden <= 0.0f) return v.min()[axis] > c.min()[axis] ? 1.0f : 0.0f;
  // 0 aligns the minimum edges and 1 the maximum ones: with 600 hidden and the content starting
  // 300 before the view, the result is 0.5.
  return (v.min()[axis] - c.min()[axis]) / hidden;
}

void ScrollRect::SetNormalizedAxis(int axis, float value) {
  const Rect c = ContentBounds();
  const Rect v = ViewBounds();
  const float hidden = c.size()[axis] - v.size()[axis];
  Vector2 delta(0.0f), axes(0.0f);
  delta[axis] = v.min()[axis] - value * hidden - c.min()[axis];
  axes[axis] = 1.0f;
  MoveContent(delta, axes);
}

Vector2 ScrollRect::normalizedPosition() const {
  return {NormalizedAxis(0), NormalizedAxis(1)};
}

void ScrollRect::SetNormalizedPosition(Vector2 value) {
  SetNormalizedAxis(0, value.x);
  SetNormalizedAxis(1, value.y);
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
  SetNormalizedAxis(0, value);
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
  SetNormalizedAxis(1, value);
}

void ScrollRect::OnEnable() {
  // Makes the next LateUpdate record a baseline without invoking onValueChanged.
  tracking_ = false;
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  StopMovement();
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
  // A touch catches gliding content.
  StopMovement();
}

void ScrollRect::OnBeginDrag(const PointerEventData& data) {
  if (!isActiveAndEnabled() || !content || !PointerInCanvas(data.position, pointerStart_)) return;
  dragging_ = true;
  // Resetting previousContent_ too keeps movement from before the drag out of the first velocity
  // sample.
  contentStart_ = previousContent_ = ContentBounds().min();
}

void ScrollRect::OnDrag(const PointerEventData& data) {
  Vector2 pointer;
  if (!dragging_ || !isActiveAndEnabled() || !PointerInCanvas(data.position, pointer)) return;
  const Rect c = ContentBounds();
  const Rect view = ViewBounds();
  // Measured from the start of the drag, not from the last event, so rubber-band shortening
  // doesn't accumulate.
  Vector2 target = contentStart_ + (pointer - pointerStart_) * AxisMask();
  const Vector2 offset = CalculateOffset(Moved(c, target), view);
  target += offset;
  if (movementType == MovementType::Elastic) {
    for (int i = 0; i < 2; ++i) {
      // `target` is at the edge by now. If the pull went 1000 too far, offset is -1000 and
      // RubberDelta is negative, so subtracting it moves the content past the edge again by the
      // damped amount.
      if (offset[i] != 0.0f) target[i] -= RubberDelta(offset[i], view.size()[i]);
    }
  }
  MoveContent(target - c.min(), AxisMask());
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
  dragging_ = false;
}

void ScrollRect::LateUpdate() {
  if (!content) return;
  const float dt = Time::unscaledDeltaTime;
  const Rect view = ViewBounds();
  const Rect c = ContentBounds();
  const Vector2 offset = CalculateOffset(c, view);
  const Vector2 axes = AxisMask();
  if (!dragging_ && dt > 0.0f && (offset != Vector2(0.0f) || velocity != Vector2(0.0f))) {
    Vector2 position = c.min();
    for (int i = 0; i < 2; ++i) {
      if (axes[i] == 0.0f) {
        velocity[i] = 0.0f;
      } else if (movementType == MovementType::Elastic && offset[i] != 0.0f) {
        float speed = velocity[i];
        position[i] = SmoothDamp(position[i], position[i] + offset[i], speed, elasticity, dt);
        velocity[i] = std::fabs(speed) < 1.0f ? 0.0f : speed;
      } else if (inertia) {
        // decelerationRate is the fraction of speed left after one second, and the power makes
        // that independent of frame rate: at 0.1, 1000 falls to 100 in a second.
        velocity[i] *= std::pow(decelerationRate, dt);
        if (std::fabs(velocity[i]) < 1.0f) velocity[i] = 0.0f;
        position[i] += velocity[i] * dt;
      } else {
        velocity[i] = 0.0f;
      }
    }
    // This step may have carried the content beyond an edge; the offset at the new position takes
    // it back.
    if (movementType == MovementType::Clamped)
      position += CalculateOffset(Moved(c, position), view);
    MoveContent(position - c.min(), axes);
  }
  const Vector2 now = ContentBounds().min();
  if (dragging_ && inertia && dt > 0.0f) {
    const Vector2 measured = (now - previousContent_) / dt;
    // Blends in 16% of the new sample at a dt of 0.016; the cap at 1 prevents overshoot on frames
    // longer than 0.1 seconds.
    velocity = glm::mix(velocity, measured, std::min(1.0f, dt * 10.0f)) * axes;
  }
  previousContent_ = now;
  const Vector2 normalized = normalizedPosition();
  const bool changed = tracking_ && normalized != lastNormalized_;
  tracking_ = true;
  lastNormalized_ = normalized;
  // Invoked last, with lastNormalized_ already stored, so a move made by a listener shows up as a
  // change in the next LateUpdate.
  if (changed) onValueChanged.Invoke(normalized);
}
