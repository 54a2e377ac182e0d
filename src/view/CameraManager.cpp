/*
 * Finds the parts of the game camera once, then drives them frame by frame. SetFollowOffset and
 * SetLookOffset either apply a new offset at once or leave a target and a speed behind, which
 * Update works towards through EaseOffsets. Awake has to run first, because it fills the
 * references the other methods write through; a part it did not find is skipped. The offsets and
 * their targets are static, so they outlast the scene and are shared by whoever reads them.
 */
#include "view/CameraManager.h"

#include <algorithm>
#include <cmath>

#include "core/SessionData.h"
#include "core/UIManager.h"
#include "creative/CreativeTopMenu.h"
#include "platform/app/Application.h"
#include "platform/base/Debug.h"
#include "platform/base/Screen.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraImpulseSource.h"
#include "platform/camera/FollowBody.h"
#include "platform/camera/GroupFramingAim.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Time.h"

namespace {

constexpr int kTargetFrameRate = 60;

// Offsets closer than this (squared distance) count as the same request.
constexpr float kSameOffset = 1e-10f;

bool Same(const Vector3& a, const Vector3& b) {
  const Vector3 d = a - b;
  return glm::dot(d, d) < kSameOffset;
}

// One frame of an exponential ease from `current` towards `target` at `speed`; true once
// there. The last thousandth is skipped: floats would creep over it for ever.
bool Ease(Vector3& current, const Vector3& target, float speed) {
  constexpr float kArrived = 1e-3f;
  // What is left shrinks by exp(-speed * deltaTime), so two short frames go as far as one long
  // one. At speed 2 and 1/60 s a frame covers about 3.3% of the rest.
  current += (target - current) * (1.0f - std::exp(-speed * Time::deltaTime));
  if (glm::length(target - current) >= kArrived) return false;
  current = target;
  return true;
}

}  // namespace

void CameraManager::Reflect(TypeInfo<CameraManager>& t) {
  t.Field("Cameras", &CameraManager::Cameras)
      .Method("UpdateCameraResolution", &CameraManager::UpdateCameraResolution)
      .Method("SetDistance", &CameraManager::SetDistance)
      .Method("GameSceneSmooth", &CameraManager::GameSceneSmooth)
      .Method("RestoreGameSceneSmooth", &CameraManager::RestoreGameSceneSmooth)
      .Method("RestoreSmooth", &CameraManager::RestoreSmooth)
      .Method("CreativeAppRefreshFOV", &CameraManager::CreativeAppRefreshFOV)
      .Method("CameraShake", &CameraManager::CameraShake)
      .Method("UICameraView", &CameraManager::UICameraView);
}

float CameraManager::FieldOfViewFor(float aspect) {
  // InverseLerp(1.0, 0.1, aspect), clamped.
  const float t = std::clamp((aspect - 1.0f) / (0.1f - 1.0f), 0.0f, 1.0f);
  // A 1080 by 1920 screen has aspect 0.5625, so t is 0.486, the factor 1.067 and the angle about
  // 64 degrees. The clamp holds anything wider than square at 48 and anything narrower than 0.1 at
  // 81.
  return Math::Lerp(0.8f, 1.35f, t) * 60.0f;
}

void CameraManager::Awake() {
  Instance = this;
  Camera* main = Cameras.empty() ? nullptr : Cameras[0].get();
  if (main == nullptr) {
    Debug::LogWarning("CameraManager: Cameras has no main camera (entry 0)");
  } else {
    cam_main = main->GetComponent<CameraBrain>();
    thisTransform = main->transform();
    if (!cam_main) Debug::LogWarning("CameraManager: no CameraBrain on ", main->gameObject()->name);
  }
  cam_game = GetComponentInChildren<VirtualCamera>(true);
  if (VirtualCamera* game = cam_game.get()) {
    cam_game_body = game->GetComponent<FollowBody>();
    cam_game_aim = game->GetComponent<GroupFramingAim>();
    impulse = game->GetComponent<CameraImpulseSource>();
  }
  if (!cam_game_body || !cam_game_aim)
    Debug::LogWarning(
        "CameraManager: no virtual camera with a FollowBody and a GroupFramingAim "
        "under ",
        gameObject()->name);

  // Play is steady at 60 fps, and a screen left untouched while the pusher runs stays lit.
  Application::SetTargetFrameRate(kTargetFrameRate);
  Application::SetScreenNeverSleeps(true);

  // The scene's own damping has to be copied before GameSceneSmooth can overwrite it, as
  // RestoreSmooth has no other source.
  if (FollowBody* body = cam_game_body.get()) {
    cam_game_values = {body->xDamping, body->yDamping, body->zDamping, body->angularDamping};
    cur_offset_pos = body->followOffset;
  }
  RestoreSmooth();
  if (GroupFramingAim* aim = cam_game_aim.get()) cur_look_pos = aim->trackedObjectOffset;
  tar_offset_pos = {0, 0, 1};
  tar_look_pos = {0, 0, 0};
}

