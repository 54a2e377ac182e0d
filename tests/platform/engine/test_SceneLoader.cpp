// Scene and prefab documents: every field kind, nested prefabs, references by path, asset
// references, strict validation and asynchronous loads.

#include "platform/assets/AssetRef.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneManager.h"
#include "platform/reflect/DataJson.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

// Loads scene and prefab documents written to a temporary asset directory and checks the objects
// that come out. The Everything component carries the field kinds under test, and its Reflect
// table links JSON keys to members. Loading builds the objects, fills their fields and resolves
// references before Awake. The tests go on to nested prefabs with overrides, warnings for bad
// input that leave the rest loaded, and loads that finish on a later frame.
enum class Outcome { win = 0, no_coins = 1, thing_loosed = 2 };

// Holds one member for each kind of value a document can set. The defaults differ from the values
// in the first test's document for nearly every field, so a field that was skipped shows up.
class Everything : public Behaviour {
 public:
  bool flag = false;
  int count = 0;
  int64_t big = 0;
  float speed = 0;
  std::string label;
  Vector3 offset{0};
  Quaternion turn{1, 0, 0, 0};
  Color tint;
  Outcome outcome = Outcome::win;
  std::vector<int> numbers;
  Ref<Transform> hand;
  Ref<GameObject> other;
  std::vector<Ref<Everything>> peers;
  AssetRef<Prefab> spawn;
  // Stays -1 if Awake never ran. It is left out of Reflect, so neither loading nor writing touches
  // it.
  int awakeSawPeers = -1;

  void Awake() override { awakeSawPeers = static_cast<int>(peers.size()); }

  // The strings are the keys used in documents. A key that is not listed here is reported as an
  // unknown field, as "nope" is further down.
  static void Reflect(TypeInfo<Everything>& t) {
    t.Field("flag", &Everything::flag)
        .Field("count", &Everything::count)
        .Field("big", &Everything::big)
        .Field("speed", &Everything::speed)
        .Field("label", &Everything::label)
        .Field("offset", &Everything::offset)
        .Field("turn", &Everything::turn)
        .Field("tint", &Everything::tint)
        .Field("outcome", &Everything::outcome)
        .Field("numbers", &Everything::numbers)
        .Field("hand", &Everything::hand)
        .Field("other", &Everything::other)
        .Field("peers", &Everything::peers)
        .Field("spawn", &Everything::spawn);
  }
};

}  // namespace

PT_REGISTER_COMPONENT(Everything, Behaviour);
// The variable exists only so that its initializer registers the names during static
// initialization. The numbers must match the enumerators: documents are read by name, but values
// are written back as numbers.
[[maybe_unused]] static const bool kOutcomeNames = [] {
  TypeRegistry::RegisterEnum<Outcome>({{"win", 0}, {"no_coins", 1}, {"thing_loosed", 2}});
  return true;
}();

