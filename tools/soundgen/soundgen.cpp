// pt_soundgen --recipes <assets/resources> --out <dir> [--espeak <path>]
// Renders every `Sounds/**/*.sound.json` that holds a "recipe" into `<dir>/<path>.wav`
// (16-bit stereo, 44100 Hz). A recipe with a mistake stops the build with its file named.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/audio/WavWriter.h"
#include "recipes.h"

namespace fs = std::filesystem;

namespace {

// Mixes in one byte at a time, so their order matters, and overflow simply wraps in unsigned
// arithmetic. The cast to uint8_t keeps a negative char from being sign-extended into the upper
// bits.
uint64_t Hash(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (char c : s)
    h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ull;
  return h;
}

bool WriteWav(const fs::path& file, const synth::Buffer& b) {
  std::vector<float> interleaved(b.frames() * 2);
  for (size_t i = 0; i < b.frames(); ++i) {
    interleaved[2 * i] = b.l[i];
    interleaved[2 * i + 1] = b.r[i];
  }
  return WriteStereoWav(file.string(), interleaved.data(), b.frames(), synth::kRate);
}

}  // namespace

int main(int argc, char** argv) {
  fs::path recipes, out;
  Tools tools;
  // Options come in pairs; the bound keeps argv[i + 1] in range, so a last option without a value
  // is passed over.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    if (key == "--recipes")
      recipes = argv[i + 1];
    else if (key == "--out")
      out = argv[i + 1];
    else if (key == "--espeak")
      tools.espeak = argv[i + 1];
  }
  if (recipes.empty() || out.empty()) {
    std::cerr << "usage: pt_soundgen --recipes DIR --out DIR [--espeak PATH]\n";
    return 2;
  }
  fs::create_directories(out);
  tools.scratch = out.string();
  const std::string ending = ".sound.json";
  int rendered = 0;
  for (const auto& entry : fs::recursive_directory_iterator(recipes / "Sounds")) {
    const std::string name = entry.path().string();
    if (!entry.is_regular_file() || !name.ends_with(ending)) continue;
    const std::string rel = fs::relative(entry.path(), recipes).string();
    // Sounds/ui/click.sound.json becomes Sounds/ui/click, which both seeds the generator and
    // places the output.
    const std::string path = rel.substr(0, rel.size() - ending.size());
    try {
      std::ifstream in(entry.path());
      const nlohmann::json doc = nlohmann::json::parse(in, nullptr, true, true);
      if (doc.contains("file")) continue;
      Params params(doc);
      const std::string kind = params.Text("recipe", "");
      // The path is mixed in so that recipes sharing a seed still draw different numbers.
      // Rendering again repeats the draws, but renaming a recipe changes them.
      synth::Rng rng(Hash(path) + static_cast<uint64_t>(params.Num("seed", 0)));
      const synth::Buffer clip = Render(kind, params, rng, tools);
      // Has to follow Render, whose reads through params mark the keys as used. The first leftover
      // key throws, so no WAV is written for that recipe.
      for (const std::string& key : params.Unused())
        throw std::runtime_error("/" + key + ": unknown key for a " + kind);
      const fs::path wav = out / (path + ".wav");
      fs::create_directories(wav.parent_path());
      if (!WriteWav(wav, clip)) throw std::runtime_error("cannot write " + wav.string());
      ++rendered;
    } catch (const std::exception& e) {
      std::cerr << name << ": " << e.what() << "\n";
      return 1;
    }
  }
  // Clips land under Sounds inside the output folder, so this name cannot be one of them; remove
  // does nothing when the file is absent.
  fs::remove(out / "voice.wav");
  std::cout << "pt_soundgen: " << rendered << " clips in " << out.string() << "\n";
  return 0;
}
