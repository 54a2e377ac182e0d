// pushtopia-shots: boots the game offscreen and writes a picture of every screen in every
// language asked for: OUT/<screen>_<lang>.png. Each screen is shown alone over the menu (or,
// for the screens of a level, over a level in play) through the screen switcher and its own
// show method where it has one, and taken once its animation has settled. A screen that
// cannot be shown is logged and skipped; the others are still taken.

#include <stb/stb_image_write.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "ToolEngine.h"
#include "core/CoreManager.h"
#include "core/UIAnimation.h"
#include "core/UIManager.h"
#include "economy/GameResults.h"
#include "level/HelpLogic.h"
#include "menus/MainMenu.h"
#include "menus/MenuSettings.h"
#include "menus/ShopMoreCurrency.h"
#include "platform/app/Backend.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneManager.h"
#include "platform/base/Debug.h"
#include "platform/base/Screen.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/locale/Localization.h"
#include "platform/render/ScreenCapture.h"
#include "platform/scene/PlayerLoop.h"
#include "platform/scene/Random.h"
#include "platform/scene/Time.h"
#include "platform/storage/DataDirectory.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/Dropdown.h"
#include "publisher/SandboxStore.h"
#include "rooms/RoomManager.h"
#include "save/DataSettings.h"

#ifndef PT_ASSET_DIR_DEFAULT
#define PT_ASSET_DIR_DEFAULT "assets"
#endif

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Show animations last 0.25–0.35 s; panels inside a screen may follow: a second settles all.
constexpr int kSettleFrames = 60;

// The screens' names in the switcher's order (UIManager::id).
const char* const kScreens[UIManager::kScreenCount] = {
    "MenuMain",    "GameHUD",      "GameCurrencyUI",   "SkinsManager", "IngameHUD",
    "Room",        "SkinsUnlockd", "RoomUnlocked",     "RewardGift",   "RewardCountry",
    "GameResults", "Settings",     "RestoreResult",    "Loading",      "Help",
    "ShopMenu",    "ShopOffer",    "ShopMoreCurrency", "Overlay"};

// Screens a player sees over a level rather than over the menu.
bool OverLevel(UIManager::id screen) {
  return screen == UIManager::id::IngameHUD || screen == UIManager::id::GameResults ||
         screen == UIManager::id::Help;
}

std::unique_ptr<Backend> g_backend;

void Frame() {
  g_backend->PollEvents();
  g_backend->DrawableSize(Screen::width, Screen::height);
  const float delta = g_backend->FrameDelta();
  Time::realtimeSinceStartup = static_cast<float>(g_backend->Now());
  Input::Update(delta);
  PlayerLoop::Frame(delta);
}

void Frames(int n) {
  for (int i = 0; i < n; ++i) {
    Frame();
    g_backend->Present();
  }
}

std::vector<std::string> SplitList(const std::string& list) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= list.size()) {
    const size_t end = std::min(list.find(',', start), list.size());
    if (end > start) out.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// The screen's own show method, where it has one: it fills the screen as the game would
// before showing it (the results count a level, the room list opens its labels).
void CallOwnShow(UIManager::id screen) {
  switch (screen) {
    case UIManager::id::MenuMain:
      if (MainMenu::Instance) MainMenu::Instance->ShowMenu();
      break;
    case UIManager::id::Room:
      if (RoomManager::Instance) RoomManager::Instance->ShowRoomSelection();
      break;
    case UIManager::id::GameResults:
      if (GameResults::Instance) GameResults::Instance->ShowResults(true);
      break;
    case UIManager::id::ShopMoreCurrency:
      if (ShopMoreCurrency::Instance) ShopMoreCurrency::Instance->ShowMoreGems(250);
      break;
    case UIManager::id::Help:
      if (HelpLogic::Instance) HelpLogic::Instance->ShowHelp();
      break;
    default:
      break;
  }
}

void HideAll() {
  for (int i = 0; i < UIManager::kScreenCount; ++i)
    UIManager::HideUI(static_cast<UIManager::id>(i), true);
}

// The screen shrunk by a whole factor (each pixel the mean of a square of them), as a PNG.
bool WriteShrunk(const std::string& file, int factor) {
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  if (!ScreenCapture::ReadPixels(rgba, width, height)) return false;
  const int w = width / factor, h = height / factor;
  std::vector<uint8_t> small(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int dy = 0; dy < factor; ++dy) {
          for (int dx = 0; dx < factor; ++dx)
            sum += rgba[(static_cast<size_t>(y * factor + dy) * static_cast<size_t>(width) +
                         static_cast<size_t>(x * factor + dx)) *
                            4 +
                        static_cast<size_t>(c)];
        }
        small[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 +
              static_cast<size_t>(c)] = static_cast<uint8_t>(sum / (factor * factor));
      }
    }
  }
  return stbi_write_png(file.c_str(), w, h, 4, small.data(), w * 4) != 0;
}

// Shows one screen alone, lets it settle and writes it, shrunk by `shrink`. False (with a
// warning) when it cannot. The interface's draw calls in the frame taken go to `draws`.
bool Shoot(UIManager::id screen, const std::string& file, int shrink, int& draws) {
  const auto index = static_cast<size_t>(screen);
  UIAnimation* anim = index < UIManager::uiAnim.size() ? UIManager::uiAnim[index].get() : nullptr;
  if (anim == nullptr) {
    Debug::LogWarning("pushtopia-shots: screen ", kScreens[index], " is not in the scene; skipped");
    return false;
  }
  HideAll();
  UIManager::ShowUI(screen);
  CallOwnShow(screen);
  Frames(kSettleFrames);
  const auto* group = anim->GetComponent<CanvasGroup>();
  if (group != nullptr && group->alpha < 0.5f) {
    Debug::LogWarning("pushtopia-shots: screen ", kScreens[index], " did not show (its alpha is ",
                      group->alpha, "); skipped");
    return false;
  }
  // The last frame is drawn again and read before it is presented.
  Frame();
  const bool written =
      shrink > 1 ? WriteShrunk(file, shrink) : ScreenCapture::CaptureScreenshot(file);
  draws = CanvasRenderer::stats().drawCalls;
  g_backend->Present();
  if (!written) Debug::LogWarning("pushtopia-shots: ", file, " was not written; skipped");
  return written;
}

