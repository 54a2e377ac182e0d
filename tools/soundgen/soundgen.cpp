// pt_soundgen --recipes <assets/resources> --out <dir> [--espeak <path>]
// Renders every `Sounds/**/*.sound.json` that holds a "recipe" into `<dir>/<path>.wav`
// (16-bit stereo, 44100 Hz). A recipe with a mistake stops the build with its file named.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "recipes.h"

namespace fs = std::filesystem;

namespace {

uint64_t Hash(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (char c : s)
    h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ull;
  return h;
}

bool WriteWav(const fs::path& file, const synth::Buffer& b) {
  std::ofstream out(file, std::ios::binary);
  auto le = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
      out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  const uint32_t data = static_cast<uint32_t>(b.frames() * 4);
  out.write("RIFF", 4);
  le(36 + data, 4);
  out.write("WAVEfmt ", 8);
  le(16, 4);
  le(1, 2);
  le(2, 2);
  le(synth::kRate, 4);
  le(synth::kRate * 4, 4);
  le(4, 2);
  le(16, 2);
  out.write("data", 4);
  le(data, 4);
  for (size_t i = 0; i < b.frames(); ++i) {
    for (float s : {b.l[i], b.r[i]}) {
      const float c = std::max(-1.0f, std::min(1.0f, s));
      le(static_cast<uint16_t>(static_cast<int16_t>(c * 32767.0f)), 2);
    }
  }
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  fs::path recipes, out;
  Tools tools;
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
    const std::string path = rel.substr(0, rel.size() - ending.size());
    try {
      std::ifstream in(entry.path());
      const nlohmann::json doc = nlohmann::json::parse(in, nullptr, true, true);
      if (doc.contains("file")) continue;
      Params params(doc);
      const std::string kind = params.Text("recipe", "");
      synth::Rng rng(Hash(path) + static_cast<uint64_t>(params.Num("seed", 0)));
      const synth::Buffer clip = Render(kind, params, rng, tools);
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
  fs::remove(out / "voice.wav");
  std::cout << "pt_soundgen: " << rendered << " clips in " << out.string() << "\n";
  return 0;
}
