#pragma once
// What the animation tests share: a component with one field of each animatable kind, one that
// receives clip events, and a fixture that writes clip and controller resources into a
// temporary asset folder.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/anim/Animator.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneManager.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

// A field kept behind an owner pointer, as property wrappers are; its kind is its value's.
template <typename V>
struct Boxed {
  const void* owner = nullptr;
  V value{};
};

template <typename V>
struct FieldTraits<Boxed<V>> : ValueClone<Boxed<V>> {
  static constexpr const char* kind = FieldTraits<V>::kind;
  static bool Read(Boxed<V>& out, DataView v, FieldReader& r, const std::string& path) {
    return FieldTraits<V>::Read(out.value, v, r, path);
  }
  static void Write(const Boxed<V>& v, DataWriter out) { FieldTraits<V>::Write(v.value, out); }
};

class AnimProbe : public Behaviour {
 public:
  AnimProbe() { gauge.owner = toggle.owner = shade.owner = this; }

  float level = -1;
  bool lit = false;
  int count = 0;
  Vector3 offset{0};
  Color tint{1, 1, 1, 1};
  std::string label;
  Boxed<float> gauge;
  Boxed<bool> toggle;
  Boxed<Color> shade;
  AnimationCurve sweep;

  static void Reflect(TypeInfo<AnimProbe>& t);
};

// Receives clip events. Calls are noted in `calls` as "tag.Method(arg)" (Mark's text as it
// is), a list that outlives the probe, for the events that destroy it.
class EventProbe : public Behaviour {
 public:
  std::string tag;
  static std::vector<std::string> calls;
  static long tally;  // Tally's sum: counts calls without allocating

  void Mark(std::string text) { calls.push_back(std::move(text)); }
  void Ping() { Note("Ping", ""); }
  void SetLevel(int v) { Note("SetLevel", std::to_string(v)); }
  void SetRate(float v) { Note("SetRate", nlohmann::json(v).dump()); }
  void SetLit(bool v) { Note("SetLit", v ? "true" : "false"); }
  void Say(const std::string& text) { Note("Say", text); }
  void Tally(int n) { tally += n; }
  // What the game's DisableAnimator does.
  void disableAnimator();
  void Deactivate();
  void DestroyAnimator();
  void DestroyObject();
  // Gives the animator the controller at `path` and rebinds it.
  void SwapController(std::string path);

  static void Reflect(TypeInfo<EventProbe>& t);

 private:
  void Note(const char* method, const std::string& arg) {
    calls.push_back((tag.empty() ? "" : tag + ".") + method + "(" + arg + ")");
  }
};

class AnimTest : public EngineFixture {
 protected:
  AnimTest() {
    Resources::SetAssetDirectory(dir.str());
    EventProbe::calls.clear();
    EventProbe::tally = 0;
  }

  void Clip(const std::string& path, const std::string& json) const {
    dir.Write("resources/" + path + ".anim.json", json);
  }
  void Controller(const std::string& path, const std::string& json) const {
    dir.Write("resources/" + path + ".controller.json", json);
  }
  // A one-layer controller at `path` whose states are the given clips, the first the default.
  void Simple(const std::string& path, const std::string& statesJson) const {
    Controller(path, R"({ "layers": [ { "states": )" + statesJson + " } ] }");
  }
  GameObject* Find(const std::string& path) const {
    return SceneManager::GetActiveScene()->Find(path);
  }
  Animator* AnimatorAt(const std::string& path) const {
    GameObject* obj = Find(path);
    return obj != nullptr ? obj->GetComponent<Animator>() : nullptr;
  }
  AnimProbe* ProbeAt(const std::string& path) const {
    GameObject* obj = Find(path);
    return obj != nullptr ? obj->GetComponent<AnimProbe>() : nullptr;
  }

  TempDir dir;
};
