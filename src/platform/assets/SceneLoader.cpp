/*
 * Turns parsed scene and prefab documents into objects, reporting problems by JSON path and
 * carrying on with the rest. Build walks the top-level entries through one LoadContext, which
 * creates objects depth first and hands component fields to their codecs; the context is also the
 * reader those codecs are given for warnings, assets and references. References wait in a queue
 * until the document's objects exist. An entry naming a prefab loads it, which can lead through
 * BuildPrefab into Build again with a context of its own, and then clones the result. Limits on
 * depth, prefab nesting and object count bound this work.
 */
#include "platform/assets/SceneLoader.h"

#include <string_view>

#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/base/Debug.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Scene.h"

namespace {

// Deep enough for any real hierarchy, shallow enough that hostile data cannot exhaust the stack.
constexpr int kMaxDepth = 64;
// Prefabs are built while the prefab that instances them is built: a long chain of them would
// recurse once per link.
constexpr int kMaxPrefabNesting = 32;
// Objects one document may add, clones included: a fan-out of instances of instances multiplies.
constexpr size_t kMaxObjects = 100000;

// BuildPrefab raises this around its Build call, so it holds the number of prefabs under
// construction on this thread. It is per thread because it stands for the depth of one call stack;
// prefabs built on two threads at once must not add up.
thread_local int g_prefabNesting = 0;

// Measured before cloning, so that a prefab instance is admitted or refused as a whole.
size_t HierarchySize(GameObject& root) {
  size_t count = 0;
  root.transform()->VisitHierarchy([&count](Transform&) {
    ++count;
    return true;
  });
  return count;
}

// One context serves one Build call. It keeps the file name by reference, so the caller's string
// must outlive it, and it takes the scene's object count at construction as the baseline for the
// object limit.
class LoadContext final : public FieldReader {
 public:
  LoadContext(const std::string& file, Scene& scene)
      : file_(file), scene_(scene), firstCount_(scene.objectCount()) {}

  void Warn(std::string_view jsonPath, std::string_view message) override {
    ++warnings;
    Debug::LogWarning(file_, ": ", jsonPath.empty() ? "/" : jsonPath, ": ", message);
  }

  // A reference may name an object that comes later in the file, so only its path and setter are
  // kept here; ResolveRefs calls the setter.
  void DeferRef(std::string jsonPath, std::string objectPath, RefAssign assign) override {
    refs_.push_back({std::move(jsonPath), std::move(objectPath), std::move(assign)});
  }

  std::shared_ptr<Asset> LoadAsset(std::type_index type, const std::string& path,
                                   std::string_view jsonPath) override {
    std::shared_ptr<Asset> asset = Resources::Load(type, path);
    if (asset == nullptr) Warn(jsonPath, "cannot load asset \"" + path + "\"");
    return asset;
  }

  GameObject* ReadObject(DataView spec, const std::string& path, Transform* parent, int depth);
  void ResolveRefs();

  // Holds one entry per element of "objects", null where the element was left out. FindByPath and
  // Build both skip the nulls.
  std::vector<GameObject*> topLevel;
  int warnings = 0;

 private:
  struct PendingRef {
    std::string jsonPath;
    std::string objectPath;
    RefAssign assign;
  };

  GameObject* ReadPrefabInstance(DataView spec, const std::string& path, Transform* parent,
                                 int depth);
  void ReadCommon(GameObject& obj, DataView spec, const std::string& path);
  void ReadTransform(Transform& t, DataView spec, const std::string& path);
  void ReadComponents(GameObject& obj, DataView list, const std::string& path, bool patch);
  void ReadFields(Component& c, DataView spec, const std::string& path);
  void ReadChildren(GameObject& obj, DataView list, const std::string& path, int depth);
  GameObject* FindByPath(std::string_view objectPath) const;
  bool RoomFor(size_t objects, const std::string& path);

