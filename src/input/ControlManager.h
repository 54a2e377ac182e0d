#pragma once
// The input gate and mode. Screens close input while they change and re-open it after a
// short pause; while it is closed the user-interface events are off too. Reading the finger
// in a level (aim, drops) comes with level play.

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

template <typename T>
class TypeInfo;

class ControlManager : public Behaviour {
 public:
  enum class InputType { ingame = 0, rooms = 1, skins = 2, chest = 3, empty = 4 };

  static inline Ref<ControlManager> Instance;

  InputType input = InputType::empty;
  bool ControlsActivation = false;
  bool isPressed = false;

  void Awake() override;
  void SetInputID(InputType newInput);
  void StopInput();
  void PauseInput(float pauseTime = 0.15f);
  void ControlActivate();

  static void Reflect(TypeInfo<ControlManager>& t);
};
