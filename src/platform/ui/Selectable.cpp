/*
 * Works out one of four visual states from the interactable switch, the canvas groups and two
 * pointer flags, and tints the target graphic when that state changes. Pointer handlers only
 * update the flags and call UpdateTransition; LateUpdate calls it as well, to catch changes that
 * arrive without a pointer event. UpdateTransition compares the state with the last one shown, so
 * a fade starts once per change. OnDisable forgets both the pointer and the shown state, which
 * makes the next OnEnable paint afresh.
 */
#include "platform/ui/Selectable.h"

#include "platform/reflect/MemberTable.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasGroup.h"

PT_REGISTER_COMPONENT(Selectable, Behaviour);

[[maybe_unused]] static const bool kTransitionNames = [] {
  TypeRegistry::RegisterEnum<Selectable::Transition>({{"None", 0}, {"ColorTint", 1}});
  return true;
}();

namespace {

using member_table::F;

// Read and Write share this table, so a field added here is both loaded and saved under the same
// name.
const auto kColorBlockFields = std::make_tuple(F("normalColor", &ColorBlock::normalColor),
                                               F("highlightedColor", &ColorBlock::highlightedColor),
                                               F("pressedColor", &ColorBlock::pressedColor),
                                               F("disabledColor", &ColorBlock::disabledColor),
                                               F("colorMultiplier", &ColorBlock::colorMultiplier),
                                               F("fadeDuration", &ColorBlock::fadeDuration));

}  // namespace

bool FieldTraits<ColorBlock>::Read(ColorBlock& out, DataView v, FieldReader& r,
                                   const std::string& path) {
  return member_table::Read(out, v, r, path, kind, kColorBlockFields);
}

void FieldTraits<ColorBlock>::Write(const ColorBlock& v, DataWriter out) {
  member_table::Write(v, out, kColorBlockFields);
}

void Selectable::Reflect(TypeInfo<Selectable>& t) {
  t.Field("interactable", &Selectable::interactable)
      .Field("transition", &Selectable::transition)
      .Field("colors", &Selectable::colors)
      .Field("targetGraphic", &Selectable::targetGraphic);
}

bool Selectable::IsInteractable() const {
  return interactable && CanvasGroup::StateOf(*gameObject()).interactable;
}

Selectable::SelectionState Selectable::currentSelectionState() const {
  // The order sets precedence: disabled wins over either pointer flag. A press shows only while
  // the pointer is inside, so dragging off a held control gives Normal and coming back gives
  // Pressed again.
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointerDown_ && pointerInside_) return SelectionState::Pressed;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  UpdateTransition(true);
}

void Selectable::OnDisable() {
  pointerDown_ = false;
  pointerInside_ = false;
  shown_ = false;
  if (Graphic* g = targetGraphic.get(); g != nullptr && transition == Transition::ColorTint)
    g->CrossFadeColor(TintFor(SelectionState::Normal), 0.0f);
}

void Selectable::LateUpdate() {
  UpdateTransition(false);
}

Color Selectable::TintFor(SelectionState state) const {
  Color c = colors.normalColor;
  switch (state) {
    case SelectionState::Normal:
      break;
    case SelectionState::Highlighted:
      c = colors.highlightedColor;
      break;
    case SelectionState::Pressed:
      c = colors.pressedColor;
      break;
    case SelectionState::Disabled:
      c = colors.disabledColor;
      break;
  }
  const float m = colors.colorMultiplier;
  // Alpha is scaled too: a disabled alpha of 0.5 with a multiplier of 2 becomes 1.
  return {c.r * m, c.g * m, c.b * m, c.a * m};
}

void Selectable::UpdateTransition(bool instant) {
  const SelectionState state = currentSelectionState();
  // Without this return LateUpdate would request the fade again each frame. shown_ is needed
  // because shownState_ starts as Normal, which would otherwise pass for already painted.
  if (shown_ && state == shownState_) return;
  shown_ = true;
  shownState_ = state;
  Graphic* g = targetGraphic.get();
  if (g != nullptr && transition == Transition::ColorTint)
    g->CrossFadeColor(TintFor(state), instant ? 0.0f : colors.fadeDuration);
}

void Selectable::OnPointerDown(const PointerEventData&) {
  if (!IsInteractable()) return;
  pointerDown_ = true;
  UpdateTransition(false);
}

void Selectable::OnPointerUp(const PointerEventData&) {
  // Not guarded by IsInteractable, so a control disabled in mid-press still lets go.
  pointerDown_ = false;
  UpdateTransition(false);
}

void Selectable::OnPointerEnter(const PointerEventData&) {
  pointerInside_ = true;
  UpdateTransition(false);
}

void Selectable::OnPointerExit(const PointerEventData&) {
  pointerInside_ = false;
  UpdateTransition(false);
}