bool SetLanguage(const std::string& code) {
  if (!Localization::SetLanguage(code)) return false;
  // The settings keep the language too: a screen that re-applies them must not undo it.
  if (DataSettings* settings = DataSettings::data.get()) settings->lang = code;
  // As a player picks it: the settings' list shows it and their labels are worded in it.
  MenuSettings* menu = MenuSettings::Instance.get();
  if (menu != nullptr && menu->dropdown_language) {
    menu->dropdown_language->SetValueWithoutNotify(MenuSettings::LanguageEntry(code, false));
    menu->UpdateLanguage();
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Writes a picture of every Pushtopia screen in every language", "pushtopia-shots"};
  std::string out = "shots";
  std::string langs = "en";
  std::string screens = "all";
  std::string assets = PT_ASSET_DIR_DEFAULT;
  std::string dataDir;
  uint32_t seed = 1;
  int width = 540, height = 960, shrink = 1;
  std::string store;
  cli.add_option("--out", out, "Folder the pictures are written to");
  cli.add_option("--lang", langs, "Language codes, comma-separated (en,ja,ru)");
  cli.add_option("--screens", screens, "\"all\" or screen names, comma-separated");
  cli.add_option("--assets", assets, "The game's assets folder");
  cli.add_option("--data-dir", dataDir, "Saves (default: a fresh temporary folder)");
  cli.add_option("--seed", seed, "Seed of the random generator");
  cli.add_option("--width", width, "Drawn width in pixels")->check(CLI::Range(64, 4096));
  cli.add_option("--height", height, "Drawn height in pixels")->check(CLI::Range(64, 4096));
  cli.add_option("--shrink", shrink, "Write pictures this many times smaller (a whole factor)")
      ->check(CLI::Range(1, 8));
  cli.add_option("--store", store, "The store behind prices: sandbox")
      ->check(CLI::IsMember({"sandbox"}));
  CLI11_PARSE(cli, argc, argv);

  std::vector<UIManager::id> wanted;
  for (const std::string& name :
       screens == "all" ? std::vector<std::string>(std::begin(kScreens), std::end(kScreens))
                        : SplitList(screens)) {
    const auto* found = std::find(std::begin(kScreens), std::end(kScreens), name);
    if (found == std::end(kScreens)) {
      Debug::LogError("pushtopia-shots: no screen named \"", name, "\"");
      return 2;
    }
    wanted.push_back(static_cast<UIManager::id>(found - std::begin(kScreens)));
  }
  std::error_code error;
  std::filesystem::create_directories(out, error);
  if (error) {
    Debug::LogError("pushtopia-shots: cannot make ", out, ": ", error.message());
    return 2;
  }

  const bool ownData = dataDir.empty();
  if (ownData) dataDir = ToolDataDirectory("pushtopia-shots");
  StartToolEngine(assets, dataDir, seed);
  if (store == "sandbox") SandboxStore::SetActive(true);
  g_backend = CreateOffscreenBackend(width, height, kFrame);
  if (g_backend == nullptr) {
    Debug::LogError("pushtopia-shots: no offscreen GL target");
    return 1;
  }
  SystemInfo::SetGraphicsDeviceType(g_backend->graphicsDeviceType());

  int written = 0, skipped = 0;
  if (SceneManager::LoadBuildList() && SceneManager::LoadScene(0)) {
    // The preloader, the game scene, the rooms and the menu.
    for (int i = 0; i < 600 && !CoreManager::Instance; ++i)
      Frames(1);
    Frames(180);
  }
  if (!CoreManager::Instance || UIManager::uiAnim.empty()) {
    Debug::LogError("pushtopia-shots: the game scene did not start");
    return 1;
  }

  // Menu screens first, then a level starts once for the rest.
  for (const bool level : {false, true}) {
    bool any = false;
    for (UIManager::id screen : wanted)
      any = any || OverLevel(screen) == level;
    if (!any) continue;
    if (level) {
      HideAll();
      CoreManager::Instance->PrepareLevel();
      // The level has begun once its hint shows; the hint goes so it is not over other screens.
      for (int i = 0; i < 600 && !(HelpLogic::Instance && HelpLogic::Instance->isHelp); ++i)
        Frames(1);
      Frames(60);
      if (HelpLogic::Instance) HelpLogic::Instance->HideHelp();
    }
    for (const std::string& lang : SplitList(langs)) {
      if (!SetLanguage(lang)) {
        skipped += 1;
        continue;
      }
      for (UIManager::id screen : wanted) {
        if (OverLevel(screen) != level) continue;
        const std::string name = kScreens[static_cast<size_t>(screen)];
        const std::string file =
            (std::filesystem::path(out) / (name + "_" + lang + ".png")).string();
        int draws = 0;
        if (Shoot(screen, file, shrink, draws)) {
          written += 1;
          std::printf("%s  (interface: %d draws)\n", file.c_str(), draws);
        } else {
          skipped += 1;
        }
      }
    }
  }
  std::printf("%d written, %d skipped\n", written, skipped);

  SceneManager::Shutdown();
  Resources::UnloadAll();
  g_backend.reset();
  if (ownData) std::filesystem::remove_all(dataDir);
  return written > 0 ? 0 : 1;
}