namespace {

class SceneLoading : public EngineFixture {
 protected:
  // Members are constructed before the constructor body runs, so dir is ready here although it is
  // declared further down.
  SceneLoading() { Resources::SetAssetDirectory(dir.str()); }
  // Adds the folder and ending that an asset path leaves out: "Things/lamp" becomes
  // resources/Things/lamp.prefab.json.
  void Resource(const std::string& path, const std::string& json) {
    dir.Write("resources/" + path + ".prefab.json", json);
  }
  TempDir dir;
};

TEST_F(SceneLoading, ReadsEveryFieldKindAndResolvesRefsBeforeAwake) {
  // Written before the scene loads, because the "spawn" field looks the asset up during the load.
  Resource("Things/lamp", R"({ "objects": [ { "name": "Lamp" } ] })");
  LoadScene(R"(
  // comments are allowed
  { "objects": [
    { "name": "Level", "layer": 3, "transform": { "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2 },
      "components": [ { "type": "Everything", "flag": true, "count": -7, "big": 9000000000,
        "speed": 2.5, "label": "ünïcode", "offset": [0, 80, -50], "turn": [0, 0, 0, 1],
        "tint": "#FF8000", "outcome": "thing_loosed", "numbers": [1, 2, 3],
        "hand": { "ref": "Stage/Hand" }, "other": { "ref": "Stage" },
        "peers": [ { "ref": "Level" }, { "ref": "Stage/Hand", "type": "Everything" } ],
        "spawn": "Things/lamp" } ] },
    { "name": "Stage", "children": [ { "name": "Hand", "active": false,
        "components": [ { "type": "Everything", "enabled": false } ] } ] } ] })");

  Scene* scene = SceneManager::GetActiveScene();
  GameObject* level = scene->Find("Level");
  ASSERT_NE(level, nullptr);
  auto* e = level->GetComponent<Everything>();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(level->layer(), 3);
  // A single number for "scale" applies to all three axes.
  EXPECT_EQ(level->transform()->localScale(), Vector3(2));
  EXPECT_NEAR(level->transform()->localEulerAngles().y, 90.0f, 1e-3f);
  EXPECT_TRUE(e->flag);
  EXPECT_EQ(e->count, -7);
  // Too large for 32 bits, so a codec that went through int would fail here.
  EXPECT_EQ(e->big, 9000000000LL);
  EXPECT_FLOAT_EQ(e->speed, 2.5f);
  EXPECT_EQ(e->label, "ünïcode");
  EXPECT_EQ(e->offset, Vector3(0, 80, -50));
  // In "#FF8000" the bytes are 255, 128 and 0, each divided by 255. Alpha is not given and becomes
  // 1.
  EXPECT_EQ(e->tint, (Color{1.0f, 128 / 255.0f, 0.0f, 1.0f}));
  EXPECT_EQ(e->outcome, Outcome::thing_loosed);
  EXPECT_EQ(e->numbers, (std::vector<int>{1, 2, 3}));
  GameObject* hand = scene->Find("Stage/Hand");
  // The path names an object and the field's type picks what to take from it: "Stage/Hand" gives a
  // Transform here and an Everything component in peers. Stage comes after Level in the document,
  // so references can point forward.
  EXPECT_EQ(e->hand.get(), hand->transform());
  EXPECT_EQ(e->other.get(), scene->Find("Stage"));
  ASSERT_EQ(e->peers.size(), 2u);
  // The first peer refers to the component's own object, so a reference to itself must resolve
  // too.
  EXPECT_EQ(e->peers[0].get(), e);
  EXPECT_EQ(e->peers[1].get(), hand->GetComponent<Everything>());
  // Awake saw both peers, so references were filled in before it ran.
  EXPECT_EQ(e->awakeSawPeers, 2);
  ASSERT_TRUE(e->spawn);
  EXPECT_EQ(e->spawn->root()->name, "Lamp");
  EXPECT_FALSE(hand->activeSelf());
  EXPECT_FALSE(hand->GetComponent<Everything>()->enabled);

  // Written back in the form saved data has always had: floats widened, enums as numbers,
  // references by path alone.
  nlohmann::json written = nlohmann::json::object();
  // OwnFields covers what Reflect lists for this class; inherited settings such as enabled do not
  // appear in the text below.
  for (const FieldInfo& field : e->type()->OwnFields())
    field.codec->write(field.AddressIn(e), WriterTo(written[field.name]));
  // The JSON object sorts its keys, so the order is alphabetical and not that of Reflect. The
  // green value is 128 / 255 as a float, widened to double, which brings out the extra digits.
  EXPECT_EQ(written.dump(),
            R"({"big":9000000000,"count":-7,"flag":true,"hand":{"ref":"Stage/Hand"},)"
            R"("label":"ünïcode","numbers":[1,2,3],"offset":[0.0,80.0,-50.0],)"
            R"("other":{"ref":"Stage"},"outcome":2,"peers":[{"ref":"Level"},{"ref":"Stage/Hand"}],)"
            R"("spawn":"Things/lamp","speed":2.5,"tint":[1.0,0.501960813999176,0.0,1.0],)"
            R"("turn":[0.0,0.0,0.0,1.0]})");
}

TEST_F(SceneLoading, NestedPrefabsWithOverridesAndInnerRefs) {
  // The inner reference begins at the prefab's own root name, "Pusher". It has to keep working
  // when an instance is given another name.
  Resource("Stage/pusher", R"({ "objects": [ { "name": "Pusher", "components": [
      { "type": "Everything", "count": 1, "hand": { "ref": "Pusher/Plate" } } ],
      "children": [ { "name": "Plate", "transform": { "position": [0, 1, 0] } } ] } ] })");
  // PusherB names a component type the prefab already has, so its values are laid over that
  // component: count becomes 2, while hand keeps the prefab's reference. PusherA overrides only
  // the name and keeps count 1.
  Resource("Stage/machine", R"({ "objects": [ { "name": "Machine",
      "children": [ { "prefab": "Stage/pusher", "name": "PusherA" },
                    { "prefab": "Stage/pusher", "name": "PusherB",
                      "transform": { "position": [5, 0, 0] },
                      "components": [ { "type": "Everything", "count": 2 } ] } ] } ] })");
  // Probe's path goes through two levels of prefab and uses the overridden name PusherB.
  LoadScene(R"({ "objects": [ { "prefab": "Stage/machine" },
      { "name": "Probe", "components": [ { "type": "Everything", "hand": { "ref": "Machine/PusherB/Plate" } } ] } ] })");

  Scene* scene = SceneManager::GetActiveScene();
  GameObject* a = scene->Find("Machine/PusherA");
  GameObject* b = scene->Find("Machine/PusherB");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->GetComponent<Everything>()->count, 1);
  EXPECT_EQ(b->GetComponent<Everything>()->count, 2);
  EXPECT_EQ(b->transform()->localPosition(), Vector3(5, 0, 0));
  // Each copy's inner reference points into that copy.
  EXPECT_EQ(a->GetComponent<Everything>()->hand.get(), a->transform()->Find("Plate"));
  EXPECT_EQ(b->GetComponent<Everything>()->hand.get(), b->transform()->Find("Plate"));
  EXPECT_EQ(scene->Find("Probe")->GetComponent<Everything>()->hand.get(),
            b->transform()->Find("Plate"));
  // The plate has x = 0 within its parent, so the 5 comes from PusherB's overridden position.
  EXPECT_NEAR(b->transform()->Find("Plate")->position().x, 5.0f, 1e-5f);
}

