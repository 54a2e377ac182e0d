/*
 * Drives a settings panel that overrides light, camera, throwing, game modes and test cohorts in a
 * creative build or when the component's own flag is set. PlayerPrefs holds the lasting values,
 * the numeric ones under a key joined to a preset number, and the class fields are working copies.
 * A slider edit is stored first, then a Refresh method reloads the fields from PlayerPrefs and
 * informs the objects that depend on them. Choosing a preset stores its number, refreshes the same
 * way and ends by moving the sliders silently. Start has to run before the rest, since it loads
 * the presets, toggles and cohorts.
 */
#include "creative/CreativeTopMenu.h"

#include <algorithm>
#include <array>

#include "analytics/ABTestLogic.h"
#include "controls/ControlManager.h"
#include "core/UIManager.h"
#include "look/WeatherManager.h"
#include "platform/app/Application.h"
#include "platform/assets/SceneManager.h"
#include "platform/base/Debug.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "publisher/PublisherSdk.h"
#include "save/DataGame.h"
#include "save/DataUser.h"
#include "view/CameraManager.h"

namespace {

constexpr int kGameScene = 1;
// Presets 0, 1 and 2 get light and player defaults written on a first start; a higher one relies
// on the fallbacks in RefreshBackground and RefreshPlayer.
constexpr int kPresetsWithDefaults = 3;
constexpr int kDefaultDifficulty = 7;
// One character per test, '0' meaning off. There are sixteen here, and ForseABs lengthens the
// string if there are more tests.
constexpr const char* kNoCohorts = "0000000000000000";

// The game-mode toggles' keys, in toggle order: bonus, multiply, scaling, cannon, helicopter,
// rocket.
constexpr std::array<const char*, 6> kModeKeys = {
    "GameModeToggleBonus",  "GameModeToggleMultiply",   "GameModeToggleScaling",
    "GameModeToggleCannon", "GameModeToggleHelicopter", "GameModeToggleRocket"};
// These three are positions in kModeKeys, ModeFlags and toggles_modes alike, so a change of order
// in one must be made in all.
constexpr int kCannon = 3;
constexpr int kHelicopter = 4;
constexpr int kRocket = 5;

// Returns pointers so that callers can write a flag by its toggle index.
std::array<bool*, 6> ModeFlags() {
  return {&CreativeTopMenu::ForceBonus,      &CreativeTopMenu::ForceMultiply,
          &CreativeTopMenu::ForceScale,      &CreativeTopMenu::ForceCannon,
          &CreativeTopMenu::ForceHelicopter, &CreativeTopMenu::ForceRocket};
}

// Joins the two without a separator: "LightPower" with preset 2 gives "LightPower2".
std::string PresetKey(const char* key, int preset) {
  return std::string(key) + std::to_string(preset);
}

// An index outside the list and an empty slot both give null, so callers need one check. The index
// is signed so that a negative id is caught before the cast to size_t.
template <typename T>
T* At(const std::vector<Ref<T>>& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  return list[static_cast<size_t>(index)].get();
}

// A missing toggle counts as off, so a flag read through it becomes false.
bool IsOn(const Toggle* toggle) {
  return toggle != nullptr && toggle->isOn;
}

// Moves the slider without running its change handler; otherwise merely showing a value would
// count as an edit.
void ShowSlider(const std::vector<Ref<Slider>>& sliders, int index, float value) {
  if (Slider* slider = At(sliders, index)) slider->SetValueWithoutNotify(value);
}

// ReadToggles takes only a stored 1 as on.
void StoreToggle(const char* key, bool on) {
  PlayerPrefs::SetInt(key, on ? 1 : 0);
}

// Enables exactly mark `id` of a preset row.
void MarkPreset(const std::vector<Ref<Image>>& marks, int id) {
  // With three marks and id 1, mark 1 goes on while 0 and 2 go off. An id outside the row turns
  // them all off.
  for (size_t i = 0; i < marks.size(); ++i) {
    if (marks[i]) marks[i]->enabled = static_cast<int>(i) == id;
  }
}

}  // namespace

