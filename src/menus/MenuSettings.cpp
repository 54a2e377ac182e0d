/*
 * Connects the settings screen with the saved settings and applies them to graphics, sound,
 * haptics and language. The handlers change one value in DataSettings, and UpdateSettings then
 * pushes the whole set to the systems and redraws the labels; the sliders take a shorter path
 * through StoreSlider. Awake collects the controls, picks a starting quality on the first launch
 * and ends by applying everything once. While isCheckFPS is set, Update measures the frame rate
 * and CheckFPS adjusts the quality from it. The data may be absent, so each method that uses it
 * tests the pointer first.
 */
#include "menus/MenuSettings.h"

#include <cstdio>
#include <iterator>

#include "core/SessionData.h"
#include "core/UIManager.h"
#include "menus/MainMenu.h"
#include "menus/QualityRule.h"
#include "menus/RestorePurchasesLogic.h"
#include "menus/ScreenKit.h"
#include "platform/app/SystemInfo.h"
#include "platform/base/Debug.h"
#include "platform/device/Haptics.h"
#include "platform/device/OpenUrl.h"
#include "platform/locale/Localization.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Shader.h"
#include "platform/scene/Time.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "publisher/PublisherSdk.h"
#include "rooms/RoomManager.h"
#include "save/DataSettings.h"
#include "sound/AmbientManager.h"
#include "sound/AudioManager.h"
#include "view/CameraManager.h"

namespace {

// Indexed by the saved quality, so the order must stay 0 for high, 1 for normal and 2 for low.
constexpr const char* kQualityTerms[] = {"QualityHigh", "QualityNormal", "QualityLow"};

void RefreshVolumes() {
  if (AudioManager* audio = AudioManager::Instance.get()) audio->RefreshVolume();
  if (AmbientManager* ambient = AmbientManager::Instance.get()) ambient->RefreshVolume();
}

}  // namespace

// Splits devices into two classes. The answer decides the shader keyword, the starting quality,
// the quality level in use and which choices SelectQuality steps through.
bool MenuSettings::IsCapableDevice() {
  const GraphicsDeviceType type = SystemInfo::graphicsDeviceType();
  return type == GraphicsDeviceType::OpenGLES3 || type == GraphicsDeviceType::Metal;
}

int MenuSettings::LanguageEntry(const std::string& code, bool china) {
  // A generic lambda because the two language lists are separate arrays that may differ in length.
  // An unknown code falls back to entry 0.
  const auto find = [&code](const auto& list) {
    for (size_t i = 0; i < std::size(list); ++i) {
      if (code == list[i]) return static_cast<int>(i);
    }
    return 0;
  };
  return china ? find(LanguagesChina) : find(Languages);
}

std::string MenuSettings::LanguageCode(int entry, bool china) {
  // The reverse of LanguageEntry. The sign is tested before the cast, since -1 as size_t would be
  // a huge index; an entry outside the list gives zh-CN or en.
  const auto pick = [entry](const auto& list, const char* fallback) {
    return entry >= 0 && static_cast<size_t>(entry) < std::size(list) ? list[entry] : fallback;
  };
  return china ? pick(LanguagesChina, "zh-CN") : pick(Languages, "en");
}

std::string MenuSettings::FormatValue(float value) {
  char text[32];
  // Two decimals, so 0.5 reads 0.50. snprintf cuts a longer number at the buffer's end instead of
  // writing past it.
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
  return text;
}

void MenuSettings::Awake() {
  Instance = this;
  // The two lists are paired by index, and a slider without a label still adds an empty entry so
  // that the pairs stay aligned. The order in which the sliders are found must be sound, ambient,
  // sensitivity, because the handlers and UpdateSettings address them as 0, 1 and 2.
  sliders.clear();
  text_sliders.clear();
  for (Slider* slider : GetComponentsInChildren<Slider>(true)) {
    sliders.emplace_back(slider);
    text_sliders.emplace_back(slider->GetComponentInChildren<Text>(true));
  }

  const bool capable = IsCapableDevice();
  if (capable) {
    Shader::EnableKeyword("ES3_SUPPORT");
  } else {
    Shader::DisableKeyword("ES3_SUPPORT");
  }
  DataSettings* settings = DataSettings::data.get();
  // Only the first launch picks a quality from the device and, on a capable one, arms the frame
  // rate check. On later launches the saved choice stands.
  if (settings != nullptr && SessionData::data && SessionData::data->first_launch) {
    settings->quality = StartQuality(capable);
    isCheckFPS = capable;
  }
  RefreshVolumes();

  const bool china = PublisherSdk::IsChinaApp();
  dropdownValue = LanguageEntry(Localization::currentLanguage(), china);
  if (Dropdown* standard = dropdown_language.get()) standard->gameObject()->SetActive(!china);
  if (Dropdown* chinese = dropdown_language_ch.get()) chinese->gameObject()->SetActive(china);
  // Must come before UpdateLanguage, which reads the entry back from this list. Setting it
  // silently avoids a change event during start-up; the explicit call below does that work once.
  if (Dropdown* list = LanguageList()) list->SetValueWithoutNotify(dropdownValue);
  UpdateLanguage();
}

