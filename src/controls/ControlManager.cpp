/*
 * Reads the first touch once per frame and sorts it into press, slide, release and tap. Update
 * copies the touch, lets UpdateInput detect a new press and judge the tap, then dispatches slide,
 * release and tap in that order. The input mode decides the effect: slides and releases reach
 * GameLevel in ingame, taps cast a ray in rooms. ControlsActivation gates all of this; StopInput
 * closes it, ControlActivate opens it, and PauseInput does the first and schedules the second.
 */
#include "controls/ControlManager.h"

#include <algorithm>

#include "core/UIAnimation.h"
#include "creative/CreativeTopMenu.h"
#include "level/GameLevel.h"
#include "level/HelpLogic.h"
#include "platform/base/Math.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "save/DataSettings.h"

namespace {

constexpr float kRayDistance = 256.0f;

float InverseLerp(float a, float b, float value) {
  // Equal ends would divide by zero, so they give 0.
  return a == b ? 0.0f : Math::Clamp01((value - a) / (b - a));
}

}  // namespace

float ControlManager::ControlSize(float sensitivity) {
  // A higher sensitivity gives a smaller area: 0.875 lies a quarter of the way along the range, so
  // the side is 1024 - 0.25 * 768 = 832.
  return Math::Lerp(1024.0f, 256.0f, InverseLerp(0.75f, 1.25f, sensitivity));
}

void ControlManager::Awake() {
  Instance = this;
  cameraMain = GetComponentInChildren<Camera>(true);
  eventSystem = EventSystem::current;
  uiControl = GetComponentInChildren<UIAnimation>(true);
  // PrepareControls reads entry 0 as the root that gives the scale and entry 1 as the control
  // area, so the order collected here matters. Clearing first keeps a second run from shifting
  // those positions.
  rect_controls.clear();
  for (RectTransform* rect : GetComponentsInChildren<RectTransform>(true))
    rect_controls.emplace_back(rect);
  if (uiControl) uiControl->InitUIAnimation();
  // The drop plane is for the control ray alone: nothing collides with its layers.
  for (int layer = 0; layer < 32; ++layer) {
    // layerControl is a bit mask: 256 has only bit 8 set, so only layer 8 gets past this test.
    if ((layerControl & (1 << layer)) == 0) continue;
    for (int other = 0; other < 32; ++other)
      Physics::IgnoreLayerCollision(layer, other, true);
  }
  // Sized once so the over-interface test never grows it during play.
  castResults.reserve(64);
}

void ControlManager::SetUiEvents(bool on) {
  // The event system may not have existed yet in Awake, so it is looked up again while the
  // reference is empty.
  if (!eventSystem) eventSystem = EventSystem::current;
  if (eventSystem) eventSystem->enabled = on;
}

void ControlManager::SetInputID(InputType newInput) {
  input = newInput;
  PrepareControls();
}

void ControlManager::StopInput() {
  // Without this, an activation scheduled by an earlier PauseInput would reopen the input after it
  // was stopped.
  CancelInvoke("ControlActivate");
  ControlsActivation = false;
  SetUiEvents(false);
  isPressed = false;
}

void ControlManager::PauseInput(float pauseTime) {
  // Stopping also cancels an activation still pending, so with overlapping pauses the last one
  // decides when input returns.
  StopInput();
  Invoke("ControlActivate", pauseTime);
}

void ControlManager::ControlActivate() {
  if (ControlsActivation) return;
  SetUiEvents(true);
  cursorPosition = Vector2(Input::mousePosition);
  fingerCurPos = cursorPosition;
  // A finger already resting on the screen starts a new press.
  if (Input::touchCount > 0) curTouch.phase = TouchPhase::Began;
  // The press is detected here, while the phase is forced to Began. The next Update overwrites
  // curTouch with the real touch, and a resting finger no longer reports Began.
  UpdateInput();
  ControlsActivation = true;
}

void ControlManager::PrepareControls() {
  if (uiControl) uiControl->ShowUI();
  const float size = ControlSize(DataSettings::data ? DataSettings::data->sensitivity : 1.0f);
  if (rect_controls.size() >= 2 && rect_controls[1]) {
    RectTransform* area = rect_controls[1].get();
    area->sizeDelta = {size, size};
    float rootScale = 1.0f;
    if (RectTransform* root = rect_controls[0].get()) {
      const Canvas* canvas = root->GetComponent<Canvas>();
      // Without a canvas on the root, its world scale stands in for the canvas scale.
      rootScale = canvas != nullptr ? canvas->scaleFactor() : root->transform()->lossyScale().x;
    }
    // Half the side, scaled to the screen: a side of 640 at scale 1.5 gives 480, and the tap
    // distance below becomes 48.
    maxOffset = area->sizeDelta.x * 0.5f * rootScale;
    tap_distance = maxOffset * 0.1f;
  }
  fingerCurPos = cursorPosition;
  // Starts the countdown after which Update hides the control area again.
  updateControls = true;
  timer_control_update = 0.0f;
}