// Puts the factors back to 1, the offsets to 0 and the switches to off, in memory only.
// PlayerPrefs is left alone, so a later Start can load the stored choices again.
void CreativeTopMenu::ResetClassValues() {
  IsCreativeActive = false;
  LightPower = ThrowPower = BoomPower = 1.0f;
  CameraYoffset = CameraZoffset = CameraFOV = HandsOffset = 0.0f;
  AllBombs = UnlimBombs = false;
  for (bool* flag : ModeFlags())
    *flag = false;
  saveValues.clear();
}

// When neither condition holds, the object switches itself off before anything is unlocked or
// stored.
void CreativeTopMenu::Start() {
  if (!isCreativeActive && !Application::isCreativeBuild()) {
    gameObject()->SetActive(false);
    return;
  }
  IsCreativeActive = true;
  if (!PublisherSdk::IsPremium()) PublisherSdk::EnablePremium();
  if (DataUser* user = DataUser::data.get()) {
    // The resize never shrinks the list: two entries become four, six stay six. It must come
    // before the fill, which writes four entries whatever the size was.
    user->unlock_buttons.resize(std::max<size_t>(user->unlock_buttons.size(), 4));
    std::fill(user->unlock_buttons.begin(), user->unlock_buttons.begin() + 4, 1);
  }
  if (obj_menu_hud) obj_menu_hud->SetActive(false);

  // The presence of this key tells whether the light defaults were written. They go in before
  // SelectBackgroundPreset, because that call stores the key and reads the light value back.
  if (PlayerPrefs::HasKey("BackgroundPreset")) {
    SelectBackgroundPreset(PlayerPrefs::GetInt("BackgroundPreset"));
  } else {
    for (int n = 0; n < kPresetsWithDefaults; ++n)
      PlayerPrefs::SetFloat(PresetKey("LightPower", n), 1.0f);
    SelectBackgroundPreset(0);
  }
  SelectCameraPreset(PlayerPrefs::GetInt("CameraPreset", 0));
  if (PlayerPrefs::HasKey("PlayerPreset")) {
    SelectPlayerPreset(PlayerPrefs::GetInt("PlayerPreset"));
  } else {
    // Presets 0 to 2 each start with both powers at 1 and difficulty 7, again before the selection
    // that reads them.
    for (int n = 0; n < kPresetsWithDefaults; ++n) {
      PlayerPrefs::SetFloat(PresetKey("ThrowPower", n), 1.0f);
      PlayerPrefs::SetFloat(PresetKey("BoomPower", n), 1.0f);
      PlayerPrefs::SetInt(PresetKey("Difficulty", n), kDefaultDifficulty);
    }
    SelectPlayerPreset(0);
  }

  // Both lists are filled by appending, so a second run without clearing would leave old entries
  // in front.
  toggles_abs.clear();
  text_abs.clear();
  const int names = static_cast<int>(ABTestLogic::AB_names.size());
  for (int i = 0; i < static_cast<int>(obj_abs.size()); ++i) {
    GameObject* row = obj_abs[static_cast<size_t>(i)].get();
    if (row == nullptr) continue;
    // Inactive children are searched too, so a row that is switched off still yields its toggle
    // and label.
    toggles_abs.emplace_back(row->GetComponentInChildren<Toggle>(true));
    Text* label = row->GetComponentInChildren<Text>(true);
    text_abs.emplace_back(label);
    // Rows beyond the number of tests are hidden: with three names, rows 0 to 2 show and later
    // ones go off.
    row->SetActive(i < names);
    if (i < names && label != nullptr) label->text = ABTestLogic::AB_names[static_cast<size_t>(i)];
  }
  // ReadCohorts sets the toggles gathered in the loop above, so it cannot run earlier. The one
  // Save at the end covers everything the steps before it stored.
  ReadToggles();
  ReadCohorts();
  PlayerPrefs::Save();
}

