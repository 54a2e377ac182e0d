#pragma once
// A control that calls its onClick event when pressed and released over it (while
// interactable).

#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

class Button : public Selectable, public IPointerClickHandler {
 public:
  UIEvent onClick;

  void OnPointerClick(const PointerEventData& data) override;

  static void Reflect(TypeInfo<Button>& t);
};
