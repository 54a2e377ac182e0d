#pragma once
// How a surface is drawn: a shader by name ("Lit", "Unlit", "Transparent", …), its main
// colour and texture, and named values and keywords the shader reads (`_Metallic`,
// `_Glossiness`, `_EmissionColor`, …). Renderers share materials: changing one changes every
// object that draws with it. Loaded from `<name>.mat.json` or made in code.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/base/Math.h"
#include "platform/render/Texture.h"
#include "platform/render/Version.h"

class Material : public Asset {
 public:
  std::string shader = "Lit";
  Color color{1, 1, 1, 1};
  std::shared_ptr<Texture> mainTexture;
  Vector2 mainTextureScale{1, 1};
  Vector2 mainTextureOffset{0, 0};
  // Drawing order; -1 takes the shader's (opaque before transparent).
  int renderQueue = -1;
  // Identical mesh and material draw as one instanced call.
  bool enableInstancing = true;

  void SetFloat(std::string_view name, float value);
  // `fallback` when the material has no such value.
  float GetFloat(std::string_view name, float fallback = 0.0f) const;
  void SetColor(std::string_view name, const Color& value);
  Color GetColor(std::string_view name, const Color& fallback = {0, 0, 0, 0}) const;
  void SetTexture(std::string_view name, std::shared_ptr<Texture> value);
  Texture* GetTexture(std::string_view name) const;
  bool HasProperty(std::string_view name) const;

  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;

  const std::vector<std::pair<std::string, float>>& floats() const { return floats_; }
  const std::vector<std::pair<std::string, Color>>& colors() const { return colors_; }
  const std::vector<std::pair<std::string, std::shared_ptr<Texture>>>& textures() const {
    return textures_;
  }
  const std::vector<std::string>& keywords() const { return keywords_; }

  // Changes whenever a value does, so the renderer knows when to re-read it.
  uint64_t version() const { return version_; }
  void MarkChanged() { version_ = NextRenderDataVersion(); }

 private:
  std::vector<std::pair<std::string, float>> floats_;
  std::vector<std::pair<std::string, Color>> colors_;
  std::vector<std::pair<std::string, std::shared_ptr<Texture>>> textures_;
  std::vector<std::string> keywords_;
  uint64_t version_ = NextRenderDataVersion();
};