  const std::string& file_;
  Scene& scene_;
  size_t firstCount_;
  bool full_ = false;  // the object limit was reached and reported
  std::vector<PendingRef> refs_;
};

bool IsOneOf(std::string_view key, std::initializer_list<std::string_view> keys) {
  for (std::string_view k : keys) {
    if (k == key) return true;
  }
  return false;
}

// `path` is the JSON path for warnings, such as "/objects/0/children/2", not the path of object
// names that references use. Null means the entry and everything under it was left out; callers go
// on with the next one.
GameObject* LoadContext::ReadObject(DataView spec, const std::string& path, Transform* parent,
                                    int depth) {
  if (!spec.IsObject()) {
    Warn(path, "expected an object, got " + spec.KindName());
    return nullptr;
  }
  // Top-level entries have depth 0 and each "children" step adds 1, so an object at depth 64 is
  // still built and one at 65 is not.
  if (depth > kMaxDepth) {
    Warn(path, "objects nested deeper than " + std::to_string(kMaxDepth) + " are left out");
    return nullptr;
  }
  // This comes before RoomFor(1) because an instance asks for room for its whole clone, not for a
  // single object.
  if (spec.Has("prefab")) return ReadPrefabInstance(spec, path, parent, depth);
  if (!RoomFor(1, path)) return nullptr;

  spec.ForEachMember([&](const std::string& key, DataView) {
    if (!IsOneOf(key, {"name", "active", "layer", "static", "transform", "components", "children"}))
      Warn(path + "/" + key, "unknown key");
  });
  std::string name = "GameObject";
  if (spec.Has("name"))
    FieldTraits<std::string>::Read(name, spec.Member("name"), *this, path + "/name");
  GameObject* obj = scene_.CreateGameObject(std::move(name), parent);
  ReadCommon(*obj, spec, path);
  if (spec.Has("components"))
    ReadComponents(*obj, spec.Member("components"), path + "/components", false);
  if (spec.Has("children")) ReadChildren(*obj, spec.Member("children"), path + "/children", depth);
  return obj;
}

// Clones the prefab first and then lays the entry's keys over the clone, so a key that is absent
// leaves the prefab's value in place. Entries in "children" are added beside the cloned children.
// Every failure returns before the clone is made, so nothing half-built stays in the scene.
GameObject* LoadContext::ReadPrefabInstance(DataView spec, const std::string& path,
                                            Transform* parent, int depth) {
  spec.ForEachMember([&](const std::string& key, DataView) {
    if (!IsOneOf(key, {"prefab", "name", "active", "layer", "static", "transform", "components",
                       "children"}))
      Warn(path + "/" + key, "unknown key");
  });
  std::string prefabPath;
  if (!FieldTraits<std::string>::Read(prefabPath, spec.Member("prefab"), *this, path + "/prefab"))
    return nullptr;
  std::shared_ptr<Prefab> prefab = Resources::Load<Prefab>(prefabPath);
  if (prefab == nullptr || prefab->root() == nullptr) {
    Warn(path + "/prefab", "cannot load prefab \"" + prefabPath + "\"");
    return nullptr;
  }
  if (!RoomFor(HierarchySize(*prefab->root()), path)) return nullptr;
  GameObject* obj = CloneHierarchy(*prefab->root(), scene_, parent);
  if (spec.Has("name"))
    FieldTraits<std::string>::Read(obj->name, spec.Member("name"), *this, path + "/name");
  ReadCommon(*obj, spec, path);
  if (spec.Has("components"))
    ReadComponents(*obj, spec.Member("components"), path + "/components", true);
  if (spec.Has("children")) ReadChildren(*obj, spec.Member("children"), path + "/children", depth);
  return obj;
}

// Checks whether `objects` more fit under kMaxObjects, counting only what was added since this
// context began. If the scene held 200 objects at the start and holds 1200 now, 1000 are used up:
// a prefab of 99000 still fits, one of 99001 does not.
bool LoadContext::RoomFor(size_t objects, const std::string& path) {
  const size_t now = scene_.objectCount();
  // The counts are unsigned, so a scene that has shrunk below its baseline must give 0 and not
  // wrap to a huge number.
  const size_t added = now > firstCount_ ? now - firstCount_ : 0;
  if (added + objects <= kMaxObjects) return true;
  // The flag only keeps the warning from repeating; the decision is made afresh on each call, so a
  // single object may still fit after a large prefab was refused.
  if (!full_)
    Warn(path, "more than " + std::to_string(kMaxObjects) + " objects; the rest are left out");
  full_ = true;
  return false;
}

// Shared by plain objects and prefab instances, and run before their components and listed
// children are read. Layer and active go through setters, so they are read into locals first and
// applied only when the read succeeds.
void LoadContext::ReadCommon(GameObject& obj, DataView spec, const std::string& path) {
  if (spec.Has("layer")) {
    int layer = 0;
    if (FieldTraits<int>::Read(layer, spec.Member("layer"), *this, path + "/layer")) {
      if (layer < 0 || layer > 31)
        Warn(path + "/layer", "layer must be 0..31");
      else
        obj.SetLayer(layer);
    }
  }
  if (spec.Has("static"))
    FieldTraits<bool>::Read(obj.isStatic, spec.Member("static"), *this, path + "/static");
  if (spec.Has("active")) {
    bool active = true;
    if (FieldTraits<bool>::Read(active, spec.Member("active"), *this, path + "/active"))
      obj.SetActive(active);
  }
  if (spec.Has("transform"))
    ReadTransform(*obj.transform(), spec.Member("transform"), path + "/transform");
}

// Position, rotation and scale are set one by one, in local space, so an instance may move its
// clone and keep the prefab's rotation and scale.
void LoadContext::ReadTransform(Transform& t, DataView spec, const std::string& path) {
  if (!spec.IsObject()) {
    Warn(path, "expected an object, got " + spec.KindName());
    return;
  }
  spec.ForEachMember([&](const std::string& key, DataView value) {
    const std::string at = path + "/" + key;
    if (key == "position") {
      Vector3 p;
      if (FieldTraits<Vector3>::Read(p, value, *this, at)) t.SetLocalPosition(p);
    } else if (key == "rotation") {
      Quaternion q;
      if (FieldTraits<Quaternion>::Read(q, value, *this, at)) t.SetLocalRotation(q);
    } else if (key == "scale") {
      Vector3 s;
      // A bare number is a uniform scale: "scale": 2 becomes Vector3(2). Anything else must read
      // as a vector.
      if (value.IsNumber()) {
        float uniform = 1;
        if (FieldTraits<float>::Read(uniform, value, *this, at)) t.SetLocalScale(Vector3(uniform));
      } else if (FieldTraits<Vector3>::Read(s, value, *this, at)) {
        t.SetLocalScale(s);
      }
    } else {
      Warn(at, "unknown key (position, rotation, scale)");
    }
  });
}

// With `patch` false each valid entry adds a component, so two entries of one type ask for two.
// With `patch` true the entry first looks for an existing component of its type and adds one only
// if there is none. A bad entry is skipped without affecting its neighbours.
void LoadContext::ReadComponents(GameObject& obj, DataView list, const std::string& path,
                                 bool patch) {
  if (!list.IsArray()) {
    Warn(path, "expected an array, got " + list.KindName());
    return;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    const DataView spec = list[i];
    const std::string at = path + "/" + std::to_string(i);
    if (!spec.IsObject() || !spec.Has("type") || !spec.Member("type").IsString()) {
      Warn(at, "a component needs \"type\": \"TypeName\"");
      continue;
    }
    const std::string& typeName = spec.Member("type").String();
    const TypeInfoBase* type = TypeRegistry::Find(typeName);
    if (type == nullptr) {
      Warn(at + "/type", "unknown component type \"" + typeName + "\"");
      continue;
    }
    if (type->type() == typeid(Transform)) {
      Warn(at + "/type", "the Transform is set with the object's \"transform\" key");
      continue;
    }
    // On a prefab instance, a listed component changes the instance's own one of that type.
    Component* c = patch ? obj.GetComponentByTypeName(typeName) : nullptr;
    // CanCreate matters only on this path: a type that cannot be created can still be patched when
    // the prefab already carries it.
    if (c == nullptr) {
      if (!type->CanCreate()) {
        Warn(at + "/type", "component type \"" + typeName + "\" cannot be created");
        continue;
      }
      c = obj.AddComponent(*type);
    }
    if (c != nullptr) ReadFields(*c, spec, at);
  }
}

// Writes each key straight into the component's memory through the field's codec. Keys that are
// absent are not touched, which lets the same code fill a new component and patch a cloned one.
void LoadContext::ReadFields(Component& c, DataView spec, const std::string& path) {
  spec.ForEachMember([&](const std::string& key, DataView value) {
    if (key == "type") return;
    const std::string at = path + "/" + key;
    // "enabled" is handled before the field lookup and belongs to Behaviour, so a registered field
    // of that name would not be reached from here.
    if (key == "enabled") {
      auto* b = dynamic_cast<Behaviour*>(&c);
      bool enabled = true;
      if (b == nullptr)
        Warn(at, c.TypeName() + " cannot be disabled");
      else if (FieldTraits<bool>::Read(enabled, value, *this, at))
        b->enabled = enabled;
      return;
    }
    const FieldInfo* field = c.type()->FindField(key);
    if (field == nullptr) {
      Warn(at, "unknown field of " + c.TypeName());
      return;
    }
    // The codec gets this context as its reader, so object references it defers land in refs_ and
    // are settled after the build.
    field->codec->read(field->AddressIn(&c), value, *this, at);
  });
}

// The returned pointers are not needed, since each child is created under obj's transform. A child
// that is left out does not stop its siblings.
void LoadContext::ReadChildren(GameObject& obj, DataView list, const std::string& path, int depth) {
  if (!list.IsArray()) {
    Warn(path, "expected an array, got " + list.KindName());
    return;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    ReadObject(list[i], path + "/" + std::to_string(i), obj.transform(), depth + 1);
  }
}

// Splits off the first name and lets Transform::Find follow the rest: "Stage/Hand" looks for a
// top-level "Stage", then for "Hand" below it. If top-level objects share a name, the search moves
// on to the next when the rest is not found. Only objects of this document's top level are
// starting points, not others already in the scene.
GameObject* LoadContext::FindByPath(std::string_view objectPath) const {
  const size_t slash = objectPath.find('/');
  const std::string_view first = objectPath.substr(0, slash);
  for (GameObject* top : topLevel) {
    if (top == nullptr || top->name != first) continue;
    if (slash == std::string_view::npos) return top;
    if (Transform* t = top->transform()->Find(objectPath.substr(slash + 1))) return t->gameObject();
  }
  return nullptr;
}

// Must run after the last ReadObject, when topLevel is complete and names have their final values.
// A missing target, or one the setter refuses, costs a warning and leaves the other references
// unaffected.
void LoadContext::ResolveRefs() {
  for (PendingRef& ref : refs_) {
    GameObject* target = FindByPath(ref.objectPath);
    if (target == nullptr) {
      Warn(ref.jsonPath, "no object at \"" + ref.objectPath + "\"");
      continue;
    }
    std::string error;
    if (!ref.assign(target, error)) Warn(ref.jsonPath, error);
  }
  refs_.clear();
}

}  // namespace

