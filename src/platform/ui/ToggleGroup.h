#pragma once
// Makes its toggles a choice of one: switching one on switches the others off. With
// allowSwitchOff, the one that is on may also be switched off, leaving none.

#include <vector>

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class Toggle;

class ToggleGroup : public Behaviour {
 public:
  bool allowSwitchOff = false;

  bool AnyTogglesOn() const;
  bool AnyOtherToggleOn(const Toggle* toggle) const;
  void SetAllTogglesOff(bool sendCallback = true);

  void RegisterToggle(Toggle* toggle);
  void UnregisterToggle(Toggle* toggle);
  // `toggle` went on: the others go off.
  void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);

  static void Reflect(TypeInfo<ToggleGroup>& t);

 private:
  std::vector<Ref<Toggle>> toggles_;
};
