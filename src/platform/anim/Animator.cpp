#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/base/Debug.h"
#include "platform/reflect/DataJson.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/PlayerLoop.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"

using Json = nlohmann::json;

// The animation phase: evaluates every registered animator once per frame. Animators register
// while enabled on an active object; removal during the pass leaves a hole that is closed after.
class AnimatorSystem final : public EngineSystem {
 public:
  static AnimatorSystem& Instance() {
    // Never destroyed: animators may still unregister while the program exits.
    static AnimatorSystem& system = *new AnimatorSystem();
    return system;
  }

  void Add(Animator& a) {
    if (a.systemIndex_ >= 0) return;
    if (dirty_ && !iterating_) Compact();
    a.systemIndex_ = static_cast<int>(list_.size());
    list_.push_back(&a);
  }

  void Remove(Animator& a) {
    if (a.systemIndex_ < 0) return;
    list_[a.systemIndex_] = nullptr;
    a.systemIndex_ = -1;
    dirty_ = true;
  }

  void Animate() override {
    if (dirty_) Compact();
    iterating_ = true;
    // By index: an animator enabled during the pass is appended and evaluated in it too.
    for (size_t i = 0; i < list_.size(); ++i) {
      if (Animator* a = list_[i]) a->Evaluate(Time::deltaTime * a->speed);
    }
    iterating_ = false;
    if (dirty_) Compact();
  }

 private:
  void Compact() {
    size_t kept = 0;
    for (Animator* a : list_) {
      if (a == nullptr) continue;
      a->systemIndex_ = static_cast<int>(kept);
      list_[kept++] = a;
    }
    list_.resize(kept);
    dirty_ = false;
  }

  std::vector<Animator*> list_;
  bool iterating_ = false;
  bool dirty_ = false;
};

