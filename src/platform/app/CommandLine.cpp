/*
 * Turns the arguments into AppOptions with CLI11 in three stages: options are registered, the line
 * is parsed, and values that need more work are then moved into place. Most options write straight
 * into the caller's struct during parsing, so defaults already there survive when an option is
 * absent. Seed, helpers, window size, log level and the picture interval pass through locals
 * first. IsOnlineRun is asked later, once it is known whether the run really has a window.
 */
#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/AppOptions.h"
#include "platform/app/SystemInfo.h"

#ifndef PT_CREATIVE_BUILD
#define PT_CREATIVE_BUILD 0
#endif

namespace {

// A whole decimal number from `low` to `high`, nothing before or after it.
bool ParseWhole(std::string_view text, int low, int high, int& out) {
  int value = 0;
  // from_chars skips no spaces and takes no plus sign, and it reports overflow as an error. "12x"
  // stops at the x and is refused by the end test. On failure out keeps its old value.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
    return false;
  out = value;
  return true;
}

// "WxH" with both sides from 16 to 8192.
bool ParseSize(const std::string& text, int& width, int& height) {
  // Splits at the first x: "540x960" gives 540 and 960, while "540x960x2" fails because "960x2" is
  // not a whole number. Neither side is stored unless both are valid.
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  int w = 0, h = 0;
  const std::string_view all(text);
  if (!ParseWhole(all.substr(0, x), 16, 8192, w) || !ParseWhole(all.substr(x + 1), 16, 8192, h))
    return false;
  width = w;
  height = h;
  return true;
}

// A frame length that time can advance by: finite, from 1 ms to 1 s (NaN compares false with
// every bound, so it is named here).
std::string CheckFrameTime(const std::string& text) {
  const char* start = text.c_str();
  char* end = nullptr;
  const float seconds = std::strtof(start, &end);
  // An end equal to the start means no number was found; a leftover character catches input such
  // as "0.02s". The empty string returned below is how a CLI11 check accepts a value.
  if (end == start || *end != '\0' || !std::isfinite(seconds) || seconds < 0.001f || seconds > 1.0f)
    return "expected seconds from 0.001 to 1";
  return std::string();
}

}  // namespace

std::optional<int> ParseCommandLine(int argc, const char* const* argv, AppOptions& out) {
  CLI::App cli{"Pushtopia: a 3D coin-pusher game", "pushtopia"};
  // Starts from the present level, so the conversion at the end gives the same level back when the
  // option is absent.
  std::string logLevel = Debug::LevelName(out.logLevel);
  uint32_t seed = 0;
  std::string window;

  cli.add_flag("--headless", out.headless, "Run without a window or sound (fixed frame time)");
  cli.add_option("--frames", out.frames, "Stop after N frames")->check([](const std::string& text) {
    int frames = 0;
    // Zero and negatives are refused, so the unlimited -1 comes only from leaving the option out.
    return ParseWhole(text, 1, std::numeric_limits<int>::max(), frames)
               ? std::string()
               : "expected a whole number of frames from 1";
  });
  cli.add_option("--frame-time", out.frameTime, "Seconds per frame when headless")
      ->check(CheckFrameTime);
  cli.add_option("--data-dir", out.dataDir, "Where saves and preferences live");
  cli.add_option("--assets", out.assetDir, "The game's assets folder");
  auto* seedOption = cli.add_option("--seed", seed, "Seed of the random generator");
  // A plain int cannot tell an explicit 0, meaning no helper threads, from an absent option; the
  // count checked after parsing does.
  int helpers = 0;
  auto* helpersOption =
      cli.add_option("--physics-helpers", helpers, "Threads that may help the physics step (0-8)")
          ->check(CLI::Range(0, 8));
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
  // Applied before parsing, so the build's default stands when the flag is not given.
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
    // With "--frames 100 --frames 5" the run stops after 5 frames instead of being refused.
    option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  }
  // CLI11 throws for --help as well as for mistakes. Its exit() prints the fitting text and
  // returns 0 for help, which is how the two are told apart.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 has an exit code per kind of mistake; the game has one for them all.
    return cli.exit(e) == 0 ? kExitOk : kExitBadCommandLine;
  }
  if (seedOption->count() > 0) out.seed = seed;
  if (helpersOption->count() > 0) out.physicsHelpers = helpers;
  if (every.size() == 2) {
    // Checked by hand because a check on the option would be run on the folder name as well as on
    // K.
    if (!ParseWhole(every[0], 1, 100000, out.screenshotEvery)) {
      std::fprintf(stderr, "--screenshot-every: K must be a whole number from 1 to 100000\n");
      return kExitBadCommandLine;
    }
    out.screenshotDir = every[1];
  }
  // The check during parsing has already accepted this text, so the result is not tested. An empty
  // string means the option was absent and the default size stays.
  if (!window.empty()) ParseSize(window, out.windowWidth, out.windowHeight);
  // Keeps CreateBackend from trying to open a window first.
  if (out.offscreen) out.headless = true;
  Debug::ParseLevel(logLevel, out.logLevel);
  return std::nullopt;
}

bool IsOnlineRun(const AppOptions& options, bool headless) {
  // --offline wins if both flags are given, and --online makes no difference to a run with a
  // window.
  return !options.offline && (!headless || options.online);
}
