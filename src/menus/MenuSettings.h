#pragma once
// The settings screen and the graphics-quality rule. It cycles the quality (fixed at Low on
// devices without OpenGL ES 3 or Metal), switches haptics, sets both volumes and the control
// sensitivity with three sliders, picks the language from the edition's list, and opens the
// restore notice and the consent settings or privacy page. On the first launch of a capable
// device it measures the frame rate after the menu shows and lowers the quality a step a
// second while the game runs below 50 frames per second.

#include <string>
#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class DataSettings;
class Dropdown;
class Slider;
class Text;
template <typename T>
class TypeInfo;

class MenuSettings : public Behaviour {
 public:
  static inline Ref<MenuSettings> Instance;

  // Language codes of the standard list and of the Chinese-market list, by entry.
  static constexpr const char* Languages[] = {"en", "fr", "de", "it", "es",    "pt",
                                              "ru", "id", "ja", "ko", "zh-CN", "zh-TW"};
  static constexpr const char* LanguagesChina[] = {"zh-CN", "zh-TW", "en"};

  Ref<Text> text_quality;
  Ref<Text> text_haptic;
  // 0 sound volume, 1 ambient volume, 2 sensitivity: collected when created.
  std::vector<Ref<Slider>> sliders;
  std::vector<Ref<Text>> text_sliders;
  // 0 High quality and haptics on, 1 Normal and haptics off, 2 Low.
  std::vector<Color> colors;
  Ref<Dropdown> dropdown_language;
  Ref<Dropdown> dropdown_language_ch;
  // The publisher's privacy page, opened when consent rules do not apply.
  std::string privacy_url;
  int dropdownValue = 0;
  std::string lang_code;
  bool isCheckFPS = false;
  int m_frameCounter = 0;
  float m_timeCounter = 0.0f;
  float m_lastFramerate = 0.0f;
  float m_refreshTime = 0.5f;

  void Awake() override;
  void Update() override;
  void Show();
  void UpdateSettings();
  void CheckFPS();
  void SelectQuality();
  void SelectVibration();
  void UpdateSnd();
  void UpdateAmb();
  void UpdateSens();
  void UpdateLanguage();
  void SelectRestore();
  void SelectGDPR();
  void SelectClose();

  // OpenGL ES 3 or Metal: every quality may be chosen; on anything else it is fixed at Low.
  static bool IsCapableDevice();
  // The entry of `code` in the edition's list: an exact match, else the list's first entry.
  static int LanguageEntry(const std::string& code, bool china);
  // The code of `entry`; outside the list, "en" (the Chinese-market list: "zh-CN").
  static std::string LanguageCode(int entry, bool china);
  // A slider's value as its label shows it: two decimals.
  static std::string FormatValue(float value);

  static void Reflect(TypeInfo<MenuSettings>& t);

 private:
  Dropdown* LanguageList() const;
  void SetSliderLabel(size_t index, float value);
  float SliderValue(size_t index) const;
  // Slider `index` into the stored setting and its label; false without a settings store.
  bool StoreSlider(size_t index, float DataSettings::*setting);
};