namespace {

[[maybe_unused]] const bool kSystemRegistered = [] {
  PlayerLoop::AddSystem(&AnimatorSystem::Instance());
  return true;
}();

// A value a curve drives, shared by every state that animates it.
struct Target {
  ClipTargetKind kind = ClipTargetKind::Float;
  int part = -1;
  Ref<Component> owner;     // the component holding the field, or the Transform
  void* address = nullptr;  // float, bool or int inside `owner`; null for transform targets
  // Set for a field that is not stored as the plain value (a property wrapper): written
  // through its codec, as scene data would set it.
  const FieldCodec* codec = nullptr;
  int eulerGroup = -1;  // for localEulerAngles parts
  float rest = 0;       // value found when binding: what a partial first layer blends from
  float accum = 0;      // this evaluation's result so far
  uint32_t stamp = 0;   // evaluation that last touched `accum`
};

// The Euler angles of one transform are written together, from angles kept here, so animating
// one axis never re-reads the others from the quaternion (where 100 degrees about X reads back
// as 80 with Y and Z turned half round).
struct EulerGroup {
  Ref<Transform> transform;
  Vector3 angles{0};
  Quaternion written{1, 0, 0, 0};  // rotation set last; a different one was set by others
  bool pending = false;
};

struct Binding {
  int target;
  size_t curve;  // index in the clip's curves
};

struct StateRuntime {
  std::shared_ptr<AnimationClip> clip;
  std::vector<Binding> bindings;
  int events = -1;  // index in the event table's clips; -1 when the clip has no events
};

// One call an event makes: to one receiving component, with the argument its method takes.
struct EventCall {
  Ref<Component> receiver;
  const MethodInfo* method = nullptr;
  MethodArg arg;
};

struct ClipEvents {
  std::vector<float> times;         // the clip's event times, copied when binding
  std::vector<uint32_t> firstCall;  // per event, its first call; one more entry at the end
};

// Built when binding and never changed after, so a pass of calls can hold it while a call
// rebinds or destroys the animator.
struct EventTable {
  std::vector<EventCall> calls;
  std::vector<ClipEvents> clips;
};

// The stretch of one state's time an evaluation played, for its events.
struct EventSpan {
  int clip = -1;  // index in the event table's clips; -1 when nothing can fire
  float from = 0;
  float to = 0;  // seconds in the state
  float length = 0;
  bool loop = false;
  bool start = false;  // the state was entered at `from`: an event right there fires
};

struct LayerRuntime {
  int state = -1;
  float time = 0;  // seconds in the state, scaled by speed
  float weight = 1;
  bool fresh = true;       // entered since the last step: an exit time at the entry point counts
  float eventTime = 0;     // events have fired up to here
  bool eventStart = true;  // entered at eventTime, whose events are still due
  EventSpan spans[2];      // this evaluation's: the state a transition left, the current one
  std::vector<StateRuntime> states;
};

// The span from the layer's event cursor to `to` in state `sr`, moving the cursor there.
EventSpan TakeSpan(LayerRuntime& lr, const StateRuntime& sr, float to) {
  EventSpan span;
  if (sr.events >= 0 && lr.weight > 0) {
    span = {sr.events,    lr.eventTime, to, sr.clip->length, sr.clip->loop && sr.clip->length > 0,
            lr.eventStart};
  }
  lr.eventTime = to;
  lr.eventStart = false;
  return span;
}

// A very short looping clip could otherwise loop millions of times in one evaluation.
constexpr int kMaxEventLoops = 64;

// Calls `fire(index)` for each event the span passes, in the order playback meets them;
// false as soon as `fire` returns false.
template <typename Fire>
bool VisitSpan(const EventSpan& span, const std::vector<float>& times, Fire&& fire) {
  const double length = std::max(span.length, 0.0f);
  double from = span.from;
  double to = span.to;
  if (!span.loop) {
    from = std::clamp(from, 0.0, length);
    to = std::clamp(to, 0.0, length);
  }
  if (from == to && !span.start) return true;
  const bool forward = to >= from;
  // Loop k covers [k, k + 1] lengths. Going forward, the loop starting at `from` is played and
  // the one ending there is not, while both loops meeting at `to` are (the end of one and the
  // start of the next fire together); going back, the other way round.
  double first = 0;
  double last = 0;
  if (span.loop) {
    first = forward ? std::floor(from / length) : std::ceil(from / length) - 1;
    last = forward ? std::floor(to / length) : std::ceil(to / length) - 1;
  }
  const double loops = std::min(std::abs(last - first) + 1, static_cast<double>(kMaxEventLoops));
  const size_t n = times.size();
  for (int i = 0; i < loops; ++i) {
    const double base = (forward ? first + i : first - i) * length;
    for (size_t j = 0; j < n; ++j) {
      const size_t e = forward ? j : n - 1 - j;
      if (times[e] > length) continue;  // the clip was shortened after binding
      const double at = base + times[e];
      const bool passed = forward ? (at > from || (span.start && at == from)) && at <= to
                                  : (at < from || (span.start && at == from)) && at >= to;
      if (passed && !fire(e)) return false;
    }
  }
  return true;
}

// The event's argument as `method` takes it: none for a method without one, an int widened for
// a float method; false when it does not fit.
bool ArgFor(const MethodInfo& method, const MethodArg& given, MethodArg& out) {
  switch (method.arg) {
    case MethodArgKind::None:
      out = std::monostate{};
      return true;
    case MethodArgKind::Int:
      out = given;
      return std::holds_alternative<int>(given);
    case MethodArgKind::Float:
      if (const int* i = std::get_if<int>(&given)) {
        out = static_cast<float>(*i);
        return true;
      }
      out = given;
      return std::holds_alternative<float>(given);
    case MethodArgKind::Bool:
      out = given;
      return std::holds_alternative<bool>(given);
    case MethodArgKind::String:
      out = given;
      return std::holds_alternative<std::string>(given);
  }
  return false;
}

// What an event gives, in the words of ArgKindName.
const char* GivenKindName(const MethodArg& arg) {
  static constexpr MethodArgKind kinds[] = {MethodArgKind::None, MethodArgKind::Int,
                                            MethodArgKind::Float, MethodArgKind::Bool,
                                            MethodArgKind::String};
  return MethodArgKindName(kinds[arg.index()]);
}

struct ParameterValue {
  bool b = false;
  float f = 0;
  int i = 0;
};

float NominalLength(const AnimatorState& s) {
  return s.clip != nullptr && s.clip->length > 0 ? s.clip->length : 1.0f;
}

float ClipTime(float time, const AnimationClip& clip) {
  if (clip.length <= 0) return 0.0f;
  if (!clip.loop) return std::clamp(time, 0.0f, clip.length);
  float t = std::fmod(time, clip.length);
  return t < 0 ? t + clip.length : t;
}

// Whether the normalized time reaching `now` from `prev` passes the exit point. On a looping
// clip an exit time below 1 recurs in every loop.
bool ExitReached(float prev, float now, float exitTime, bool loop) {
  if (!loop || exitTime >= 1) return now >= exitTime;
  return std::floor(now - exitTime) > std::floor(prev - exitTime);
}

const std::string kNoName;

// Field writes through a codec report nothing: the value always has the right kind.
class SilentReader final : public FieldReader {
 public:
  void Warn(std::string_view, std::string_view) override {}
  void DeferRef(std::string, std::string, RefAssign) override {}
  std::shared_ptr<Asset> LoadAsset(std::type_index, const std::string&, std::string_view) override {
    return nullptr;
  }
};

// The field's value as its codec writes it.
Json Written(const FieldCodec& codec, const void* address) {
  Json value;
  codec.write(address, WriterTo(value));
  return value;
}

SilentReader& Silent() {
  static SilentReader reader;
  return reader;
}

// Whether the field at `address` holds its value as the plain type of its kind: the codec's
// reading of each sample must land, byte for byte, at the field's own address. A property
// wrapper of the same kind (an owner pointer first) fails. The field's value is restored.
bool StoredPlain(const FieldCodec& codec, void* address, const Json (&samples)[2],
                 const void* const (&bytes)[2], size_t size) {
  const Json saved = Written(codec, address);
  bool plain = true;
  for (int i = 0; i < 2 && plain; ++i) {
    plain = codec.read(address, ViewOf(samples[i]), Silent(), kNoName) &&
            std::memcmp(address, bytes[i], size) == 0;
  }
  codec.read(address, ViewOf(saved), Silent(), kNoName);
  return plain;
}

bool StoredPlain(const FieldInfo& field, void* address) {
  const std::string_view kind = field.codec->kind;
  const FieldCodec& codec = *field.codec;
  if (kind == "float") {
    const float a = 0.3125f, b = -7.75f;
    return StoredPlain(codec, address, {Json(a), Json(b)}, {&a, &b}, sizeof(float));
  }
  if (kind == "int") {
    const int a = 0x1234567, b = -3;
    return StoredPlain(codec, address, {Json(a), Json(b)}, {&a, &b}, sizeof(int));
  }
  if (kind == "bool") {
    const bool a = true, b = false;
    return StoredPlain(codec, address, {Json(a), Json(b)}, {&a, &b}, sizeof(bool));
  }
  const float a[4] = {0.125f, 0.25f, 0.375f, 0.5f}, b[4] = {0.5f, -1.5f, 2.5f, 0.75f};
  size_t n = 4;
  if (kind == "vector2")
    n = 2;
  else if (kind == "vector3")
    n = 3;
  Json ja = Json::array(), jb = Json::array();
  for (size_t i = 0; i < n; ++i) {
    ja.push_back(a[i]);
    jb.push_back(b[i]);
  }
  return StoredPlain(codec, address, {ja, jb}, {a, b}, n * sizeof(float));
}

}  // namespace