TEST_F(SceneLoading, StrictValidationWarnsWithFileAndPathAndLoadsTheRest) {
  AllowProblems();
  // A prefab that contains itself. Loading has to stop at the inner copy or it would never end.
  Resource("Loop/self",
           R"({ "objects": [ { "name": "Self", "children": [ { "prefab": "Loop/self" } ] } ] })");
  // Object A mixes bad entries with a valid speed, so one load shows both the warnings and what
  // survives them.
  LoadScene(R"({ "objects": [ { "name": "A", "colour": 1, "components": [
      { "type": "NoSuchType" },
      { "type": "Everything", "count": "three", "speed": 1, "nope": 1, "numbers": [1, "x"],
        "hand": { "ref": "Missing/Path" }, "other": 5, "outcome": "lost", "spawn": "Nowhere/x" } ] },
      { "prefab": "Loop/self" } ] })");

  const struct {
    const char* part;
  } expected[] = {
      {"test.scene.json: /objects/0/colour: unknown key"},
      {"/objects/0/components/0/type: unknown component type \"NoSuchType\""},
      {"/objects/0/components/1/count: expected int, got string"},
      {"/objects/0/components/1/nope: unknown field of Everything"},
      {"/objects/0/components/1/numbers/1: expected int, got string"},
      {"/objects/0/components/1/hand: no object at \"Missing/Path\""},
      {"/objects/0/components/1/other: expected a reference"},
      {"/objects/0/components/1/outcome: unknown enum value \"lost\""},
      {"/objects/0/components/1/spawn: cannot load asset \"Nowhere/x\""},
      {"the asset includes itself"},
  };
  // The parts are JSON pointers with indices from zero: numbers/1 is the "x" after the valid 1.
  // The full log is printed when a part is missing.
  for (const auto& e : expected)
    EXPECT_TRUE(log.Contains(LogLevel::Warning, e.part)) << e.part << "\n" << log.Problems();

  // What was right still loaded.
  auto* e = SceneManager::GetActiveScene()->Find("A")->GetComponent<Everything>();
  ASSERT_NE(e, nullptr);
  EXPECT_FLOAT_EQ(e->speed, 1.0f);
  // The outer Self is kept; only the copy nested inside it is refused.
  EXPECT_NE(SceneManager::GetActiveScene()->Find("Self"), nullptr);
}