// Brings the bomb and mode toggles in line with PlayerPrefs, then copies their state into the
// flags.
void CreativeTopMenu::ReadToggles() {
  const std::array<std::pair<const char*, Toggle*>, 2> bombs = {
      std::pair{"PlayerToggleAllBombs", toggles_all_bombs.get()},
      std::pair{"PlayerToggleUnlimBombs", toggles_unlim_bombs.get()}};
  // A key that does not exist yet is stored as 0 and its toggle goes off. A missing toggle still
  // gets its key.
  auto read = [](const char* key, Toggle* toggle) {
    if (!PlayerPrefs::HasKey(key)) {
      PlayerPrefs::SetInt(key, 0);
      if (toggle != nullptr) toggle->SetIsOnWithoutNotify(false);
    } else if (toggle != nullptr) {
      toggle->SetIsOnWithoutNotify(PlayerPrefs::GetInt(key) == 1);
    }
  };
  for (const auto& [key, toggle] : bombs)
    read(key, toggle);
  for (size_t i = 0; i < kModeKeys.size(); ++i)
    read(kModeKeys[i], At(toggles_modes, static_cast<int>(i)));

  // The flags come from the toggles, not from PlayerPrefs, so this must follow the reads. A stored
  // 1 whose toggle is missing leaves the flag false.
  AllBombs = IsOn(toggles_all_bombs.get());
  UnlimBombs = IsOn(toggles_unlim_bombs.get());
  const std::array<bool*, 6> flags = ModeFlags();
  for (size_t i = 0; i < flags.size(); ++i)
    *flags[i] = IsOn(At(toggles_modes, static_cast<int>(i)));
}

// Restores the cohort toggles from one string in which position k belongs to toggle k. Without a
// stored string it writes the all-off one and stops there.
void CreativeTopMenu::ReadCohorts() {
  if (!PlayerPrefs::HasKey("AB_values")) {
    saveValues = kNoCohorts;
    PlayerPrefs::SetString("AB_values", saveValues);
    return;
  }
  saveValues = PlayerPrefs::GetString("AB_values");
  // Limits the loop to positions that have both a character and a toggle: sixteen characters and
  // four toggles set four.
  const size_t shown = std::min(saveValues.size(), toggles_abs.size());
  for (size_t k = 0; k < shown; ++k) {
    // Anything but '0' means on, so "010" switches on only the middle one of three toggles.
    if (toggles_abs[k]) toggles_abs[k]->SetIsOnWithoutNotify(saveValues[k] != '0');
  }
  for (int i = 0; i < static_cast<int>(ABTestLogic::AB_names.size()); ++i)
    ABTestLogic::SetupPlayerCohort(i);
}

// A mobile system may end a paused app without a quit call, so the settings are saved here as well
// as on quit. The flag keeps a menu that Start switched off from saving.
void CreativeTopMenu::OnApplicationPause(bool paused) {
  if (paused && IsCreativeActive) PlayerPrefs::Save();
}

void CreativeTopMenu::OnApplicationQuit() {
  if (IsCreativeActive) PlayerPrefs::Save();
}

// Opens the panel if it is closed and closes it if it is open. Closing saves, since slider and
// toggle edits only go into PlayerPrefs without a save of their own.
void CreativeTopMenu::MenuActivation() {
  if (!obj_menu_hud) return;
  const bool open = !obj_menu_hud->activeSelf();
  obj_menu_hud->SetActive(open);
  if (!open) {
    PlayerPrefs::Save();
    return;
  }
  // Returns to the section used last, or to section 0 if none was stored.
  SelectSetup(PlayerPrefs::GetInt("creative_menu_id", 0));
  ShowSlider(sliders_camera, 0, CameraYoffset);
  ShowSlider(sliders_camera, 1, CameraZoffset);
  ShowSlider(sliders_camera, 2, CameraFOV);
  ShowSlider(sliders_camera, 3, HandsOffset);
}