struct Animator::Runtime {
  std::shared_ptr<AnimatorController> bound;
  bool everBound = false;
  std::vector<ParameterValue> params;
  std::vector<LayerRuntime> layers;
  std::vector<Target> targets;
  std::vector<EulerGroup> eulerGroups;
  std::vector<int> touched;                  // targets written this evaluation, sized once per bind
  std::vector<int> pendingEuler;             // groups with a pending write, sized once per bind
  std::shared_ptr<const EventTable> events;  // null when no bound clip has events
  uint32_t stamp = 0;
  uint32_t epoch = 0;  // changes with each bind and each pass of event calls
};

Animator::Animator() : rt_(std::make_unique<Runtime>()) {}

Animator::~Animator() {
  AnimatorSystem::Instance().Remove(*this);
}

int Animator::StringToHash(const std::string& name) {
  uint32_t h = 2166136261u;
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

bool AnimatorStateInfo::IsName(const std::string& name) const {
  return Animator::StringToHash(name) == nameHash;
}

void Animator::Awake() {
  Bound();
}

void Animator::OnEnable() {
  Bound();
  AnimatorSystem::Instance().Add(*this);
}

void Animator::OnDisable() {
  AnimatorSystem::Instance().Remove(*this);
}

Animator::Runtime& Animator::Bound() const {
  Runtime& rt = *rt_;
  if (!rt.everBound || rt.bound != controller.asset) Bind(true);
  return rt;
}

void Animator::Rebind() {
  Runtime& rt = *rt_;
  Bind(!rt.everBound || rt.bound != controller.asset);
}

void Animator::Bind(bool resetStates) const {
  Runtime& rt = *rt_;
  rt.everBound = true;
  rt.bound = controller.asset;
  rt.targets.clear();
  rt.eulerGroups.clear();
  rt.events.reset();
  ++rt.epoch;
  const AnimatorController* c = rt.bound.get();
  if (resetStates) {
    rt.params.clear();
    rt.layers.clear();
    if (c != nullptr) {
      for (const AnimatorParameter& p : c->parameters)
        rt.params.push_back({p.defaultBool, p.defaultFloat, p.defaultInt});
      for (const AnimatorLayer& layer : c->layers) {
        LayerRuntime lr;
        const int last = static_cast<int>(layer.states.size()) - 1;
        lr.state = last < 0 ? -1 : std::clamp(layer.defaultState, 0, last);
        lr.weight = layer.weight;
        rt.layers.push_back(std::move(lr));
      }
    }
  }
  if (c == nullptr || gameObject() == nullptr) {
    rt.touched.clear();
    rt.pendingEuler.clear();
    return;
  }

  const std::string self = field_detail::PathOf(gameObject());
  // One warning per clip curve, however many states share the clip.
  std::vector<std::pair<const AnimationClip*, size_t>> warned;
  auto warn = [&](const AnimationClip& clip, size_t i, const char* key, const std::string& what) {
    const std::pair<const AnimationClip*, size_t> id{&clip, i};
    if (std::find(warned.begin(), warned.end(), id) != warned.end()) return;
    warned.push_back(id);
    const std::string& at = clip.curves()[i].jsonPath;
    Debug::LogWarning(clip.file, ": ", at.empty() ? std::string("curve ") + std::to_string(i) : at,
                      "/", key, ": ", what, " (Animator on \"", self,
                      "\"); the curve is not bound");
  };

  auto bindCurve = [&](const AnimationClip& clip, size_t i) -> int {
    const ClipCurve& curve = clip.curves()[i];
    GameObject* obj = gameObject();
    if (!curve.path.empty()) {
      Transform* found = transform()->Find(curve.path);
      obj = found != nullptr ? found->gameObject() : nullptr;
    }
    if (obj == nullptr) {
      warn(clip, i, "path", "no object \"" + curve.path + "\" below \"" + self + "\"");
      return -1;
    }
    const bool transformTarget = curve.fieldInfo == nullptr;
    Component* comp = nullptr;
    if (transformTarget) {
      comp = obj->transform();
    } else {
      for (const auto& owned : obj->components()) {
        if (owned->type() != nullptr && owned->type()->IsA(*curve.typeInfo)) {
          comp = owned.get();
          break;
        }
      }
    }
    if (comp == nullptr) {
      warn(clip, i, "type", "no " + curve.type + " on \"" + field_detail::PathOf(obj) + "\"");
      return -1;
    }
    void* address = nullptr;
    const FieldCodec* codec = nullptr;
    if (!transformTarget) {
      address = curve.fieldInfo->AddressIn(comp);
      if (!StoredPlain(*curve.fieldInfo, address)) {
        if (curve.part >= 0) {
          warn(clip, i, "field",
               "a part of \"" + curve.fieldInfo->name + "\" of " + curve.type +
                   " cannot be animated: the field is not stored as a plain " +
                   curve.fieldInfo->codec->kind);
          return -1;
        }
        codec = curve.fieldInfo->codec;
      } else if (curve.part >= 0) {
        const std::string_view kind = curve.fieldInfo->codec->kind;
        if (kind == "color") {
          Color& color = *static_cast<Color*>(address);
          float* parts[] = {&color.r, &color.g, &color.b, &color.a};
          address = parts[curve.part];
        } else if (kind == "vector2") {
          address = &(*static_cast<Vector2*>(address))[curve.part];
        } else if (kind == "vector3") {
          address = &(*static_cast<Vector3*>(address))[curve.part];
        } else {
          address = &(*static_cast<Vector4*>(address))[curve.part];
        }
      }
    }
    for (size_t t = 0; t < rt.targets.size(); ++t) {
      const Target& existing = rt.targets[t];
      if (existing.owner.get() == comp && existing.kind == curve.kind &&
          existing.address == address && existing.part == curve.part)
        return static_cast<int>(t);
    }
    Target target;
    target.kind = curve.kind;
    target.part = curve.part;
    target.owner = comp;
    target.address = address;
    target.codec = codec;
    auto* tr = static_cast<Transform*>(transformTarget ? comp : nullptr);
    switch (curve.kind) {
      case ClipTargetKind::Float:
        target.rest = codec != nullptr ? Written(*codec, address).get<float>()
                                       : *static_cast<float*>(address);
        break;
      case ClipTargetKind::Bool:
        target.rest =
            (codec != nullptr ? Written(*codec, address).get<bool>() : *static_cast<bool*>(address))
                ? 1.0f
                : 0.0f;
        break;
      case ClipTargetKind::Int:
        target.rest = static_cast<float>(codec != nullptr ? Written(*codec, address).get<int>()
                                                          : *static_cast<int*>(address));
        break;
      case ClipTargetKind::LocalPosition:
        target.rest = tr->localPosition()[curve.part];
        break;
      case ClipTargetKind::LocalScale:
        target.rest = tr->localScale()[curve.part];
        break;
      case ClipTargetKind::LocalEulerAngles: {
        auto group = std::find_if(rt.eulerGroups.begin(), rt.eulerGroups.end(),
                                  [&](const EulerGroup& g) { return g.transform.get() == tr; });
        if (group == rt.eulerGroups.end()) {
          rt.eulerGroups.push_back({tr, tr->localEulerAngles(), tr->localRotation(), false});
          group = rt.eulerGroups.end() - 1;
        }
        target.eulerGroup = static_cast<int>(group - rt.eulerGroups.begin());
        target.rest = group->angles[curve.part];
        break;
      }
    }
    rt.targets.push_back(target);
    return static_cast<int>(rt.targets.size()) - 1;
  };

  auto table = std::make_shared<EventTable>();
  std::vector<const AnimationClip*> eventClips;  // in the order of table->clips
  // Each event's receivers; warnings once per event, however many states share the clip.
  auto bindEvents = [&](const AnimationClip& clip) {
    ClipEvents bound;
    for (size_t i = 0; i < clip.events().size(); ++i) {
      const ClipEvent& e = clip.events()[i];
      const std::string at = e.jsonPath.empty() ? "event " + std::to_string(i) : e.jsonPath;
      bound.times.push_back(e.time);
      bound.firstCall.push_back(static_cast<uint32_t>(table->calls.size()));
      bool named = false;
      std::vector<const MethodInfo*> misfits;  // warned about for this event
      for (const auto& owned : gameObject()->components()) {
        const TypeInfoBase* type = owned->type();
        const MethodInfo* method = type != nullptr ? type->FindMethod(e.function) : nullptr;
        if (method == nullptr) continue;
        named = true;
        MethodArg arg;
        if (ArgFor(*method, e.arg, arg)) {
          table->calls.push_back({owned.get(), method, std::move(arg)});
          continue;
        }
        if (std::find(misfits.begin(), misfits.end(), method) != misfits.end()) continue;
        misfits.push_back(method);
        if (e.arg.index() == 0) {
          Debug::LogWarning(clip.file, ": ", at, ": ", type->name(), ".", e.function, " takes ",
                            MethodArgKindName(method->arg),
                            ": give the event an \"arg\" (Animator on \"", self,
                            "\"); that call is not bound");
        } else {
          Debug::LogWarning(clip.file, ": ", at, "/arg: ", type->name(), ".", e.function, " takes ",
                            MethodArgKindName(method->arg), ", got ", GivenKindName(e.arg),
                            " (Animator on \"", self, "\"); that call is not bound");
        }
      }
      if (!named) {
        Debug::LogWarning(clip.file, ": ", at, "/function: no component of \"", self,
                          "\" has a method \"", e.function, "\"; the event is not bound");
      }
    }
    bound.firstCall.push_back(static_cast<uint32_t>(table->calls.size()));
    table->clips.push_back(std::move(bound));
  };

  for (size_t l = 0; l < c->layers.size() && l < rt.layers.size(); ++l) {
    const AnimatorLayer& layer = c->layers[l];
    LayerRuntime& lr = rt.layers[l];
    lr.states.assign(layer.states.size(), StateRuntime{});
    for (size_t s = 0; s < layer.states.size(); ++s) {
      StateRuntime& sr = lr.states[s];
      sr.clip = layer.states[s].clip;
      if (sr.clip == nullptr) continue;
      for (size_t i = 0; i < sr.clip->curves().size(); ++i) {
        const int target = bindCurve(*sr.clip, i);
        if (target >= 0) sr.bindings.push_back({target, i});
      }
      if (sr.clip->events().empty()) continue;
      auto seen = std::find(eventClips.begin(), eventClips.end(), sr.clip.get());
      if (seen == eventClips.end()) {
        bindEvents(*sr.clip);
        eventClips.push_back(sr.clip.get());
        seen = eventClips.end() - 1;
      }
      sr.events = static_cast<int>(seen - eventClips.begin());
    }
  }
  rt.touched.assign(rt.targets.size(), 0);
  rt.pendingEuler.assign(rt.eulerGroups.size(), 0);
  if (!table->clips.empty()) rt.events = std::move(table);
}

void Animator::Reflect(TypeInfo<Animator>& t) {
  t.Field("controller", &Animator::controller).Field("speed", &Animator::speed);
}

// ---- states ------------------------------------------------------------------------------

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
  PlayHash(StringToHash(stateName), layer, normalizedTime, &stateName);
}

