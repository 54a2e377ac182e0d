/*
 * Keeps process-wide shader state in one table: named floats, colours, cubemaps and textures,
 * enabled keywords, and custom shaders. Setters replace an entry or append one, and getters search
 * by name and report a missing entry with a fallback or null. ResetGlobals empties the values and
 * keywords but keeps registered shaders. The table has no locking, so callers must not change it
 * from several threads at once.
 */
#include "platform/render/Shader.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/render/Shader_internal.h"
#include "platform/render/Version.h"

namespace {

struct Globals {
  std::vector<std::pair<std::string, float>> floats;
  std::vector<std::pair<std::string, Color>> colors;
  // Cubemaps and plain textures are separate lists, so one name can hold an entry in both.
  std::vector<std::pair<std::string, std::shared_ptr<Cubemap>>> cubes;
  std::vector<std::pair<std::string, std::shared_ptr<Texture>>> textures;
  std::vector<std::string> keywords;
  std::vector<CustomShader> shaders;
};

Globals& Table() {
  // Kept to the end of the process: materials may be drawn while statics are torn down.
  static Globals& globals = *new Globals();
  return globals;
}

// Linear search by exact name. The pointer aims into the vector, so use it before the list is next
// added to or cleared.
template <typename V>
const V* Find(const std::vector<std::pair<std::string, V>>& list, std::string_view name) {
  for (const auto& [key, value] : list) {
    if (key == name) return &value;
  }
  return nullptr;
}

// Overwriting in place keeps each name unique, which Find depends on as it stops at the first
// match.
template <typename V>
void Set(std::vector<std::pair<std::string, V>>& list, std::string_view name, V value) {
  for (auto& [key, existing] : list) {
    if (key == name) {
      existing = std::move(value);
      return;
    }
  }
  list.emplace_back(std::string(name), std::move(value));
}

}  // namespace

void Shader::SetGlobalFloat(std::string_view name, float value) {
  Set(Table().floats, name, value);
}

float Shader::GetGlobalFloat(std::string_view name, float fallback) {
  const float* v = Find(Table().floats, name);
  return v != nullptr ? *v : fallback;
}

bool Shader::HasGlobalFloat(std::string_view name) {
  // Tells a global set to 0 apart from one that was not set, which the fallback of GetGlobalFloat
  // cannot always show.
  return Find(Table().floats, name) != nullptr;
}

void Shader::SetGlobalColor(std::string_view name, const Color& value) {
  Set(Table().colors, name, value);
}

Color Shader::GetGlobalColor(std::string_view name, const Color& fallback) {
  const Color* v = Find(Table().colors, name);
  return v != nullptr ? *v : fallback;
}

void Shader::SetGlobalTexture(std::string_view name, std::shared_ptr<Cubemap> cube) {
  // The table shares ownership. Setting null keeps the entry but makes the getter return null,
  // just as for an unknown name.
  Set(Table().cubes, name, std::move(cube));
}

void Shader::SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> texture) {
  Set(Table().textures, name, std::move(texture));
}

Cubemap* Shader::GetGlobalCubemap(std::string_view name) {
  const auto* v = Find(Table().cubes, name);
  return v != nullptr ? v->get() : nullptr;
}

Texture* Shader::GetGlobalTexture(std::string_view name) {
  const auto* v = Find(Table().textures, name);
  return v != nullptr ? v->get() : nullptr;
}

void Shader::EnableKeyword(std::string_view keyword) {
  // The check keeps keywords unique, so enabling twice still needs only one disable.
  if (!IsKeywordEnabled(keyword)) Table().keywords.emplace_back(keyword);
}

void Shader::DisableKeyword(std::string_view keyword) {
  std::erase(Table().keywords, keyword);
}

bool Shader::IsKeywordEnabled(std::string_view keyword) {
  const auto& k = Table().keywords;
  return std::find(k.begin(), k.end(), keyword) != k.end();
}

void Shader::ResetGlobals() {
  Globals& g = Table();
  g.floats.clear();
  g.colors.clear();
  g.cubes.clear();
  g.textures.clear();
  g.keywords.clear();
}

// Adds a shader or replaces the source and blend of the one with the same name, keeping its place
// in the list.
void Shader::Register(std::string name, std::string fragmentSource, ShaderBlend blend) {
  auto& shaders = Table().shaders;
  auto it = std::find_if(shaders.begin(), shaders.end(),
                         [&](const CustomShader& s) { return s.name == name; });
  // A new entry starts with an empty source and version 0, then takes the same path as an existing
  // one. Inserting can move the vector's storage, so the iterator is taken from insert's result.
  if (it == shaders.end()) it = shaders.insert(shaders.end(), CustomShader{name, "", blend, 0});
  it->fragmentSource = std::move(fragmentSource);
  it->blend = blend;
  // A fresh version is taken on every registration, even when the source is unchanged.
  it->version = NextRenderDataVersion();
}

bool Shader::IsRegistered(std::string_view name) {
  return FindCustomShader(name) != nullptr;
}

// Returns null for an unknown name. The pointer can dangle once Register adds another shader, so
// look it up again rather than storing it.
const CustomShader* FindCustomShader(std::string_view name) {
  for (const CustomShader& s : Table().shaders) {
    if (s.name == name) return &s;
  }
  return nullptr;
}
