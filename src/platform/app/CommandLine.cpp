#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/app/AppOptions.h"
#include "platform/app/SystemInfo.h"

#ifndef PT_CREATIVE_BUILD
#define PT_CREATIVE_BUILD 0
#endif

namespace {

// "WxH" with both sides from 16 to 8192.
bool ParseSize(const std::string& text, int& width, int& height) {
  int w = 0, h = 0;
  char x = 0, extra = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || x != 'x') return false;
  if (w < 16 || h < 16 || w > 8192 || h > 8192) return false;
  width = w;
  height = h;
  return true;
}

}  // namespace

std::optional<int> ParseCommandLine(int argc, const char* const* argv, AppOptions& out) {
  CLI::App cli{"Pushtopia: a 3D coin-pusher game", "pushtopia"};
  std::string logLevel = Debug::LevelName(out.logLevel);
  uint32_t seed = 0;
  std::string window;

  cli.add_flag("--headless", out.headless, "Run without a window or sound (fixed frame time)");
  cli.add_option("--frames", out.frames, "Stop after N frames")->check(CLI::NonNegativeNumber);
  cli.add_option("--frame-time", out.frameTime, "Seconds per frame when headless")
      ->check(CLI::Range(0.001f, 1.0f));
  cli.add_option("--data-dir", out.dataDir, "Where saves and preferences live");
  cli.add_option("--assets", out.assetDir, "The game's assets folder");
  auto* seedOption = cli.add_option("--seed", seed, "Seed of the random generator");
  cli.add_flag("--offline", out.offline, "Send nothing over the network");
  cli.add_flag("--online", out.online, "Allow the network in a headless or offscreen run");
  cli.add_option("--log-level", logLevel, "debug, info, warning, error or none")
      ->check(CLI::IsMember({"debug", "info", "warning", "error", "none"}));
  cli.add_option("--script", out.script, "Replay the recorded input of a JSON file");
  cli.add_option("--store", out.store, "The store behind purchases and videos: sandbox")
      ->check(CLI::IsMember({"sandbox"}));
  cli.add_flag("--offscreen", out.offscreen, "Draw frames with no display (implies --headless)");
  cli.add_option("--window", window, "Window (or offscreen) size in pixels, WxH")
      ->check([](const std::string& text) {
        int w = 0, h = 0;
        return ParseSize(text, w, h) ? std::string() : "expected WxH, 16 to 8192 each";
      });
  cli.add_option("--screenshot", out.screenshot, "Write a PNG after the last frame");
  out.creative = out.creative || PT_CREATIVE_BUILD;
  cli.add_flag("--creative", out.creative, "Run the footage build's tuning menu");
  std::vector<std::string> every;
  cli.add_option("--screenshot-every", every, "Write a numbered PNG every K frames into DIR")
      ->expected(2)
      ->type_name("K DIR");
  cli.add_option("--gfx-api", out.gfxApi, "Report this graphics interface instead")
      ->check([](const std::string& text) {
        return SystemInfo::ParseGraphicsDevice(text)
                   ? std::string()
                   : "expected Null, OpenGLES2, OpenGLES3, Metal, Vulkan or OpenGLCore";
      });

  // A later value wins, so wrappers can put defaults first and the player's options after.
  for (CLI::Option* option : cli.get_options()) {
    option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  }
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  if (seedOption->count() > 0) out.seed = seed;
  if (every.size() == 2) {
    char* end = nullptr;
    const long k = std::strtol(every[0].c_str(), &end, 10);
    if (end == every[0].c_str() || *end != '\0' || k < 1 || k > 100000) {
      std::fprintf(stderr, "--screenshot-every: K must be a whole number from 1 to 100000\n");
      return 2;
    }
    out.screenshotEvery = static_cast<int>(k);
    out.screenshotDir = every[1];
  }
  if (!window.empty()) ParseSize(window, out.windowWidth, out.windowHeight);
  if (out.offscreen) out.headless = true;
  Debug::ParseLevel(logLevel, out.logLevel);
  return std::nullopt;
}

bool IsOnlineRun(const AppOptions& options, bool headless) {
  return !options.offline && (!headless || options.online);
}