void Animator::Play(int stateNameHash, int layer, float normalizedTime) {
  PlayHash(stateNameHash, layer, normalizedTime, nullptr);
}

void Animator::PlayHash(int hash, int layer, float normalizedTime, const std::string* name) {
  Runtime& rt = Bound();
  const AnimatorController* c = rt.bound.get();
  auto describe = [&] { return name != nullptr ? "\"" + *name + "\"" : std::to_string(hash); };
  if (c == nullptr) {
    Debug::LogWarning("Animator on \"", field_detail::PathOf(gameObject()), "\": Play ", describe(),
                      ": no controller");
    return;
  }
  if (layer < -1 || layer >= static_cast<int>(c->layers.size())) {
    Debug::LogWarning("Animator on \"", field_detail::PathOf(gameObject()), "\": Play ", describe(),
                      ": no layer ", layer);
    return;
  }
  bool found = false;
  const int first = layer < 0 ? 0 : layer;
  const int last = layer < 0 ? static_cast<int>(c->layers.size()) - 1 : layer;
  for (int l = first; l <= last; ++l) {
    const AnimatorLayer& al = c->layers[l];
    const int state = al.FindState(hash);
    if (state < 0) continue;
    found = true;
    LayerRuntime& lr = rt.layers[l];
    const bool keep = std::isinf(normalizedTime) && normalizedTime < 0;
    if (!keep)
      lr.time = normalizedTime * NominalLength(al.states[state]);
    else if (state != lr.state)
      lr.time = 0;
    if (!keep || state != lr.state) {
      // A jump: events from the landing time on, none of those skipped.
      lr.fresh = true;
      lr.eventTime = lr.time;
      lr.eventStart = true;
    }
    lr.state = state;
  }
  if (!found) {
    Debug::LogWarning(
        "Animator on \"", field_detail::PathOf(gameObject()), "\": Play ", describe(),
        ": no such state",
        layer < 0 ? std::string(" in any layer") : " in layer " + std::to_string(layer));
  }
}

