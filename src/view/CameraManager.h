#pragma once
// Owns the game camera of the rig: the follow and look offsets that switch between the menu
// view and the level view, the damping with its hard cut and delayed restore, the lens (field
// of view sized to the screen's shape, far clip distance), the shake, and the screen-shape flag
// that picks the interface layout. The real camera's brain and the extra cameras come from
// `Cameras`; the game camera is the first virtual camera under this object. When created it
// asks the platform for 60 frames per second and a screen that never dims or sleeps.

#include <array>
#include <vector>

#include "platform/base/Math.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class Camera;
class CameraBrain;
class CameraImpulseSource;
class FollowBody;
class GroupFramingAim;
class VirtualCamera;

class CameraManager : public Behaviour {
 public:
  static inline Ref<CameraManager> Instance;

  // 0 the main camera (the brain's), 1 and 2 the cameras UICameraView switches.
  std::vector<Ref<Camera>> Cameras;
  Ref<CameraBrain> cam_main;
  Ref<VirtualCamera> cam_game;
  Ref<FollowBody> cam_game_body;
  Ref<GroupFramingAim> cam_game_aim;
  Ref<CameraImpulseSource> impulse;
  static inline Ref<Transform> thisTransform;
  Vector3 CamPos{0, 0, 0};
  // The body's x, y, z and angular damping as the scene set them.
  std::array<float, 4> cam_game_values{0, 0, 0, 0};
  static inline Vector3 cur_offset_pos{0, 0, 0};
  static inline Vector3 tar_offset_pos{0, 0, 1};
  static inline Vector3 cur_look_pos{0, 0, 0};
  static inline Vector3 tar_look_pos{0, 0, 0};
  static inline float standartFOV = 60.0f;

  // Field of view for a screen of width over height `aspect`: 48° square, 81° at 0.1.
  static float FieldOfViewFor(float aspect);
  // Tablets are the screens wider than 0.7 of their height.
  static bool IsTabScreen(float aspect) { return aspect > 0.7f; }

  void Awake() override;
  void Start() override;
  void Update() override;

  void UpdateCameraResolution();
  void SetDistance(float value);
  void GameSceneSmooth(float value);
  void RestoreGameSceneSmooth();
  void RestoreSmooth();
  // A gradual change (`smoothChange`) eases the offset in at `speed`; otherwise it is set at once.
  void SetFollowOffset(const Vector3& value, bool smoothChange = false, float speed = 2.0f);
  void SetLookOffset(const Vector3& value, bool smoothChange = false, float speed = 2.0f);
  void CreativeAppRefreshFOV();
  void CameraShake();
  void UICameraView(bool active);
  Vector3 CameraPosition() const { return CamPos; }

  static void Reflect(TypeInfo<CameraManager>& t);

 private:
  // Moves the gradual offset changes on by this frame.
  void EaseOffsets();

  // A gradual change is under way, at this speed (a rate per second).
  bool easingOffset_ = false;
  bool easingLook_ = false;
  float offsetSpeed_ = 2.0f;
  float lookSpeed_ = 2.0f;
};
