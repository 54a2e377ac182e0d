/*
 * Keeps a toggle's value, its graphic and its group in step. A value change goes through Set,
 * which may refuse it on the group's behalf. Membership follows the enabled state, and
 * registeredGroup_ remembers where the toggle is really listed even if `group` is reassigned.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/ToggleGroup.h"

PT_REGISTER_COMPONENT(Toggle, Selectable);

void Toggle::Reflect(TypeInfo<Toggle>& t) {
  t.Field("isOn", &Toggle::isOn)
      .Field("graphic", &Toggle::graphic)
      .Field("group", &Toggle::group)
      .Field("onValueChanged", &Toggle::onValueChanged)
      .Method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify);
}

void Toggle::Set(bool value, bool notify) {
  if (isOn.value_ == value) return;
  ToggleGroup* g = registeredGroup_.get();
  const bool grouped = g != nullptr && g->isActiveAndEnabled();
  // The last one on stays on unless the group allows none.
  if (!value && grouped && !g->allowSwitchOff && !g->AnyOtherToggleOn(this)) return;
  // Stored before the group is told: each other toggle asks AnyOtherToggleOn before going off, and
  // would refuse if this one did not yet count as on.
  isOn.value_ = value;
  if (value && grouped) g->NotifyToggleOn(this, notify);
  ShowGraphic();
  if (notify) onValueChanged.Invoke(value);
}

void Toggle::SetGroup(ToggleGroup* newGroup) {
  if (ToggleGroup* old = registeredGroup_.get()) old->UnregisterToggle(this);
  registeredGroup_ = nullptr;
  group = newGroup;
  // While disabled only `group` is kept; OnEnable registers later.
  if (newGroup == nullptr || !isActiveAndEnabled()) return;
  newGroup->RegisterToggle(this);
  registeredGroup_ = newGroup;
  if (isOn && newGroup->isActiveAndEnabled()) newGroup->NotifyToggleOn(this);
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic.get()) g->CrossFadeAlpha(isOn ? 1.0f : 0.0f, 0.0f);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* g = group.get()) {
    g->RegisterToggle(this);
    registeredGroup_ = g;
  }
  ShowGraphic();
}

void Toggle::OnDisable() {
  if (ToggleGroup* g = registeredGroup_.get()) g->UnregisterToggle(this);
  registeredGroup_ = nullptr;
  Selectable::OnDisable();
}

void Toggle::OnPointerClick(const PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  isOn = !isOn;
}
