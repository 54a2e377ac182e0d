#pragma once
// An on/off control: a click flips `isOn`, which shows or hides its `graphic` (the check
// mark) and calls onValueChanged with the new value. In a ToggleGroup, switching one on
// switches the others off, and the last one on cannot be switched off unless the group
// allows it. `toggle->isOn = v` notifies; SetIsOnWithoutNotify does not.

#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/UIProperty.h"

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  UIProperty<Toggle, bool> isOn{this, true};
  // The check mark, shown while on.
  Ref<Graphic> graphic;
  Ref<ToggleGroup> group;
  UIValueEvent<bool> onValueChanged;

  void SetIsOnWithoutNotify(bool value) { Set(value, false); }
  // Moves the toggle into `newGroup` (or out of any group with null).
  void SetGroup(ToggleGroup* newGroup);

  void OnEnable() override;
  void OnDisable() override;
  void OnPointerClick(const PointerEventData& data) override;

  static void Reflect(TypeInfo<Toggle>& t);

 private:
  friend class UIProperty<Toggle, bool>;
  friend class ToggleGroup;

  void Set(bool value, bool notify);
  void ShowGraphic();

  // The group this toggle is listed in.
  Ref<ToggleGroup> registeredGroup_;
};
