#pragma once
// Scrolls its `content` inside the viewport (its own rectangle unless `viewport` is set) by
// dragging, horizontally and/or vertically. When released the content glides on (`inertia`,
// slowing by decelerationRate per second) and, with the Elastic movement type, springs back
// when pulled past its edges; Clamped never lets it past them. normalizedPosition is 0..1
// per axis (0 left / bottom, 1 right / top); onValueChanged reports it when it changes.
// Motion is measured in canvas pixels and runs on unscaled time.

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIEvent.h"

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  // Seconds the content takes to spring back.
  float elasticity = 0.1f;
  bool inertia = true;
  // The share of velocity kept after one second.
  float decelerationRate = 0.135f;
  UIValueEvent<Vector2> onValueChanged;
  // Canvas pixels per second.
  Vector2 velocity{0.0f};

  Vector2 normalizedPosition() const;
  void SetNormalizedPosition(Vector2 value);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float value);
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetVerticalNormalizedPosition(float value);
  void StopMovement() { velocity = Vector2(0.0f); }

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnInitializePotentialDrag(PointerEventData& data) override;
  void OnBeginDrag(const PointerEventData& data) override;
  void OnDrag(const PointerEventData& data) override;
  void OnEndDrag(const PointerEventData& data) override;

  static void Reflect(TypeInfo<ScrollRect>& t);

 private:
  Rect ViewBounds() const;
  Rect ContentBounds() const;
  // The move (canvas pixels) that brings content with these bounds back inside the view.
  Vector2 CalculateOffset(const Rect& contentBounds, const Rect& view) const;
  // Moves the content by a canvas-pixel delta along the axes in `axes` (1 moves, 0 keeps).
  void MoveContent(Vector2 delta, Vector2 axes);
  Vector2 AxisMask() const { return {horizontal ? 1.0f : 0.0f, vertical ? 1.0f : 0.0f}; }
  float NormalizedAxis(int axis) const;
  void SetNormalizedAxis(int axis, float value);
  bool PointerInCanvas(Vector2 screen, Vector2& out) const;

  bool dragging_ = false;
  Vector2 pointerStart_{0.0f};
  Vector2 contentStart_{0.0f};
  Vector2 previousContent_{0.0f};
  Vector2 lastNormalized_{0.0f};
  // lastNormalized_ holds a measured value (from the first frame after enabling).
  bool tracking_ = false;
};