SceneLoader::Result SceneLoader::Build(DataView document, const std::string& file, Scene& scene,
                                       Transform* parent) {
  Result result;
  LoadContext ctx(file, scene);
  if (!document.IsObject() || !document.Has("objects") || !document.Member("objects").IsArray()) {
    ctx.Warn("", "expected a document { \"objects\": [ ... ] }");
    result.warnings = ctx.warnings;
    return result;
  }
  document.ForEachMember([&](const std::string& key, DataView) {
    if (key != "objects") ctx.Warn("/" + key, "unknown key");
  });
  // The batch holds back the scene's callbacks until EndBatch. ResolveRefs has to stay inside it,
  // or components would wake before their references are set.
  scene.BeginBatch();
  const DataView objects = document.Member("objects");
  for (size_t i = 0; i < objects.size(); ++i) {
    // Nulls are kept here and filtered out below, so result.objects can be shorter than the
    // "objects" array.
    ctx.topLevel.push_back(ctx.ReadObject(objects[i], "/objects/" + std::to_string(i), parent, 0));
  }
  ctx.ResolveRefs();
  scene.EndBatch();
  for (GameObject* obj : ctx.topLevel) {
    if (obj != nullptr) result.objects.push_back(obj);
  }
  result.warnings = ctx.warnings;
  // `ok` speaks for the document's shape alone; warnings may have been counted, and the list of
  // objects may be empty.
  result.ok = true;
  return result;
}

