#pragma once
// The help hint that shows new players how to drop coins. For now it counts the offers and the
// presses it is told of; the hint itself comes with the help screen.

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class HelpLogic : public Behaviour {
 public:
  static inline Ref<HelpLogic> Instance;
  int offers = 0;
  int tracked = 0;

  void Awake() override;
  void Show();
  // A press began, in any mode.
  void TrackHelp();
};
