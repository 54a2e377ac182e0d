// Prefabs built to hurt the loader: cycles through other prefabs, chains and nesting far past
// any real asset, fan-outs that would multiply into millions of objects, huge arrays. Each must
// end in a warning and a usable scene, never a hang, a stack overflow or a crash.

#include <filesystem>
#include <string>

#include <sys/stat.h>

#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneManager.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

// Each test writes JSON prefabs into a temporary asset directory, loads a scene that refers to
// them, then checks the log and the objects that came out. The scenes end with an object named
// After, placed behind the hostile entry, so finding it shows that loading carried on past the
// trouble. The fixture's helpers only assemble text, so malformed input reaches the loader exactly
// as written. This small component gives the scene JSON a real array field to fill.
class Numbers : public Behaviour {
 public:
  std::vector<int> values;
  static void Reflect(TypeInfo<Numbers>& t) { t.Field("values", &Numbers::values); }
};

}  // namespace

PT_REGISTER_COMPONENT(Numbers, Behaviour);

namespace {

class HostileAssets : public EngineFixture {
 protected:
  HostileAssets() {
    Resources::SetAssetDirectory(dir.str());
    AllowProblems();
  }
  // A prefab reference leaves out the folder and the suffix: "Loop/a" is the file
  // resources/Loop/a.prefab.json.
  void Resource(const std::string& path, const std::string& json) {
    dir.Write("resources/" + path + ".prefab.json", json);
  }
  // Wraps the children in a single root object, since a prefab with two roots is one of the
  // damaged cases below. Both arguments are spliced in unescaped: the name must not contain
  // quotes, and children must be a comma-separated list of JSON objects.
  static std::string Holder(const std::string& name, const std::string& children) {
    return R"({ "objects": [ { "name": ")" + name + R"(", "children": [ )" + children + " ] } ] }";
  }
  static std::string Instance(const std::string& prefab) {
    return R"({ "prefab": ")" + prefab + R"(" })";
  }
  int ObjectCount() const {
    return static_cast<int>(SceneManager::GetActiveScene()->objectCount());
  }
  TempDir dir;
};

TEST_F(HostileAssets, CycleThroughOtherPrefabsIsCutWithAWarning) {
  Resource("Loop/a", Holder("A", Instance("Loop/b")));
  Resource("Loop/b", Holder("B", Instance("Loop/c")));
  Resource("Loop/c", Holder("C", Instance("Loop/a")));
  LoadScene(R"({ "objects": [ { "prefab": "Loop/a" }, { "name": "After" } ] })");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "includes itself")) << log.Problems();
  Scene* scene = SceneManager::GetActiveScene();
  // Only the repeated inclusion may be dropped: the outer A, which starts the loop, has to
  // survive.
  EXPECT_NE(scene->Find("A"), nullptr);
  EXPECT_NE(scene->Find("After"), nullptr);
}

TEST_F(HostileAssets, LongChainsOfPrefabsAndNestedChildrenStopAtTheDepthLimit) {
  constexpr int kChain = 3000;
  for (int i = 0; i < kChain; ++i)
    Resource("Chain/p" + std::to_string(i),
             Holder("P" + std::to_string(i), Instance("Chain/p" + std::to_string(i + 1))));
  // Plain nested children recurse without any prefab reference, so this half tests the depth limit
  // on its own, from the inside out: Leaf ends up under 2000 N objects.
  std::string nested = R"({ "name": "Leaf" })";
  for (int i = 0; i < 2000; ++i)
    nested = R"({ "name": "N", "children": [ )" + nested + " ] }";
  LoadScene(R"({ "objects": [ { "prefab": "Chain/p0" }, )" + nested +
            R"(, { "name": "After" } ] })");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "nested deeper")) << log.Problems();
  EXPECT_NE(SceneManager::GetActiveScene()->Find("After"), nullptr);
  // Without a limit the scene would hold 3000 P objects, 2000 N, Leaf and After. Either half left
  // uncut would already pass 1000, so this bound shows that both were stopped.
  EXPECT_LT(ObjectCount(), 1000);
}

