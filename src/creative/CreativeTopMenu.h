#pragma once
// The hidden tuning menu of the footage build: presets of background, camera and player values
// kept in the preferences, game-mode and cohort toggles. In a normal build the menu's object
// switches itself off on its first frame and nothing of it runs.

#include <string>
#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class GameObject;
class Image;
class Slider;
class Text;
class Toggle;
template <typename T>
class TypeInfo;

class CreativeTopMenu : public Behaviour {
 public:
  // Read by the touch controls, the camera rig and the weather.
  static inline bool IsCreativeActive = false;
  static inline float LightPower = 1.0f;
  static inline float CameraYoffset = 0.0f;
  static inline float CameraZoffset = 0.0f;
  static inline float CameraFOV = 0.0f;
  // Offered to the game; nothing reads them yet.
  static inline float HandsOffset = 0.0f;
  static inline float ThrowPower = 1.0f;
  static inline float BoomPower = 1.0f;
  static inline bool AllBombs = false;
  static inline bool UnlimBombs = false;
  static inline bool ForceBonus = false;
  static inline bool ForceMultiply = false;
  static inline bool ForceScale = false;
  static inline bool ForceCannon = false;
  static inline bool ForceHelicopter = false;
  static inline bool ForceRocket = false;
  // The cohort toggles, one character each ("1" on).
  static inline std::string saveValues;

  // Set by the scene, or by the footage build (the --creative option or the CMake option).
  bool isCreativeActive = false;
  std::vector<Ref<Image>> img_buttons;
  // Tab button looks: entry 0 normal, 1 selected (a sprite name and a colour each).
  std::vector<std::string> spr_buttons;
  std::vector<Color> clr_buttons;
  std::vector<Ref<GameObject>> objects;
  Ref<GameObject> obj_menu_hud;
  std::vector<Ref<Image>> img_background_preset_selection;
  std::vector<Ref<Image>> img_camera_preset_selection;
  std::vector<Ref<Image>> img_player_preset_selection;
  std::vector<Ref<Slider>> sliders_background;
  std::vector<Ref<Slider>> sliders_camera;
  std::vector<Ref<Slider>> sliders_player;
  std::vector<Ref<Toggle>> toggles_modes;
  Ref<Toggle> toggles_all_bombs;
  Ref<Toggle> toggles_unlim_bombs;
  std::vector<Ref<GameObject>> obj_abs;
  // Filled on the first frame from the cohort rows.
  std::vector<Ref<Toggle>> toggles_abs;
  std::vector<Ref<Text>> text_abs;

  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  void MenuActivation();
  void SelectSetup(int id);
  void SelectBackgroundPreset(int id);
  void SelectCameraPreset(int id);
  void SelectPlayerPreset(int id);
  void ChangeLightPower();
  void ChangeYoffset();
  void ChangeZoffset();
  void ChangeFOV();
  void ChangeHandsOffset();
  void ChangeThrowPower();
  void ChangeBoomPower();
  void ChangeDifficulty();
  void ResetBackground(int id);
  void ResetCamera(int id);
  void ResetPlayer(int id);
  void RandomBackground();
  void ForceGreenBackground();
  void ForseBonusMode();
  void SetCannonView();
  void SetHelicopterView();
  void SetRocketView();
  void ForceAllBombs();
  void ForceUnlimBombs();
  void ResetLevel();
  void ForseABs();
  void ApplyABs();

  // Back to the values a fresh start has (tests start several games in one process).
  static void ResetClassValues();

  static void Reflect(TypeInfo<CreativeTopMenu>& t);

 private:
  void RefreshBackground();
  void RefreshCamera();
  void RefreshPlayer();
  void ReadToggles();
  void ReadCohorts();
  // One of the three exclusive views: cannon (3), helicopter (4) or rocket (5).
  void SetView(int toggleIndex);
  void StoreSlider(const char* key, const char* presetKey, const std::vector<Ref<Slider>>& sliders,
                   int index);
};
