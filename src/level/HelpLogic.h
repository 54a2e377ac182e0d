#pragma once
// The hint at the start of a level that shows how to drop coins: an animated hand on the Help
// screen. New players (no level finished yet) see it at every level start, others at most
// twice a run. It goes at the first touch or after five seconds.

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class Animator;
template <typename T>
class TypeInfo;

class HelpLogic : public Behaviour {
 public:
  static inline Ref<HelpLogic> Instance;
  static constexpr float hide_help = 5.0f;

  // The hint's animation, with a state "show".
  Ref<Animator> anim_go;
  bool isHelp = false;
  float timer_help = 0.0f;

  void Awake() override;
  void Update() override;

  // Offers the hint at a level start.
  void Show();
  // A press began, in any mode: hides the hint if it is up.
  void TrackHelp();
  void HideHelp();
  // Restarts the hint's animation.
  void ShowHelp();

  static void Reflect(TypeInfo<HelpLogic>& t);

 private:
  void Hide();
};