// Shows one section and highlights its button. All sections are hidden and all buttons reset
// first, so the previous choice need not be known; an id outside the lists leaves nothing shown.
void CreativeTopMenu::SelectSetup(int id) {
  PlayerPrefs::SetInt("creative_menu_id", id);
  for (const Ref<GameObject>& panel : objects) {
    if (panel) panel->SetActive(false);
  }
  // Entry 0 of the sprite and colour lists is the normal look and entry 1 the selected one. If an
  // entry is missing, the button keeps what it has.
  auto look = [this](Image* button, size_t entry) {
    if (button == nullptr) return;
    if (entry < spr_buttons.size()) button->sprite = spr_buttons[entry];
    if (entry < clr_buttons.size()) button->color = clr_buttons[entry];
  };
  for (const Ref<Image>& button : img_buttons)
    look(button.get(), 0);
  if (GameObject* panel = At(objects, id)) panel->SetActive(true);
  look(At(img_buttons, id), 1);
}

void CreativeTopMenu::SelectBackgroundPreset(int id) {
  // Stored first, because RefreshBackground reads the preset number from PlayerPrefs instead of
  // taking it as an argument.
  PlayerPrefs::SetInt("BackgroundPreset", id);
  MarkPreset(img_background_preset_selection, id);
  RefreshBackground();
  ShowSlider(sliders_background, 0, LightPower);
}

void CreativeTopMenu::SelectCameraPreset(int id) {
  PlayerPrefs::SetInt("CameraPreset", id);
  MarkPreset(img_camera_preset_selection, id);
  // The sliders below show the fields this call loads, so it has to come before them.
  RefreshCamera();
  ShowSlider(sliders_camera, 0, CameraYoffset);
  ShowSlider(sliders_camera, 1, CameraZoffset);
  ShowSlider(sliders_camera, 2, CameraFOV);
  ShowSlider(sliders_camera, 3, HandsOffset);
}

void CreativeTopMenu::SelectPlayerPreset(int id) {
  PlayerPrefs::SetInt("PlayerPreset", id);
  MarkPreset(img_player_preset_selection, id);
  RefreshPlayer();
  ShowSlider(sliders_player, 0, ThrowPower);
  ShowSlider(sliders_player, 1, BoomPower);
  // Difficulty is held in DataGame, where RefreshPlayer has just put it. Without DataGame the
  // slider stays where it was.
  if (DataGame* game = DataGame::data.get())
    ShowSlider(sliders_player, 2, static_cast<float>(game->difficulty.Get()));
}

// Reloads the light factor of the current preset, 1 if none is stored, and then lets the weather
// manager apply it if there is one.
void CreativeTopMenu::RefreshBackground() {
  const int n = PlayerPrefs::GetInt("BackgroundPreset");
  LightPower = PlayerPrefs::GetFloat(PresetKey("LightPower", n), 1.0f);
  if (WeatherManager* weather = WeatherManager::Instance.get())
    weather->CreativeAppUpdateLightPower();
}

void CreativeTopMenu::RefreshCamera() {
  const int n = PlayerPrefs::GetInt("CameraPreset");
  CameraYoffset = PlayerPrefs::GetFloat(PresetKey("CameraYoffset", n));
  CameraZoffset = PlayerPrefs::GetFloat(PresetKey("CameraZoffset", n));
  CameraFOV = PlayerPrefs::GetFloat(PresetKey("CameraFOV", n));
  HandsOffset = PlayerPrefs::GetFloat(PresetKey("HandsOffset", n));
}

// Reloads the throwing and explosion factors, with 1 as fallback, and writes the difficulty
// straight into the game data, with 7 as fallback.
void CreativeTopMenu::RefreshPlayer() {
  const int n = PlayerPrefs::GetInt("PlayerPreset");
  ThrowPower = PlayerPrefs::GetFloat(PresetKey("ThrowPower", n), 1.0f);
  BoomPower = PlayerPrefs::GetFloat(PresetKey("BoomPower", n), 1.0f);
  if (DataGame* game = DataGame::data.get())
    game->difficulty = PlayerPrefs::GetInt(PresetKey("Difficulty", n), kDefaultDifficulty);
}