void CameraManager::Start() {
  UpdateCameraResolution();
}

void CameraManager::Update() {
  if (Transform* main = thisTransform.get()) CamPos = main->position();
  EaseOffsets();
  FollowBody* body = cam_game_body.get();
  // Added to cur_offset_pos rather than to followOffset itself, so the shift does not pile up
  // frame after frame. It must come after EaseOffsets, which rewrites followOffset while an ease
  // runs.
  if (CreativeTopMenu::IsCreativeActive && body != nullptr) {
    body->followOffset.y = cur_offset_pos.y + CreativeTopMenu::CameraYoffset;
    body->followOffset.z = cur_offset_pos.z + CreativeTopMenu::CameraZoffset;
  }
}

void CameraManager::EaseOffsets() {
  if (easingOffset_) {
    // Ease reports arrival, which clears the flag; from then on the offset is no longer written
    // here.
    easingOffset_ = !Ease(cur_offset_pos, tar_offset_pos, offsetSpeed_);
    if (FollowBody* body = cam_game_body.get()) body->followOffset = cur_offset_pos;
  }
  if (easingLook_) {
    easingLook_ = !Ease(cur_look_pos, tar_look_pos, lookSpeed_);
    if (GroupFramingAim* aim = cam_game_aim.get()) aim->trackedObjectOffset = cur_look_pos;
  }
}

void CameraManager::UpdateCameraResolution() {
  // With no height yet the screen counts as square, which means the tablet layout and 48 degrees.
  const float aspect = Screen::height > 0
                           ? static_cast<float>(Screen::width) / static_cast<float>(Screen::height)
                           : 1.0f;
  const bool tablet = IsTabScreen(aspect);
  if (SessionData* session = SessionData::data.get()) session->isTabScreen = tablet;
  standartFOV = FieldOfViewFor(aspect);
  if (VirtualCamera* game = cam_game.get()) game->fieldOfView = standartFOV;
  UIManager::SetScreen(tablet);
}

void CameraManager::SetDistance(float value) {
  if (VirtualCamera* game = cam_game.get()) game->farClipPlane = value;
}

void CameraManager::GameSceneSmooth(float value) {
  FollowBody* body = cam_game_body.get();
  if (body == nullptr) return;
  body->xDamping = body->yDamping = body->zDamping = body->angularDamping = value;
}

void CameraManager::RestoreGameSceneSmooth() {
  // The method is named by a string that matches its entry in Reflect, so a rename has to change
  // both.
  Invoke("RestoreSmooth", 0.1f);
}

void CameraManager::RestoreSmooth() {
  FollowBody* body = cam_game_body.get();
  if (body == nullptr) return;
  body->xDamping = cam_game_values[0];
  body->yDamping = cam_game_values[1];
  body->zDamping = cam_game_values[2];
  body->angularDamping = cam_game_values[3];
}

void CameraManager::SetFollowOffset(const Vector3& value, bool smoothChange, float speed) {
  // Compared with the target, not with where the offset is now, so a repeated call does not
  // restart an ease or change its speed.
  if (Same(value, tar_offset_pos)) return;
  tar_offset_pos = value;
  easingOffset_ = smoothChange;
  offsetSpeed_ = speed;
  if (smoothChange) return;
  cur_offset_pos = value;
  if (FollowBody* body = cam_game_body.get()) body->followOffset = value;
}

void CameraManager::SetLookOffset(const Vector3& value, bool smoothChange, float speed) {
  if (Same(value, tar_look_pos)) return;
  tar_look_pos = value;
  // A call without smoothChange also clears the flag, which stops an ease under way from pulling
  // the offset on.
  easingLook_ = smoothChange;
  lookSpeed_ = speed;
  if (smoothChange) return;
  cur_look_pos = value;
  if (GroupFramingAim* aim = cam_game_aim.get()) aim->trackedObjectOffset = value;
}

void CameraManager::CreativeAppRefreshFOV() {
  // Starts from standartFOV, not from the lens, so repeated calls do not add up.
  if (VirtualCamera* game = cam_game.get())
    game->fieldOfView = standartFOV + CreativeTopMenu::CameraFOV;
}

void CameraManager::CameraShake() {
  if (CameraImpulseSource* source = impulse.get()) source->GenerateImpulse();
}

void CameraManager::UICameraView(bool active) {
  for (size_t i = 0; i < Cameras.size() && i < 3; ++i) {
    // True leaves on camera 2 alone of the first three; false leaves on 0 and 1.
    if (Camera* camera = Cameras[i].get()) camera->enabled = (i == 2) == active;
  }
}

PT_REGISTER_COMPONENT(CameraManager, Behaviour);