// Builds into the prefab's own template scene, so the object limit and the reference paths start
// fresh for each prefab document.
std::shared_ptr<Prefab> SceneLoader::BuildPrefab(const AssetSource& source) {
  // Checked before the counter is raised, so 32 prefabs can be under construction at once and the
  // 33rd is refused. This is what ends a chain of prefabs that leads back to itself; the
  // instancing entry then reports that it cannot load the prefab.
  if (g_prefabNesting >= kMaxPrefabNesting) {
    Debug::LogWarning(source.file, ": prefabs nested deeper than ", kMaxPrefabNesting,
                      " are left out");
    return nullptr;
  }
  auto prefab = std::make_shared<Prefab>();
  ++g_prefabNesting;
  Result built = Build(source.document.view(), source.file, prefab->templateScene());
  --g_prefabNesting;
  if (!built.ok || built.objects.empty()) {
    // A wrongly shaped document has already been reported by Build, so only the empty case is
    // reported here.
    if (built.ok) Debug::LogWarning(source.file, ": a prefab needs one top-level object");
    return nullptr;
  }
  if (built.objects.size() > 1) {
    Debug::LogWarning(source.file, ": a prefab has one top-level object; ",
                      built.objects.size() - 1, " more are left out");
  }
  // The root is the first object that was built, which is the second entry of the file if the
  // first one was left out.
  prefab->SetRoot(built.objects.front());
  return prefab;
}