void ControlManager::PrepareControlsEnd() {
  if (uiControl) uiControl->HideUI();
}

bool ControlManager::IsPointerOverUIObject() {
  castResults.clear();
  if (!eventSystem) eventSystem = EventSystem::current;
  // With no event system, nothing counts as interface and the touch goes through to the game.
  if (!eventSystem) return false;
  eventSystem->RaycastAll(fingerCurPos, castResults);
  return !castResults.empty();
}

void ControlManager::Update() {
  // Runs before the gate check, so the control area is hidden on time even while input is stopped.
  if (updateControls) {
    timer_control_update += Time::deltaTime;
    if (timer_control_update > control_update_delay) {
      updateControls = false;
      PrepareControlsEnd();
    }
  }
  if (!ControlsActivation) return;
  if (Input::touchCount > 0) {
    curTouch = Input::GetTouch(0);
    cursorPosition = curTouch.position;
    if (curTouch.fingerId != touchID) {
      // Another finger became the first: follow it without starting a new press.
      fingerCurPos = cursorPosition;
      touchID = curTouch.fingerId;
    }
  }
  UpdateInput();
  if (isPressed) SlideAction();
  if (Input::touchCount == 0 && isPressed) {
    isPressed = false;
    ReleaseAction();
  }
  // curTouch keeps its last value after the finger is gone. Clearing isTap makes one Ended touch
  // fire a single tap, as only a new press sets it again.
  if (curTouch.phase == TouchPhase::Ended && isTap) {
    isTap = false;
    TapAction();
  }
}

void ControlManager::UpdateInput() {
  const bool touching = Input::touchCount > 0;
  if (touching) fingerCurPos = cursorPosition;
  if (touching && curTouch.phase == TouchPhase::Began) {
    if (!isPressed) {
      isPressed = true;
      isTap = true;
      TapBeginAction();
    }
    fingerDownTapPos = fingerCurPos;
  }
  if (isTap) {
    tap_timer += Time::deltaTime;
    deltaOffsetTap = fingerCurPos - fingerDownTapPos;
    // A tap must stay both short and near its starting point. Once lost it does not come back
    // during the same press, even if the finger returns.
    if (tap_timer > tap_timer_max || glm::length(deltaOffsetTap) > tap_distance) isTap = false;
  }
}

void ControlManager::TapBeginAction() {
  tap_timer = 0.0f;
  // The first slide frame of a press drops at once.
  timer_input = timer_input_delay;
  if (HelpLogic::Instance) HelpLogic::Instance->TrackHelp();
}

bool ControlManager::BlockedByCreativeMenu() {
  return CreativeTopMenu::IsCreativeActive && IsPointerOverUIObject();
}

void ControlManager::SlideAction() {
  if (input != InputType::ingame || BlockedByCreativeMenu()) return;
  timer_input += Time::deltaTime;
  Camera* camera = cameraMain.get();
  if (camera == nullptr) return;
  const Ray ray = camera->ScreenPointToRay(Vector3(cursorPosition, 0.0f));
  // Off the drop plane nothing moves or drops, but the timer has already advanced, so a drop may
  // be due as soon as the ray hits again.
  if (Physics::RaycastNonAlloc(ray, hits, 2, kRayDistance, layerControl) == 0) return;
  GameLevel* level = GameLevel::Instance.get();
  if (level == nullptr) return;
  level->UpdateInput(hits[0].point.x);
  // The hand follows the finger every frame, while drops are spaced by the delay. A new press
  // starts the timer at 0.15, so one frame of 0.016 makes 0.166 and passes at once.
  if (timer_input > timer_input_delay) {
    timer_input = 0.0f;
    level->SetInput();
  }
}

void ControlManager::ReleaseAction() {
  if (input != InputType::ingame || BlockedByCreativeMenu()) return;
  if (GameLevel::Instance) GameLevel::Instance->StopInput();
}

void ControlManager::TapAction() {
  if (IsPointerOverUIObject() || input != InputType::rooms) return;
  Camera* camera = cameraMain.get();
  if (camera == nullptr) return;
  // A room tap is recognised; nothing is attached to what it hits.
  Physics::RaycastNonAlloc(camera->ScreenPointToRay(Vector3(cursorPosition, 0.0f)), hits, 2,
                           kRayDistance, layerRooms);
}

void ControlManager::Reflect(TypeInfo<ControlManager>& t) {
  t.Field("layerRooms", &ControlManager::layerRooms)
      .Field("layerControl", &ControlManager::layerControl)
      .Method("ControlActivate", &ControlManager::ControlActivate)
      .Method("StopInput", &ControlManager::StopInput);
}

PT_REGISTER_COMPONENT(ControlManager, Behaviour);
