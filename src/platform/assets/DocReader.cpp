/*
 * Sends the problems met in an asset document through Warn, which counts and logs them so that
 * reading carries on. Asset paths are loaded on the spot through Resources::Load, so a nested
 * asset is built before its owner is finished.
 */
#include "platform/assets/DocReader.h"

#include "platform/assets/Resources.h"
#include "platform/base/Debug.h"

void DocReader::Warn(std::string_view jsonPath, std::string_view message) {
  ++warnings;
  Debug::LogWarning(file_, ": ", jsonPath.empty() ? "/" : jsonPath, ": ", message);
}

void DocReader::DeferRef(std::string jsonPath, std::string, RefAssign) {
  Warn(jsonPath, "object references cannot be used here");
}

std::shared_ptr<Asset> DocReader::LoadAsset(std::type_index type, const std::string& path,
                                            std::string_view jsonPath) {
  std::shared_ptr<Asset> asset = Resources::Load(type, path);
  // Load may log the cause; this warning adds where in the document the path stands.
  if (asset == nullptr) Warn(jsonPath, "cannot load asset \"" + path + "\"");
  return asset;
}

void DocReader::CheckKeys(DataView object, const std::string& path,
                          std::initializer_list<std::string_view> allowed) {
  object.ForEachMember([&](const std::string& key, DataView) {
    bool known = false;
    for (std::string_view k : allowed)
      known = known || k == key;
    // Only direct members are checked: "foo" in the object at "/mesh" warns at "/mesh/foo".
    if (!known) Warn(path + "/" + key, "unknown key");
  });
}

bool DocReader::ExpectObject(DataView value, const std::string& path) {
  if (value.IsObject()) return true;
  Warn(path, "expected an object, got " + value.KindName());
  return false;
}