bool Animator::HasState(int layer, int stateNameHash) const {
  const AnimatorController* c = controller.get();
  return c != nullptr && layer >= 0 && layer < static_cast<int>(c->layers.size()) &&
         c->layers[layer].FindState(stateNameHash) >= 0;
}

int Animator::layerCount() const {
  return static_cast<int>(Bound().layers.size());
}

int Animator::GetLayerIndex(const std::string& layerName) const {
  const AnimatorController* c = Bound().bound.get();
  if (c == nullptr) return -1;
  for (size_t l = 0; l < c->layers.size(); ++l) {
    if (c->layers[l].name == layerName) return static_cast<int>(l);
  }
  return -1;
}

float Animator::GetLayerWeight(int layer) const {
  const Runtime& rt = Bound();
  return layer >= 0 && layer < static_cast<int>(rt.layers.size()) ? rt.layers[layer].weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
  Runtime& rt = Bound();
  if (layer >= 0 && layer < static_cast<int>(rt.layers.size()))
    rt.layers[layer].weight = std::clamp(weight, 0.0f, 1.0f);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  const Runtime& rt = Bound();
  AnimatorStateInfo info;
  if (layer < 0 || layer >= static_cast<int>(rt.layers.size()) || rt.layers[layer].state < 0)
    return info;
  const LayerRuntime& lr = rt.layers[layer];
  const AnimatorState& s = rt.bound->layers[layer].states[lr.state];
  info.nameHash = s.nameHash;
  info.length = NominalLength(s);
  info.normalizedTime = lr.time / info.length;
  info.speed = s.speed;
  info.loop = s.clip != nullptr && s.clip->loop;
  return info;
}

