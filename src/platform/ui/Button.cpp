/*
 * Invokes onClick for a pointer click, provided the button is active, enabled and interactable.
 */
#include "platform/ui/Button.h"

PT_REGISTER_COMPONENT(Button, Selectable);

void Button::Reflect(TypeInfo<Button>& t) {
  t.Field("onClick", &Button::onClick);
}

void Button::OnPointerClick(const PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}
