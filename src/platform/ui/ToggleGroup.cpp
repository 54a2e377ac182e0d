/*
 * Holds the list through which toggles switch each other off. The group changes them through
 * Toggle::Set, which calls back into AnyOtherToggleOn, so the list and allowSwitchOff must be
 * right before each call.
 */
#include "platform/ui/ToggleGroup.h"

#include <algorithm>

#include "platform/ui/Toggle.h"

PT_REGISTER_COMPONENT(ToggleGroup, Behaviour);

void ToggleGroup::Reflect(TypeInfo<ToggleGroup>& t) {
  t.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(),
                     [](const Ref<Toggle>& t) { return t && t->isOn; });
}

bool ToggleGroup::AnyOtherToggleOn(const Toggle* toggle) const {
  return std::any_of(toggles_.begin(), toggles_.end(),
                     [toggle](const Ref<Toggle>& t) { return t && t != toggle && t->isOn; });
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  const bool allowed = allowSwitchOff;
  // Otherwise Set would refuse to switch off the last toggle still on.
  allowSwitchOff = true;
  // By index: a callback may register or unregister toggles.
  for (size_t i = 0; i < toggles_.size(); ++i) {
    if (Toggle* t = toggles_[i].get()) t->Set(false, sendCallback);
  }
  allowSwitchOff = allowed;
}

void ToggleGroup::RegisterToggle(Toggle* toggle) {
  if (std::find(toggles_.begin(), toggles_.end(), toggle) == toggles_.end())
    toggles_.push_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
  // Also drops references whose toggle no longer exists.
  toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(),
                                [toggle](const Ref<Toggle>& t) { return !t || t == toggle; }),
                 toggles_.end());
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
  // Goes by index because callbacks run inside Set and may change the list, which would invalidate
  // iterators.
  for (size_t i = 0; i < toggles_.size(); ++i) {
    Toggle* other = toggles_[i].get();
    if (other != nullptr && other != toggle && other->isOn) other->Set(false, sendCallback);
  }
}