const std::string& Animator::GetCurrentStateName(int layer) const {
  const Runtime& rt = Bound();
  if (layer < 0 || layer >= static_cast<int>(rt.layers.size()) || rt.layers[layer].state < 0)
    return kNoName;
  return rt.bound->layers[layer].states[rt.layers[layer].state].name;
}

// ---- parameters --------------------------------------------------------------------------

int Animator::ParameterIndex(int nameHash, AnimatorParameterType type, const char* op,
                             const std::string* name) const {
  const Runtime& rt = Bound();
  const AnimatorController* c = rt.bound.get();
  const int index = c != nullptr ? c->FindParameter(nameHash) : -1;
  if (index >= 0) {
    const AnimatorParameterType actual = c->parameters[index].type;
    // A trigger reads as a bool (whether it is set).
    const bool readsTrigger = actual == AnimatorParameterType::Trigger &&
                              type == AnimatorParameterType::Bool &&
                              std::string_view(op) == "GetBool";
    if (actual == type || readsTrigger) return index;
  }
  Debug::LogWarning("Animator on \"", field_detail::PathOf(gameObject()), "\": ", op, " ",
                    name != nullptr ? "\"" + *name + "\"" : std::to_string(nameHash), ": ",
                    index < 0 ? "no such parameter" : "the parameter is of another type");
  return -1;
}

using PT = AnimatorParameterType;

