#pragma once
// The game booted as on a device of a chosen graphics interface, in English, with haptic
// pulses, opened pages and the sandbox store reset around each test.

#include <fstream>
#include <sstream>
#include <string>

#include "platform/app/SystemInfo.h"
#include "platform/device/Haptics.h"
#include "platform/device/OpenUrl.h"
#include "platform/locale/Localization.h"
#include "publisher/AnalyticsKit.h"
#include "publisher/SandboxStore.h"
#include "support/GameFixture.h"

class MenusFixture : public GameFixture {
 protected:
  MenusFixture() {
    Localization::Initialize();
    Localization::SetLanguage("en");
    Haptics::ResetCounts();
    OpenUrl::ResetRecord();
    SandboxStore::Reset();
  }
  ~MenusFixture() override {
    SystemInfo::SetGraphicsDeviceType(GraphicsDeviceType::Null);
    SandboxStore::SetActive(false);
    SandboxStore::Reset();
    Haptics::SetEnabled(false);
    Localization::SetLanguage("en");
  }

  void BootAs(GraphicsDeviceType device) {
    SystemInfo::SetGraphicsDeviceType(device);
    Boot();
  }

  // Everything the game has reported to analytics so far.
  std::string Analytics() const {
    std::ifstream in(saves.path() / AnalyticsKit::FileName);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};