// Stores a slider's value for the preset in use: with CameraPreset at 2, key "CameraFOV" is
// written as "CameraFOV2".
void CreativeTopMenu::StoreSlider(const char* key, const char* presetKey,
                                  const std::vector<Ref<Slider>>& sliders, int index) {
  const Slider* slider = At(sliders, index);
  // Without the slider nothing is stored, and the caller's refresh simply loads the earlier value
  // again.
  if (slider == nullptr) {
    Debug::LogWarning("CreativeTopMenu: no slider ", index, " for \"", key, "\"");
    return;
  }
  PlayerPrefs::SetFloat(PresetKey(key, PlayerPrefs::GetInt(presetKey)), slider->value);
}

// Like the other slider handlers, stores first and refreshes second; the other order would load
// the old value.
void CreativeTopMenu::ChangeLightPower() {
  StoreSlider("LightPower", "BackgroundPreset", sliders_background, 0);
  RefreshBackground();
}

void CreativeTopMenu::ChangeYoffset() {
  StoreSlider("CameraYoffset", "CameraPreset", sliders_camera, 0);
  RefreshCamera();
}

void CreativeTopMenu::ChangeZoffset() {
  StoreSlider("CameraZoffset", "CameraPreset", sliders_camera, 1);
  RefreshCamera();
}

void CreativeTopMenu::ChangeFOV() {
  StoreSlider("CameraFOV", "CameraPreset", sliders_camera, 2);
  RefreshCamera();
  // CameraFOV already holds the new value by now, because RefreshCamera ran first.
  if (CameraManager* camera = CameraManager::Instance.get()) camera->CreativeAppRefreshFOV();
}

void CreativeTopMenu::ChangeHandsOffset() {
  StoreSlider("HandsOffset", "CameraPreset", sliders_camera, 3);
  RefreshCamera();
}

void CreativeTopMenu::ChangeThrowPower() {
  StoreSlider("ThrowPower", "PlayerPreset", sliders_player, 0);
  RefreshPlayer();
}

void CreativeTopMenu::ChangeBoomPower() {
  StoreSlider("BoomPower", "PlayerPreset", sliders_player, 1);
  RefreshPlayer();
}

// Does not use StoreSlider, which writes floats: difficulty is kept as an integer. The cast drops
// the fraction, so 7.9 is stored as 7.
void CreativeTopMenu::ChangeDifficulty() {
  const Slider* slider = At(sliders_player, 2);
  if (slider == nullptr) {
    Debug::LogWarning("CreativeTopMenu: no slider 2 for \"Difficulty\"");
    return;
  }
  PlayerPrefs::SetInt(PresetKey("Difficulty", PlayerPrefs::GetInt("PlayerPreset")),
                      static_cast<int>(slider->value));
  RefreshPlayer();
}

// The slider is moved silently, so its handler does not run and the change has to be stored by an
// explicit call.
void CreativeTopMenu::ResetBackground(int id) {
  ShowSlider(sliders_background, id, 1.0f);
  ChangeLightPower();
}

// Only slider id goes to 0, yet all four are stored. The other three write back the values they
// show, which saves choosing a handler by id.
void CreativeTopMenu::ResetCamera(int id) {
  ShowSlider(sliders_camera, id, 0.0f);
  ChangeYoffset();
  ChangeZoffset();
  ChangeFOV();
  ChangeHandsOffset();
}

void CreativeTopMenu::ResetPlayer(int id) {
  // Slider 2 is the difficulty and returns to 7; the two power sliders return to 1.
  ShowSlider(sliders_player, id, id == 2 ? static_cast<float>(kDefaultDifficulty) : 1.0f);
  ChangeThrowPower();
  ChangeBoomPower();
  ChangeDifficulty();
}

void CreativeTopMenu::RandomBackground() {
  if (WeatherManager* weather = WeatherManager::Instance.get()) weather->RandomWeather();
}

void CreativeTopMenu::ForceGreenBackground() {
  if (WeatherManager* weather = WeatherManager::Instance.get())
    weather->CreativeAppSetGreenBackground();
}

