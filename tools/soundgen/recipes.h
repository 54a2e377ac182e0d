#pragma once
// The recipe kinds: each turns a recipe's parameters into a clip.

#include <set>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "synth.h"

// Reads a recipe's parameters with defaults and remembers which keys it used, so an unknown
// (misspelt) key can be reported.
class Params {
 public:
  explicit Params(const nlohmann::json& doc) : doc_(doc) {}
  float Num(const std::string& key, float fallback);
  std::string Text(const std::string& key, const std::string& fallback);
  std::vector<float> List(const std::string& key, std::vector<float> fallback);
  // Keys nobody asked for.
  std::vector<std::string> Unused() const;

 private:
  const nlohmann::json& doc_;
  std::set<std::string> used_{"recipe", "seed"};
};

struct Tools {
  std::string espeak;   // empty: no speech synthesiser
  std::string scratch;  // a folder for temporary files
};

// Throws std::runtime_error naming the problem.
synth::Buffer Render(const std::string& kind, Params& p, synth::Rng& rng, const Tools& tools);
