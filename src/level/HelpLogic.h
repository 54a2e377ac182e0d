#pragma once
// The help hint that shows new players how to drop coins. For now it counts the offers; the
// hint itself comes with the help screen.

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class HelpLogic : public Behaviour {
 public:
  static inline Ref<HelpLogic> Instance;
  int offers = 0;

  void Awake() override;
  void Show();
};
