#pragma once
// The one interpreter of the player's finger: tracks the first touch, classifies it as press,
// slide, release or tap, and in a level turns the slide into hand moves and coin drops. It
// also owns the input gate that screens close while they change; while it is closed the
// interface's events are off too.

#include <vector>

#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class Camera;
class EventSystem;
class RectTransform;
class UIAnimation;
class GameObject;
template <typename T>
class TypeInfo;

class ControlManager : public Behaviour {
 public:
  enum class InputType { ingame = 0, rooms = 1, skins = 2, chest = 3, empty = 4 };

  static inline Ref<ControlManager> Instance;

  int layerRooms = 0;
  int layerControl = 0;
  Ref<Camera> cameraMain;
  Ref<EventSystem> eventSystem;
  std::vector<GameObject*> castResults;
  RaycastHit hits[2];
  Ref<UIAnimation> uiControl;
  std::vector<Ref<RectTransform>> rect_controls;
  bool isPressed = false;
  bool isTap = false;
  Touch curTouch;
  int touchID = -1;
  Vector2 cursorPosition{0.0f};
  bool updateControls = false;
  float timer_control_update = 0.0f;
  float control_update_delay = 0.1f;
  float tap_timer = 0.0f;
  float tap_timer_max = 0.5f;
  float timer_input = 0.0f;
  float timer_input_delay = 0.15f;
  bool ControlsActivation = false;
  InputType input = InputType::empty;

  static inline Vector2 fingerCurPos{0.0f};
  static inline Vector2 fingerDownTapPos{0.0f};
  static inline Vector2 deltaOffsetTap{0.0f};
  static inline float maxOffset = 0.0f;
  static inline float tap_distance = 0.0f;

  void Awake() override;
  void Update() override;

  void SetInputID(InputType newInput);
  void StopInput();
  void PauseInput(float pauseTime = 0.15f);
  void ControlActivate();
  void PrepareControls();
  void PrepareControlsEnd();
  bool IsPointerOverUIObject();

  // The control area's side for a sensitivity: 1024 at 0.75 or less, 640 at 1, 256 at 1.25 on.
  static float ControlSize(float sensitivity);

  static void Reflect(TypeInfo<ControlManager>& t);

 private:
  void UpdateInput();
  void TapBeginAction();
  void SlideAction();
  void ReleaseAction();
  void TapAction();
  bool BlockedByCreativeMenu();
  void SetUiEvents(bool on);
};