// Takes the bonus flag from its toggle and clears multiply and scaling, both in the flags and in
// PlayerPrefs, whether bonus was switched on or off.
void CreativeTopMenu::ForseBonusMode() {
  ForceBonus = IsOn(At(toggles_modes, 0));
  ForceMultiply = ForceScale = false;
  StoreToggle(kModeKeys[0], ForceBonus);
  StoreToggle(kModeKeys[1], false);
  StoreToggle(kModeKeys[2], false);
  ResetLevel();
}

// Keeps cannon, helicopter and rocket exclusive. Switching on helicopter (4) while cannon (3) is
// on clears the cannon toggle and flag, then stores 0, 1, 0 for the three keys. Switching
// helicopter off again stores 0 for all three.
void CreativeTopMenu::SetView(int view) {
  const std::array<bool*, 6> flags = ModeFlags();
  if (IsOn(At(toggles_modes, view))) {
    for (int other : {kCannon, kHelicopter, kRocket}) {
      if (other == view) continue;
      // Silent, so that clearing another toggle does not run its handler and enter SetView again.
      if (Toggle* t = At(toggles_modes, other)) t->SetIsOnWithoutNotify(false);
      *flags[static_cast<size_t>(other)] = false;
    }
    *flags[static_cast<size_t>(view)] = true;
  } else {
    *flags[static_cast<size_t>(view)] = false;
  }
  // All three keys are written each time, so at most one of them is stored as on.
  for (int v : {kCannon, kHelicopter, kRocket}) {
    StoreToggle(kModeKeys[static_cast<size_t>(v)], v == view && *flags[static_cast<size_t>(v)]);
  }
  ResetLevel();
}

void CreativeTopMenu::SetCannonView() {
  SetView(kCannon);
}

void CreativeTopMenu::SetHelicopterView() {
  SetView(kHelicopter);
}

void CreativeTopMenu::SetRocketView() {
  SetView(kRocket);
}

// Reads the toggle after the user has changed it, so the flag and the stored value both follow
// what is shown.
void CreativeTopMenu::ForceAllBombs() {
  AllBombs = IsOn(toggles_all_bombs.get());
  StoreToggle("PlayerToggleAllBombs", AllBombs);
  ResetLevel();
}

void CreativeTopMenu::ForceUnlimBombs() {
  UnlimBombs = IsOn(toggles_unlim_bombs.get());
  StoreToggle("PlayerToggleUnlimBombs", UnlimBombs);
  ResetLevel();
}

// Hides the level's HUD and results screens. UIManager touches input only for Overlay and Loading,
// so input is stopped here separately.
void CreativeTopMenu::ResetLevel() {
  UIManager::HideUI(UIManager::id::IngameHUD, true);
  UIManager::HideUI(UIManager::id::GameResults, true);
  if (ControlManager* control = ControlManager::Instance.get()) control->StopInput();
}

// Rebuilds the cohort string from the toggles, one character per test, and reloads the game scene
// through ApplyABs. A test without a toggle is stored as '0'.
void CreativeTopMenu::ForseABs() {
  for (int i = 0; i < static_cast<int>(ABTestLogic::AB_names.size()); ++i) {
    ABTestLogic::SetupPlayerCohort(i);
    // Lengthens the string only when needed: test 16 is the seventeenth, so sixteen characters
    // grow to seventeen.
    if (static_cast<size_t>(i) >= saveValues.size())
      saveValues.resize(static_cast<size_t>(i) + 1, '0');
    saveValues[static_cast<size_t>(i)] = IsOn(At(toggles_abs, i)) ? '1' : '0';
  }
  PlayerPrefs::SetString("AB_values", saveValues);
  ApplyABs();
}

// Saves before the scene load is requested, so the choices are written out by then.
void CreativeTopMenu::ApplyABs() {
  PlayerPrefs::Save();
  SceneManager::LoadSceneAsync(kGameScene);
}