void Animator::SetTrigger(const std::string& name) {
  if (const int i = ParameterIndex(StringToHash(name), PT::Trigger, "SetTrigger", &name); i >= 0)
    rt_->params[i].b = true;
}
void Animator::SetTrigger(int hash) {
  if (const int i = ParameterIndex(hash, PT::Trigger, "SetTrigger", nullptr); i >= 0)
    rt_->params[i].b = true;
}
void Animator::ResetTrigger(const std::string& name) {
  if (const int i = ParameterIndex(StringToHash(name), PT::Trigger, "ResetTrigger", &name); i >= 0)
    rt_->params[i].b = false;
}
void Animator::ResetTrigger(int hash) {
  if (const int i = ParameterIndex(hash, PT::Trigger, "ResetTrigger", nullptr); i >= 0)
    rt_->params[i].b = false;
}
void Animator::SetBool(const std::string& name, bool value) {
  if (const int i = ParameterIndex(StringToHash(name), PT::Bool, "SetBool", &name); i >= 0)
    rt_->params[i].b = value;
}
void Animator::SetBool(int hash, bool value) {
  if (const int i = ParameterIndex(hash, PT::Bool, "SetBool", nullptr); i >= 0)
    rt_->params[i].b = value;
}
bool Animator::GetBool(const std::string& name) const {
  const int i = ParameterIndex(StringToHash(name), PT::Bool, "GetBool", &name);
  return i >= 0 && rt_->params[i].b;
}
bool Animator::GetBool(int hash) const {
  const int i = ParameterIndex(hash, PT::Bool, "GetBool", nullptr);
  return i >= 0 && rt_->params[i].b;
}
void Animator::SetFloat(const std::string& name, float value) {
  if (const int i = ParameterIndex(StringToHash(name), PT::Float, "SetFloat", &name); i >= 0)
    rt_->params[i].f = value;
}
void Animator::SetFloat(int hash, float value) {
  if (const int i = ParameterIndex(hash, PT::Float, "SetFloat", nullptr); i >= 0)
    rt_->params[i].f = value;
}
float Animator::GetFloat(const std::string& name) const {
  const int i = ParameterIndex(StringToHash(name), PT::Float, "GetFloat", &name);
  return i >= 0 ? rt_->params[i].f : 0.0f;
}
float Animator::GetFloat(int hash) const {
  const int i = ParameterIndex(hash, PT::Float, "GetFloat", nullptr);
  return i >= 0 ? rt_->params[i].f : 0.0f;
}
void Animator::SetInteger(const std::string& name, int value) {
  if (const int i = ParameterIndex(StringToHash(name), PT::Int, "SetInteger", &name); i >= 0)
    rt_->params[i].i = value;
}
void Animator::SetInteger(int hash, int value) {
  if (const int i = ParameterIndex(hash, PT::Int, "SetInteger", nullptr); i >= 0)
    rt_->params[i].i = value;
}
int Animator::GetInteger(const std::string& name) const {
  const int i = ParameterIndex(StringToHash(name), PT::Int, "GetInteger", &name);
  return i >= 0 ? rt_->params[i].i : 0;
}
int Animator::GetInteger(int hash) const {
  const int i = ParameterIndex(hash, PT::Int, "GetInteger", nullptr);
  return i >= 0 ? rt_->params[i].i : 0;
}

// ---- evaluation --------------------------------------------------------------------------

void Animator::StepLayer(int layer, float deltaTime) {
  Runtime& rt = *rt_;
  const AnimatorLayer& al = rt.bound->layers[layer];
  LayerRuntime& lr = rt.layers[layer];
  const AnimatorState& state = al.states[lr.state];
  const float length = NominalLength(state);
  float prev = lr.time / length;
  // Just entered: an exit point right at the entry time still counts.
  if (lr.fresh) prev -= 1e-6f;
  lr.spans[0] = EventSpan{};
  lr.fresh = false;
  lr.time += deltaTime * state.speed;
  const float now = lr.time / length;
  const bool loop = state.clip != nullptr && state.clip->loop;

  auto holds = [&](const AnimatorCondition& cond) {
    const ParameterValue& v = rt.params[cond.parameter];
    const bool isInt = rt.bound->parameters[cond.parameter].type == PT::Int;
    const float number = isInt ? static_cast<float>(v.i) : v.f;
    switch (cond.mode) {
      case AnimatorConditionMode::If:
        return v.b;
      case AnimatorConditionMode::IfNot:
        return !v.b;
      case AnimatorConditionMode::Greater:
        return number > cond.threshold;
      case AnimatorConditionMode::Less:
        return number < cond.threshold;
      case AnimatorConditionMode::Equals:
        return v.i == static_cast<int>(std::lround(cond.threshold));
    }
    return false;
  };
  auto fires = [&](const AnimatorTransition& t) {
    if (t.hasExitTime && !ExitReached(prev, now, t.exitTime, loop)) return false;
    for (const AnimatorCondition& cond : t.conditions) {
      if (!holds(cond)) return false;
    }
    for (const AnimatorCondition& cond : t.conditions) {
      if (rt.bound->parameters[cond.parameter].type == PT::Trigger)
        rt.params[cond.parameter].b = false;
    }
    // The cross-fade duration is not modelled: the switch is immediate. The state left keeps
    // the events it passed up to here.
    lr.spans[0] = TakeSpan(lr, lr.states[lr.state], lr.time);
    lr.state = t.to;
    lr.time = 0;
    lr.fresh = true;
    lr.eventTime = 0;
    lr.eventStart = true;
    return true;
  };
  for (int index : al.anyTransitions) {
    if (fires(al.transitions[index])) return;
  }
  for (int index : state.transitions) {
    if (fires(al.transitions[index])) return;
  }
}

