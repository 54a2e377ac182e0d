// Scene and prefab documents: any text is loaded as the active scene and as a prefab that other
// documents (and itself) may instance. A component with every field kind gives the field
// readers something to fill.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzDir.h"
#include "platform/assets/AssetRef.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneManager.h"
#include "platform/base/Debug.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"

namespace {

enum class Mode { off = 0, on = 1, auto_ = 2 };

// Peers refers to the component's own type, so a document can link these components to each other
// or to themselves.
class FuzzFields : public Behaviour {
 public:
  bool flag = false;
  int count = 0;
  int64_t big = 0;
  float speed = 0;
  std::string label;
  Vector3 offset{0};
  Quaternion turn{1, 0, 0, 0};
  Color tint;
  Mode mode = Mode::off;
  std::vector<int> numbers;
  std::vector<float> weights;
  Ref<Transform> hand;
  Ref<GameObject> other;
  std::vector<Ref<FuzzFields>> peers;
  AssetRef<Prefab> spawn;

  // Ties each JSON field name to its member. A new member needs an entry here before a document
  // can fill it.
  static void Reflect(TypeInfo<FuzzFields>& t) {
    t.Field("flag", &FuzzFields::flag)
        .Field("count", &FuzzFields::count)
        .Field("big", &FuzzFields::big)
        .Field("speed", &FuzzFields::speed)
        .Field("label", &FuzzFields::label)
        .Field("offset", &FuzzFields::offset)
        .Field("turn", &FuzzFields::turn)
        .Field("tint", &FuzzFields::tint)
        .Field("mode", &FuzzFields::mode)
        .Field("numbers", &FuzzFields::numbers)
        .Field("weights", &FuzzFields::weights)
        .Field("hand", &FuzzFields::hand)
        .Field("other", &FuzzFields::other)
        .Field("peers", &FuzzFields::peers)
        .Field("spawn", &FuzzFields::spawn);
  }
};

// An output stream does not create folders, so the parents are made first. The stream closes
// within the statement, which leaves the file complete for the loader.
void Write(const std::filesystem::path& file, const char* data, size_t size) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary).write(data, static_cast<std::streamsize>(size));
}

}  // namespace

PT_REGISTER_COMPONENT(FuzzFields, Behaviour);
// The lambda runs during static initialisation, before the first input; the bool exists only to
// trigger it. The text "auto" stands for auto_, whose underscore is there because auto is a
// keyword.
[[maybe_unused]] static const bool kModeNames = [] {
  TypeRegistry::RegisterEnum<Mode>({{"off", 0}, {"on", 1}, {"auto", 2}});
  return true;
}();

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Debug::SetLogLevel(LogLevel::None);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path dir = FreshFuzzDir("scene");
  // A fixed, well-formed prefab with a nested child, so an input that instances Fuzz/lamp finds
  // something real to build.
  const std::string lamp = R"({ "objects": [ { "name": "Lamp", "children": [ { "name": "Bulb",
      "components": [ { "type": "FuzzFields", "count": 2 } ] } ] } ] })";
  Write(dir / "resources/Fuzz/lamp.prefab.json", lamp.data(), lamp.size());
  // The same bytes become a prefab as well, so an input that instances Fuzz/input refers to
  // itself.
  Write(dir / "resources/Fuzz/input.prefab.json", reinterpret_cast<const char*>(data), size);
  Resources::SetAssetDirectory(dir.string());

  SceneManager::LoadSceneFromText(std::string(reinterpret_cast<const char*>(data), size),
                                  "fuzz.scene.json");
  Resources::Load<Prefab>("Fuzz/input");
  // The directory has the same path for every input of this process, so prefabs kept from this one
  // could otherwise answer for the next input's files.
  Resources::UnloadAll();
  return 0;
}