void MenuSettings::Update() {
  if (!isCheckFPS) return;
  // Counts frames until m_refreshTime has passed, and the next frame turns the count into a rate:
  // 30 frames in 0.5 seconds give 60. That frame itself isn't counted. m_refreshTime has to be
  // above zero so that time has been gathered before the division.
  if (m_timeCounter < m_refreshTime) {
    ++m_frameCounter;
    // Unscaled time keeps the rate true when the game is paused or slowed through the time scale.
    m_timeCounter += Time::unscaledDeltaTime;
    return;
  }
  m_lastFramerate = static_cast<float>(m_frameCounter) / m_timeCounter;
  m_frameCounter = 0;
  m_timeCounter = 0.0f;
}

void MenuSettings::Show() {
  UIManager::ShowUI(UIManager::id::Settings);
}

void MenuSettings::UpdateSettings() {
  DataSettings* settings = DataSettings::data.get();
  if (settings == nullptr) return;
  // A damaged or edited save may hold anything; the rule below needs 0, 1 or 2.
  if (settings->quality < 0 || settings->quality > kQualityLow) {
    Debug::LogWarning("MenuSettings: quality ", settings->quality, " is not 0, 1 or 2; using Low");
    settings->quality = kQualityLow;
  }

  Text* quality = text_quality.get();
  const bool capable = IsCapableDevice();
  // A device below the capable class is labelled Low whatever is saved; the saved value itself
  // isn't changed by that.
  if (quality != nullptr)
    quality->text = Localization::Get(kQualityTerms[capable ? settings->quality : kQualityLow]);
  if (!capable) {
    if (CameraManager* camera = CameraManager::Instance.get()) camera->SetDistance(220.0f);
  }
  // Needs the range check above, as does the lookup in kQualityTerms.
  QualitySettings::SetQualityLevel(QualityLevelFor(settings->quality, capable), true);
  // White stands in when the colour list is shorter than expected.
  const auto colour = [this](size_t entry) {
    return entry < colors.size() ? colors[entry] : Color{1.0f, 1.0f, 1.0f, 1.0f};
  };
  if (quality != nullptr) quality->color = colour(static_cast<size_t>(settings->quality));
  if (RoomManager* rooms = RoomManager::Instance.get()) rooms->RefreshRoomReflection();

  if (Text* haptic = text_haptic.get()) {
    haptic->text = Localization::Get(settings->haptic ? "On" : "Off");
    // On and off share the first two colours of the quality list.
    haptic->color = colour(settings->haptic ? 0 : 1);
  }
  Haptics::SetEnabled(settings->haptic);
  RefreshVolumes();

  // Same order as the slider indexes used by UpdateSnd, UpdateAmb and UpdateSens. The sliders are
  // moved without notice, so that showing a saved value isn't taken for the player changing it.
  const float values[] = {settings->volume_sound, settings->volume_ambient, settings->sensitivity};
  for (size_t i = 0; i < std::size(values); ++i) {
    if (i < sliders.size() && sliders[i]) sliders[i]->SetValueWithoutNotify(values[i]);
    SetSliderLabel(i, values[i]);
  }
}

// One step of the automatic quality search. StepFpsCheck takes the current quality and the last
// measured rate and returns the quality to keep and whether to look again. If so, the settings are
// applied and the check repeats after a second, which lets the next rate be measured under them.
// Clearing isCheckFPS ends the search and also stops the counting in Update. On Metal the search
// doesn't run at all.
void MenuSettings::CheckFPS() {
  if (!isCheckFPS || SystemInfo::graphicsDeviceType() == GraphicsDeviceType::Metal) return;
  DataSettings* settings = DataSettings::data.get();
  if (settings == nullptr) return;
  const FpsCheckStep step = StepFpsCheck(settings->quality, m_lastFramerate);
  settings->quality = step.quality;
  isCheckFPS = step.checkAgain;
  if (!step.checkAgain) return;
  UpdateSettings();
  Invoke("CheckFPS", 1.0f);
}

void MenuSettings::SelectQuality() {
  PlayInterface(InterfaceSound::select);
  DataSettings* settings = DataSettings::data.get();
  if (settings == nullptr) return;
  // Takes the device class too, so the next choice can depend on what the device supports.
  settings->quality = NextQuality(settings->quality, IsCapableDevice());
  UpdateSettings();
}

void MenuSettings::SelectVibration() {
  PlayInterface(InterfaceSound::select);
  DataSettings* settings = DataSettings::data.get();
  if (settings == nullptr) return;
  settings->haptic = !settings->haptic;
  if (settings->haptic) {
    // The pulse shows what was switched on, so the switch goes first.
    Haptics::SetEnabled(true);
    Haptics::Play(HapticType::Success);
  }
  // Also carries out switching off: Haptics::SetEnabled(false) is reached only through this call.
  UpdateSettings();
}

