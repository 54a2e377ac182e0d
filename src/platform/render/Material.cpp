/*
 * Stores a material's named floats, colours and textures as lists of name and value pairs, and its
 * keywords as a list of strings. Setters replace the value under an existing name or append a new
 * pair, then move the version on so that the renderer reads the material again. Getters search the
 * same lists and fall back when the name is absent.
 */
#include "platform/render/Material.h"

#include <algorithm>

namespace {

// For const and mutable lists alike.
template <typename List>
auto Find(List& list, std::string_view name) {
  return std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.first == name; });
}

template <typename V>
void Set(std::vector<std::pair<std::string, V>>& list, std::string_view name, V value) {
  // Replacing in place keeps names unique within a list, which Find relies on: it stops at the
  // first match.
  auto it = Find(list, name);
  if (it != list.end()) {
    it->second = std::move(value);
  } else {
    list.emplace_back(std::string(name), std::move(value));
  }
}

}  // namespace

void Material::SetFloat(std::string_view name, float value) {
  Set(floats_, name, value);
  MarkChanged();
}

float Material::GetFloat(std::string_view name, float fallback) const {
  auto it = Find(floats_, name);
  return it != floats_.end() ? it->second : fallback;
}

void Material::SetColor(std::string_view name, const Color& value) {
  Set(colors_, name, value);
  MarkChanged();
}

Color Material::GetColor(std::string_view name, const Color& fallback) const {
  auto it = Find(colors_, name);
  return it != colors_.end() ? it->second : fallback;
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> value) {
  Set(textures_, name, std::move(value));
  MarkChanged();
}

Texture* Material::GetTexture(std::string_view name) const {
  auto it = Find(textures_, name);
  // Null means either an absent name or a stored null texture; HasProperty tells them apart.
  return it != textures_.end() ? it->second.get() : nullptr;
}

bool Material::HasProperty(std::string_view name) const {
  return Find(floats_, name) != floats_.end() || Find(colors_, name) != colors_.end() ||
         Find(textures_, name) != textures_.end();
}

void Material::EnableKeyword(std::string_view keyword) {
  if (!IsKeywordEnabled(keyword)) keywords_.emplace_back(keyword);
  // The version moves even when the keyword was already on.
  MarkChanged();
}

void Material::DisableKeyword(std::string_view keyword) {
  std::erase(keywords_, keyword);
  MarkChanged();
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
  return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}