void Animator::Evaluate(float deltaTime) {
  Runtime& rt = Bound();
  if (rt.bound == nullptr) return;
  ++rt.stamp;
  size_t touched = 0;
  for (size_t l = 0; l < rt.layers.size(); ++l) {
    LayerRuntime& lr = rt.layers[l];
    if (lr.state < 0) continue;
    StepLayer(static_cast<int>(l), deltaTime);
    const StateRuntime& sr = lr.states[lr.state];
    lr.spans[1] = TakeSpan(lr, sr, lr.time);
    if (lr.weight <= 0 || sr.clip == nullptr) continue;
    const float time = ClipTime(lr.time, *sr.clip);
    const std::vector<ClipCurve>& curves = sr.clip->curves();
    for (const Binding& b : sr.bindings) {
      if (b.curve >= curves.size()) continue;
      const float value = curves[b.curve].curve.Evaluate(time);
      Target& target = rt.targets[b.target];
      if (target.stamp != rt.stamp) {
        target.stamp = rt.stamp;
        target.accum = target.rest;
        rt.touched[touched++] = b.target;
      }
      target.accum = lr.weight >= 1 ? value : target.accum + (value - target.accum) * lr.weight;
    }
  }

  size_t pendingEuler = 0;
  for (size_t k = 0; k < touched; ++k) {
    Target& target = rt.targets[rt.touched[k]];
    Component* owner = target.owner.get();
    if (owner == nullptr) continue;
    const float v = target.accum;
    const int rounded = static_cast<int>(std::lround(std::clamp(v, -2147483520.0f, 2147483520.0f)));
    if (target.codec != nullptr) {
      // A number or bool held inline by the JSON value: nothing is allocated.
      const Json value = target.kind == ClipTargetKind::Float  ? Json(v)
                         : target.kind == ClipTargetKind::Bool ? Json(v > 0.5f)
                                                               : Json(rounded);
      target.codec->read(target.address, ViewOf(value), Silent(), kNoName);
      continue;
    }
    switch (target.kind) {
      case ClipTargetKind::Float:
        *static_cast<float*>(target.address) = v;
        break;
      case ClipTargetKind::Bool:
        *static_cast<bool*>(target.address) = v > 0.5f;
        break;
      case ClipTargetKind::Int:
        *static_cast<int*>(target.address) = rounded;
        break;
      case ClipTargetKind::LocalPosition: {
        auto* t = static_cast<Transform*>(owner);
        Vector3 p = t->localPosition();
        p[target.part] = v;
        t->SetLocalPosition(p);
        break;
      }
      case ClipTargetKind::LocalScale: {
        auto* t = static_cast<Transform*>(owner);
        Vector3 s = t->localScale();
        s[target.part] = v;
        t->SetLocalScale(s);
        break;
      }
      case ClipTargetKind::LocalEulerAngles: {
        EulerGroup& group = rt.eulerGroups[target.eulerGroup];
        if (!group.pending) {
          group.pending = true;
          rt.pendingEuler[pendingEuler++] = target.eulerGroup;
          auto* t = static_cast<Transform*>(owner);
          if (t->localRotation() != group.written) group.angles = t->localEulerAngles();
        }
        group.angles[target.part] = v;
        break;
      }
    }
  }
  for (size_t k = 0; k < pendingEuler; ++k) {
    EulerGroup& group = rt.eulerGroups[rt.pendingEuler[k]];
    group.pending = false;
    if (Transform* t = group.transform.get()) {
      t->SetLocalEulerAngles(group.angles);
      group.written = t->localRotation();
    }
  }
  FireEvents();
}

void Animator::FireEvents() {
  // A call may disable, rebind, evaluate again or destroy this animator. The table (which holds
  // the argument being passed) is kept alive here; after each call nothing of the animator is
  // read before it is known to be alive, and a rebind or a nested pass changes the epoch.
  const std::shared_ptr<const EventTable> table = rt_->events;
  if (table == nullptr) return;
  const uint32_t mySlot = slot();
  const uint32_t myGeneration = generation();
  const uint32_t epoch = ++rt_->epoch;
  const bool wasOn = isActiveAndEnabled();
  auto goesOn = [&] {
    return Object::IsAlive(mySlot, myGeneration) && rt_->epoch == epoch &&
           (!wasOn || isActiveAndEnabled());
  };
  for (size_t l = 0; l < rt_->layers.size(); ++l) {
    for (const int which : {0, 1}) {
      const EventSpan span = rt_->layers[l].spans[which];
      if (span.clip < 0) continue;
      const ClipEvents& events = table->clips[span.clip];
      const bool more = VisitSpan(span, events.times, [&](size_t e) {
        for (uint32_t k = events.firstCall[e]; k < events.firstCall[e + 1]; ++k) {
          const EventCall& call = table->calls[k];
          Component* receiver = call.receiver.get();
          if (receiver == nullptr) continue;
          call.method->call(receiver, call.arg);
          if (!goesOn()) return false;
        }
        return true;
      });
      if (!more) return;
    }
  }
}

PT_REGISTER_COMPONENT(Animator, Behaviour);
