/*
 * Switches player input and UI events off and on together, at once or for a set time, and holds
 * the current input type.
 */
#include "input/ControlManager.h"

#include "platform/reflect/TypeRegistry.h"
#include "platform/ui/EventSystem.h"

namespace {

void SetUiEvents(bool on) {
  if (EventSystem* events = EventSystem::current.get()) events->enabled = on;
}

}  // namespace

void ControlManager::Awake() {
  Instance = this;
}

void ControlManager::SetInputID(InputType newInput) {
  input = newInput;
}

void ControlManager::StopInput() {
  // Drops a pending reactivation, so a new pause replaces the old one: a 2-second pause begun 1
  // second into another ends at 3 seconds, not 2.
  CancelInvoke("ControlActivate");
  ControlsActivation = false;
  SetUiEvents(false);
  isPressed = false;
}

void ControlManager::PauseInput(float pauseTime) {
  StopInput();
  Invoke("ControlActivate", pauseTime);
}

void ControlManager::ControlActivate() {
  if (ControlsActivation) return;
  SetUiEvents(true);
  ControlsActivation = true;
}

void ControlManager::Reflect(TypeInfo<ControlManager>& t) {
  // PauseInput invokes ControlActivate by this name.
  t.Method("ControlActivate", &ControlManager::ControlActivate)
      .Method("StopInput", &ControlManager::StopInput);
}

PT_REGISTER_COMPONENT(ControlManager, Behaviour);
