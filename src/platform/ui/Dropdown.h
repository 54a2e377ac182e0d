#pragma once
// A choice from a list of strings. The caption shows the chosen option; a click opens a list
// built from `template` (an inactive object holding one item: a Toggle with the `itemText`
// label), one item per option, stacked downward, over a full-screen blocker that closes the
// list when pressed elsewhere. Choosing an item sets `value` and closes the list.
// `dropdown->value = i` clamps and notifies onValueChanged when the value changes;
// SetValueWithoutNotify does not notify.

#include <string>
#include <vector>

#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/UIProperty.h"

class Dropdown : public Selectable, public IPointerClickHandler {
 public:
  std::vector<std::string> options;
  UIProperty<Dropdown, int> value{this};
  Ref<Text> captionText;
  // "template" in data.
  Ref<RectTransform> templateRect;
  Ref<Text> itemText;
  UIValueEvent<int> onValueChanged;

  void SetValueWithoutNotify(int v) { Set(v, false); }
  void AddOptions(const std::vector<std::string>& more);
  void ClearOptions();
  // Writes the chosen option into the caption.
  void RefreshShownValue();
  void Show();
  void Hide();
  bool IsExpanded() const { return static_cast<bool>(list_); }
  // The open list, or null.
  GameObject* list() const { return list_.get(); }

  void OnEnable() override;
  void OnDisable() override;
  void OnPointerClick(const PointerEventData& data) override;

  static void Reflect(TypeInfo<Dropdown>& t);

 private:
  friend class UIProperty<Dropdown, int>;

  void Set(int v, bool notify);
  int ClampValue(int v) const;
  GameObject* CreateBlocker(Transform* canvas);

  Ref<GameObject> list_;
  Ref<GameObject> blocker_;
};