// A missing index or a destroyed slider reads as 0.
float MenuSettings::SliderValue(size_t index) const {
  const Slider* slider = index < sliders.size() ? sliders[index].get() : nullptr;
  return slider != nullptr ? slider->value.get() : 0.0f;
}

void MenuSettings::SetSliderLabel(size_t index, float value) {
  if (index >= text_sliders.size()) return;
  if (Text* label = text_sliders[index].get()) label->text = FormatValue(value);
}

// Shared by the three slider handlers; the member pointer names the field to write. It copies the
// slider to the settings and refreshes the number beside it. False means that there are no
// settings to write to, and the volume handlers then skip their refresh.
bool MenuSettings::StoreSlider(size_t index, float DataSettings::*setting) {
  DataSettings* settings = DataSettings::data.get();
  if (settings == nullptr) return false;
  settings->*setting = SliderValue(index);
  SetSliderLabel(index, settings->*setting);
  return true;
}

void MenuSettings::UpdateSnd() {
  if (StoreSlider(0, &DataSettings::volume_sound) && AudioManager::Instance)
    AudioManager::Instance->RefreshVolume();
}

void MenuSettings::UpdateAmb() {
  if (StoreSlider(1, &DataSettings::volume_ambient) && AmbientManager::Instance)
    AmbientManager::Instance->RefreshVolume();
}

// Sensitivity needs no refresh: the touch controls read it when they size their area.
void MenuSettings::UpdateSens() {
  StoreSlider(2, &DataSettings::sensitivity);
}

// Each edition has its own list, and Awake activates only the matching one, so reads and writes
// have to go through this choice.
Dropdown* MenuSettings::LanguageList() const {
  return PublisherSdk::IsChinaApp() ? dropdown_language_ch.get() : dropdown_language.get();
}

void MenuSettings::UpdateLanguage() {
  const Dropdown* list = LanguageList();
  // Without a list on the screen, the entry that Awake derived from the current language is used.
  const int entry = list != nullptr ? list->value.get() : dropdownValue;
  lang_code = LanguageCode(entry, PublisherSdk::IsChinaApp());
  // The language is set before UpdateSettings because that call looks up the quality and haptic
  // labels anew; the other way round they would stay in the old language.
  Localization::SetLanguage(lang_code);
  UpdateSettings();
}

void MenuSettings::SelectRestore() {
  if (RestorePurchasesLogic* restore = RestorePurchasesLogic::Instance.get())
    restore->RestorePurcahses();
}

void MenuSettings::SelectGDPR() {
  PlayInterface(InterfaceSound::select);
  // The answer may come after this screen is gone, so the callback holds a Ref and not the bare
  // pointer, and does nothing when it turns out empty.
  Ref<MenuSettings> self = this;
  PublisherSdk::RequestGdprApplicability([self](bool applies) {
    MenuSettings* menu = self.get();
    if (menu == nullptr) return;
    // Where the rules apply the publisher's consent screen opens, elsewhere the privacy page does.
    if (applies) {
      PublisherSdk::ShowGDPRSettings();
    } else {
      OpenUrl::Open(menu->privacy_url);
    }
  });
}

void MenuSettings::SelectClose() {
  PlayInterface(InterfaceSound::close);
  UIManager::HideUI(UIManager::id::Settings);
  // ShowMenu brings back the menu, the room line and the currency that MainMenu::SelectSettings
  // hid.
  if (MainMenu* menu = MainMenu::Instance.get()) menu->ShowMenu();
}

void MenuSettings::Reflect(TypeInfo<MenuSettings>& t) {
  // CheckFPS is also passed to Invoke as a string, so its name here and in that call have to
  // change together.
  t.Field("text_quality", &MenuSettings::text_quality)
      .Field("text_haptic", &MenuSettings::text_haptic)
      .Field("colors", &MenuSettings::colors)
      .Field("dropdown_language", &MenuSettings::dropdown_language)
      .Field("dropdown_language_ch", &MenuSettings::dropdown_language_ch)
      .Field("privacy_url", &MenuSettings::privacy_url)
      .Field("m_refreshTime", &MenuSettings::m_refreshTime)
      .Method("Show", &MenuSettings::Show)
      .Method("UpdateSettings", &MenuSettings::UpdateSettings)
      .Method("CheckFPS", &MenuSettings::CheckFPS)
      .Method("SelectQuality", &MenuSettings::SelectQuality)
      .Method("SelectVibration", &MenuSettings::SelectVibration)
      .Method("UpdateSnd", &MenuSettings::UpdateSnd)
      .Method("UpdateAmb", &MenuSettings::UpdateAmb)
      .Method("UpdateSens", &MenuSettings::UpdateSens)
      .Method("UpdateLanguage", &MenuSettings::UpdateLanguage)
      .Method("SelectRestore", &MenuSettings::SelectRestore)
      .Method("SelectGDPR", &MenuSettings::SelectGDPR)
      .Method("SelectClose", &MenuSettings::SelectClose);
}

PT_REGISTER_COMPONENT(MenuSettings, Behaviour);
