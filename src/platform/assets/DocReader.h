#pragma once
// Reading an asset document that is not a scene (clips, controllers, meshes, materials,
// textures): warnings in the scene loader's form (`file: /json/path: message`) and a check
// for unknown keys.

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "platform/reflect/FieldTraits.h"

class DocReader final : public FieldReader {
 public:
  explicit DocReader(const std::string& file) : file_(file) {}

  void Warn(std::string_view jsonPath, std::string_view message) override;
  void DeferRef(std::string jsonPath, std::string objectPath, RefAssign assign) override;
  std::shared_ptr<Asset> LoadAsset(std::type_index type, const std::string& path,
                                   std::string_view jsonPath) override;

  // Each key of `object` not in `allowed` is a warning "unknown key".
  void CheckKeys(DataView object, const std::string& path,
                 std::initializer_list<std::string_view> allowed);
  // False (with a warning) unless `value` is an object.
  bool ExpectObject(DataView value, const std::string& path);

  int warnings = 0;

 private:
  const std::string& file_;
};