// Ten copies of ten copies of ... would build 10^9 objects: the build stops at a bound.
TEST_F(HostileAssets, FanOutOfPrefabInstancesIsBounded) {
  constexpr int kLevels = 9;
  for (int level = 0; level < kLevels; ++level) {
    std::string children;
    for (int i = 0; i < 10; ++i) {
      if (i > 0) children += ", ";
      // Levels 0 to 7 each refer ten times to the next prefab; level 8 has no next one and holds
      // ten plain leaves, which ends the recursion.
      children += level + 1 < kLevels ? Instance("Fan/l" + std::to_string(level + 1))
                                      : R"({ "name": "Leaf" })";
    }
    Resource("Fan/l" + std::to_string(level), Holder("L" + std::to_string(level), children));
  }
  LoadScene(R"({ "objects": [ { "prefab": "Fan/l0" }, { "name": "After" } ] })");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "more than 100000 objects")) << log.Problems();
  // Deliberately looser than the 100000 in the warning: it tells a bounded build from a runaway
  // one without fixing the exact count at which building stops.
  EXPECT_LT(ObjectCount(), 2'000'000);
}

TEST_F(HostileAssets, HugeArraysAndWrongShapesLoadWhatIsRight) {
  std::string values = "[";
  for (int i = 0; i < 200'000; ++i)
    values += (i > 0 ? "," : "") + std::to_string(i);
  values += "]";
  // Odd has an object where its children array belongs, a component that is a number, a numeric
  // type name, an object in place of an array and an unknown type. It must still be created, as
  // must After behind the malformed root entries.
  LoadScene(R"({ "objects": [
      { "name": "Big", "components": [ { "type": "Numbers", "values": )" +
            values + R"( } ] },
      { "name": "Odd", "children": { "name": "x" }, "components": [ 3, { "type": 7 },
        { "type": "Numbers", "values": { "a": 1 } }, { "type": "NoSuchComponent" } ] },
      [ "not", "an", "object" ], 42, { "prefab": 12 }, { "prefab": "" },
      { "name": "After" } ] })");
  Scene* scene = SceneManager::GetActiveScene();
  // An assertion rather than an expectation, because the next line dereferences the result.
  ASSERT_NE(scene->Find("Big"), nullptr);
  EXPECT_EQ(scene->Find("Big")->GetComponent<Numbers>()->values.size(), 200'000u);
  EXPECT_NE(scene->Find("Odd"), nullptr);
  EXPECT_NE(scene->Find("After"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "unknown component type")) << log.Problems();
}

TEST_F(HostileAssets, DamagedPrefabFilesAreMissingAssets) {
  const struct {
    const char* name;
    // A std::string with an explicit length lets the garbage case start with a zero byte; built
    // from a plain literal it would end there and merely repeat the empty case.
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"truncated", R"({ "objects": [ { "name": "X", "chil)"},
      {"garbage", std::string("\x00\xff\xfe\x01{\x80[", 7)},
      {"no objects", R"({ "things": [] })"},
      {"two roots", R"({ "objects": [ { "name": "X" }, { "name": "Y" } ] })"},
      {"array", "[1, 2, 3]"},
  };
  for (const auto& c : cases) {
    Resource("Bad/it", c.bytes);
    // All cases reuse the path Bad/it, so whatever was loaded for the previous one must be dropped
    // before the new bytes are tried.
    Resources::UnloadAll();
    LoadScene(R"({ "objects": [ { "prefab": "Bad/it" }, { "name": "After" } ] })");
    EXPECT_NE(SceneManager::GetActiveScene()->Find("After"), nullptr) << c.name;
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Bad/it")) << c.name << "\n" << log.Problems();
  }
}

// A resource that is a folder or a FIFO (with nobody writing to it) is a missing asset at once:
// the reader neither fails on it nor waits for it.
TEST_F(HostileAssets, PrefabThatIsNoRegularFileIsAMissingAsset) {
  // This also creates the Odd folder, which mkfifo needs to exist already.
  std::filesystem::create_directories(dir / "resources" / "Odd" / "folder.prefab.json");
  // Opening a FIFO for reading normally blocks until a writer appears, so a loader that simply
  // opened it would hang here instead of failing an expectation. Mode 0600 lets the owner read it,
  // so permissions are not what turns it away.
  ASSERT_EQ(::mkfifo((dir / "resources" / "Odd" / "fifo.prefab.json").c_str(), 0600), 0);
  for (const char* name : {"Odd/folder", "Odd/fifo"}) {
    Resources::UnloadAll();
    LoadScene(R"({ "objects": [ { "prefab": ")" + std::string(name) +
              R"(" }, { "name": "After" } ] })");
    EXPECT_NE(SceneManager::GetActiveScene()->Find("After"), nullptr) << name;
    EXPECT_TRUE(log.Contains(LogLevel::Warning, name)) << name << "\n" << log.Problems();
  }
}

}  // namespace