TEST_F(SceneLoading, AsyncLoadCompletesOnALaterFrameAndFailuresReachTheCallback) {
  AllowProblems();
  Resource("Levels/room0/lvl0", R"({ "objects": [ { "name": "Level0" } ] })");
  // The text breaks off inside the array, so the file exists but does not parse.
  dir.Write("resources/Levels/broken.prefab.json", "{ \"objects\": [ ");
  std::shared_ptr<Prefab> level, missing, broken;
  int calls = 0;
  Resources::LoadAsync<Prefab>("Levels/room0/lvl0", [&](std::shared_ptr<Prefab> p) {
    level = p;
    ++calls;
  });
  Resources::LoadAsync<Prefab>("Levels/room0/lvl9", [&](std::shared_ptr<Prefab> p) {
    missing = p;
    ++calls;
  });
  Resources::LoadAsync<Prefab>("Levels/broken", [&](std::shared_ptr<Prefab> p) {
    broken = p;
    ++calls;
  });
  EXPECT_EQ(calls, 0);  // never inside the request
  Step();
  // One frame delivers all three results. A failed load still calls back, with a null pointer, so
  // a caller waiting for an answer always gets one. The callbacks write to locals by reference and
  // must run before this test returns.
  EXPECT_EQ(calls, 3);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->root()->name, "Level0");
  EXPECT_EQ(missing, nullptr);
  EXPECT_EQ(broken, nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Levels/room0/lvl9"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "broken.prefab.json"));

  // The template stays dormant; an instance lives in the scene.
  GameObject* instance = Object::Instantiate(level->root());
  EXPECT_EQ(instance->scene(), SceneManager::GetActiveScene());
  EXPECT_NE(level->root()->scene(), SceneManager::GetActiveScene());
}

TEST_F(SceneLoading, LoadSceneAsyncReplacesTheSceneAndOldRefsGoNull) {
  dir.Write("scenes/zero.scene.json", R"({ "objects": [ { "name": "Zero" } ] })");
  dir.Write("scenes/one.scene.json", R"({ "objects": [ { "name": "One" } ] })");
  // The position in this list is the build index: zero is 0 and one is 1.
  SceneManager::SetBuildList({"scenes/zero.scene.json", "scenes/one.scene.json"});
  ASSERT_TRUE(SceneManager::LoadScene(0));
  Ref<GameObject> zero(SceneManager::GetActiveScene()->Find("Zero"));
  ASSERT_TRUE(zero);
  SceneManager::LoadSceneAsync(1);
  // The request alone leaves the old scene in place; the swap happens during the next Step.
  EXPECT_TRUE(zero);
  Step();
  EXPECT_FALSE(zero);
  EXPECT_NE(SceneManager::GetActiveScene()->Find("One"), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex, 1);

  AllowProblems();
  SceneManager::LoadSceneAsync(7);
  // Index 7 lies outside the list of two and is reported by the call itself, with no frame in
  // between.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "build index 7"));
}

}  // namespace