// Registers members under text names. These are separate from the C++ identifiers, so renaming a
// member does not rename its entry, and the spelling in the text, as in "ForseABs", is what a
// lookup by name has to match.
void CreativeTopMenu::Reflect(TypeInfo<CreativeTopMenu>& t) {
  t.Field("isCreativeActive", &CreativeTopMenu::isCreativeActive)
      .Field("img_buttons", &CreativeTopMenu::img_buttons)
      .Field("spr_buttons", &CreativeTopMenu::spr_buttons)
      .Field("clr_buttons", &CreativeTopMenu::clr_buttons)
      .Field("objects", &CreativeTopMenu::objects)
      .Field("obj_menu_hud", &CreativeTopMenu::obj_menu_hud)
      .Field("img_background_preset_selection", &CreativeTopMenu::img_background_preset_selection)
      .Field("img_camera_preset_selection", &CreativeTopMenu::img_camera_preset_selection)
      .Field("img_player_preset_selection", &CreativeTopMenu::img_player_preset_selection)
      .Field("sliders_background", &CreativeTopMenu::sliders_background)
      .Field("sliders_camera", &CreativeTopMenu::sliders_camera)
      .Field("sliders_player", &CreativeTopMenu::sliders_player)
      .Field("toggles_modes", &CreativeTopMenu::toggles_modes)
      .Field("toggles_all_bombs", &CreativeTopMenu::toggles_all_bombs)
      .Field("toggles_unlim_bombs", &CreativeTopMenu::toggles_unlim_bombs)
      .Field("obj_abs", &CreativeTopMenu::obj_abs)
      .Method("MenuActivation", &CreativeTopMenu::MenuActivation)
      .Method("SelectSetup", &CreativeTopMenu::SelectSetup)
      .Method("SelectBackgroundPreset", &CreativeTopMenu::SelectBackgroundPreset)
      .Method("SelectCameraPreset", &CreativeTopMenu::SelectCameraPreset)
      .Method("SelectPlayerPreset", &CreativeTopMenu::SelectPlayerPreset)
      .Method("ChangeLightPower", &CreativeTopMenu::ChangeLightPower)
      .Method("ChangeYoffset", &CreativeTopMenu::ChangeYoffset)
      .Method("ChangeZoffset", &CreativeTopMenu::ChangeZoffset)
      .Method("ChangeFOV", &CreativeTopMenu::ChangeFOV)
      .Method("ChangeHandsOffset", &CreativeTopMenu::ChangeHandsOffset)
      .Method("ChangeThrowPower", &CreativeTopMenu::ChangeThrowPower)
      .Method("ChangeBoomPower", &CreativeTopMenu::ChangeBoomPower)
      .Method("ChangeDifficulty", &CreativeTopMenu::ChangeDifficulty)
      .Method("ResetBackground", &CreativeTopMenu::ResetBackground)
      .Method("ResetCamera", &CreativeTopMenu::ResetCamera)
      .Method("ResetPlayer", &CreativeTopMenu::ResetPlayer)
      .Method("RandomBackground", &CreativeTopMenu::RandomBackground)
      .Method("ForceGreenBackground", &CreativeTopMenu::ForceGreenBackground)
      .Method("ForseBonusMode", &CreativeTopMenu::ForseBonusMode)
      .Method("SetCannonView", &CreativeTopMenu::SetCannonView)
      .Method("SetHelicopterView", &CreativeTopMenu::SetHelicopterView)
      .Method("SetRocketView", &CreativeTopMenu::SetRocketView)
      .Method("ForceAllBombs", &CreativeTopMenu::ForceAllBombs)
      .Method("ForceUnlimBombs", &CreativeTopMenu::ForceUnlimBombs)
      .Method("ResetLevel", &CreativeTopMenu::ResetLevel)
      .Method("ForseABs", &CreativeTopMenu::ForseABs)
      .Method("ApplyABs", &CreativeTopMenu::ApplyABs);
}

PT_REGISTER_COMPONENT(CreativeTopMenu, Behaviour);
