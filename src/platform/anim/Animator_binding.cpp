// Binding: resolving each curve of the controller's clips to the value it drives (object,
// component, field or transform axis) and each clip event to the methods that receive it, so
// that a frame only evaluates and writes.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/Animator_internal.h"
#include "platform/base/Debug.h"
#include "platform/reflect/DataJson.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

using Json = nlohmann::json;
using namespace anim_detail;

namespace {

// Field writes through a codec report nothing: the value always has the right kind.
class QuietReader final : public FieldReader {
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

// Whether the field at `address` holds its value as the plain type of its kind: the codec's
// reading of each sample must land, byte for byte, at the field's own address. A property
// wrapper of the same kind (an owner pointer first) fails. The field's value is restored.
bool StoredPlain(const FieldCodec& codec, void* address, const Json (&samples)[2],
                 const void* const (&bytes)[2], size_t size) {
  const Json saved = Written(codec, address);
  bool plain = true;
  for (int i = 0; i < 2 && plain; ++i) {
    plain = codec.read(address, ViewOf(samples[i]), SilentReader(), kNoName) &&
            std::memcmp(address, bytes[i], size) == 0;
  }
  codec.read(address, ViewOf(saved), SilentReader(), kNoName);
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

// What one binding pass works on: the animator's object, the tables it fills, and the clip
// curves already warned about.
struct BindPass {
  GameObject* object;  // the animator's
  std::string self;    // its path, for warnings
  std::vector<Target>& targets;
  std::vector<EulerGroup>& eulerGroups;
  EventTable& events;
  // One warning per clip curve, however many states share the clip.
  std::vector<std::pair<const AnimationClip*, size_t>> warned;
};

void WarnCurveNotBound(BindPass& pass, const AnimationClip& clip, size_t curve, const char* key,
                       const std::string& what) {
  const std::pair<const AnimationClip*, size_t> id{&clip, curve};
  if (std::find(pass.warned.begin(), pass.warned.end(), id) != pass.warned.end()) return;
  pass.warned.push_back(id);
  const std::string& at = clip.curves()[curve].jsonPath;
  Debug::LogWarning(clip.file, ": ",
                    at.empty() ? std::string("curve ") + std::to_string(curve) : at, "/", key, ": ",
                    what, " (Animator on \"", pass.self, "\"); the curve is not bound");
}

// The component the curve drives: the Transform, or the first component of the curve's type
// on the object at its path below the animator. Null, with a warning, when there is none.
Component* FindCurveOwner(BindPass& pass, const AnimationClip& clip, size_t i) {
  const ClipCurve& curve = clip.curves()[i];
  GameObject* obj = pass.object;
  if (!curve.path.empty()) {
    Transform* found = pass.object->transform()->Find(curve.path);
    obj = found != nullptr ? found->gameObject() : nullptr;
  }
  if (obj == nullptr) {
    WarnCurveNotBound(pass, clip, i, "path",
                      "no object \"" + curve.path + "\" below \"" + pass.self + "\"");
    return nullptr;
  }
  Component* owner = nullptr;
  if (curve.fieldInfo == nullptr) {
    owner = obj->transform();
  } else {
    for (const auto& owned : obj->components()) {
      if (owned->type() != nullptr && owned->type()->IsA(*curve.typeInfo)) {
        owner = owned.get();
        break;
      }
    }
  }
  if (owner == nullptr) {
    WarnCurveNotBound(pass, clip, i, "type",
                      "no " + curve.type + " on \"" + field_detail::PathOf(obj) + "\"");
  }
  return owner;
}

// Where the curve's field lives in `owner`: the address of the plain value (or of its part), or
// the field with its codec for a whole field behind a wrapper. False, with a warning, for a part
// of a wrapped field.
bool FindFieldStorage(BindPass& pass, const AnimationClip& clip, size_t i, Component* owner,
                      void*& address, const FieldCodec*& codec) {
  const ClipCurve& curve = clip.curves()[i];
  address = curve.fieldInfo->AddressIn(owner);
  codec = nullptr;
  if (!StoredPlain(*curve.fieldInfo, address)) {
    if (curve.part >= 0) {
      WarnCurveNotBound(pass, clip, i, "field",
                        "a part of \"" + curve.fieldInfo->name + "\" of " + curve.type +
                            " cannot be animated: the field is not stored as a plain " +
                            curve.fieldInfo->codec->kind);
      return false;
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
  return true;
}

// The index of the target for this value, added with its resting value when no curve bound so
// far drives it.
int FindOrAddTarget(BindPass& pass, const ClipCurve& curve, Component* owner, void* address,
                    const FieldCodec* codec) {
  for (size_t t = 0; t < pass.targets.size(); ++t) {
    const Target& existing = pass.targets[t];
    if (existing.owner.get() == owner && existing.kind == curve.kind &&
        existing.address == address && existing.part == curve.part)
      return static_cast<int>(t);
  }
  Target target;
  target.kind = curve.kind;
  target.part = curve.part;
  target.owner = owner;
  target.address = address;
  target.codec = codec;
  auto* tr = static_cast<Transform*>(curve.fieldInfo == nullptr ? owner : nullptr);
  switch (curve.kind) {
    case ClipTargetKind::Float:
      target.rest =
          codec != nullptr ? Written(*codec, address).get<float>() : *static_cast<float*>(address);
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
      auto group = std::find_if(pass.eulerGroups.begin(), pass.eulerGroups.end(),
                                [&](const EulerGroup& g) { return g.transform.get() == tr; });
      if (group == pass.eulerGroups.end()) {
        pass.eulerGroups.push_back({tr, tr->localEulerAngles(), tr->localRotation(), false});
        group = pass.eulerGroups.end() - 1;
      }
      target.eulerGroup = static_cast<int>(group - pass.eulerGroups.begin());
      target.rest = group->angles[curve.part];
      break;
    }
  }
  pass.targets.push_back(target);
  return static_cast<int>(pass.targets.size()) - 1;
}

// The target curve `i` of the clip drives; -1, with a warning, when it cannot be bound.
int BindCurveToTarget(BindPass& pass, const AnimationClip& clip, size_t i) {
  const ClipCurve& curve = clip.curves()[i];
  Component* owner = FindCurveOwner(pass, clip, i);
  if (owner == nullptr) return -1;
  void* address = nullptr;
  const FieldCodec* codec = nullptr;
  if (curve.fieldInfo != nullptr && !FindFieldStorage(pass, clip, i, owner, address, codec))
    return -1;
  return FindOrAddTarget(pass, curve, owner, address, codec);
}

// Adds the clip's events to the table, each with the calls to the components of the animator's
// object that have a method of its name. Warnings once per event, however many states share
// the clip.
void BindClipEvents(BindPass& pass, const AnimationClip& clip) {
  EventTable& table = pass.events;
  ClipEvents bound;
  for (size_t i = 0; i < clip.events().size(); ++i) {
    const ClipEvent& e = clip.events()[i];
    const std::string at = e.jsonPath.empty() ? "event " + std::to_string(i) : e.jsonPath;
    bound.times.push_back(e.time);
    bound.firstCall.push_back(static_cast<uint32_t>(table.calls.size()));
    bool named = false;
    std::vector<const MethodInfo*> misfits;  // warned about for this event
    for (const auto& owned : pass.object->components()) {
      const TypeInfoBase* type = owned->type();
      const MethodInfo* method = type != nullptr ? type->FindMethod(e.function) : nullptr;
      if (method == nullptr) continue;
      named = true;
      MethodArg arg;
      if (ArgFor(*method, e.arg, arg)) {
        table.calls.push_back({owned.get(), method, std::move(arg)});
        continue;
      }
      if (std::find(misfits.begin(), misfits.end(), method) != misfits.end()) continue;
      misfits.push_back(method);
      if (e.arg.index() == 0) {
        Debug::LogWarning(clip.file, ": ", at, ": ", type->name(), ".", e.function, " takes ",
                          MethodArgKindName(method->arg),
                          ": give the event an \"arg\" (Animator on \"", pass.self,
                          "\"); that call is not bound");
      } else {
        Debug::LogWarning(clip.file, ": ", at, "/arg: ", type->name(), ".", e.function, " takes ",
                          MethodArgKindName(method->arg), ", got ", GivenKindName(e.arg),
                          " (Animator on \"", pass.self, "\"); that call is not bound");
      }
    }
    if (!named) {
      Debug::LogWarning(clip.file, ": ", at, "/function: no component of \"", pass.self,
                        "\" has a method \"", e.function, "\"; the event is not bound");
    }
  }
  bound.firstCall.push_back(static_cast<uint32_t>(table.calls.size()));
  table.clips.push_back(std::move(bound));
}

}  // namespace

FieldReader& anim_detail::SilentReader() {
  static QuietReader reader;
  return reader;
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

  auto table = std::make_shared<EventTable>();
  BindPass pass{
      gameObject(), field_detail::PathOf(gameObject()), rt.targets, rt.eulerGroups, *table, {}};
  std::vector<const AnimationClip*> eventClips;  // in the order of table->clips
  for (size_t l = 0; l < c->layers.size() && l < rt.layers.size(); ++l) {
    const AnimatorLayer& layer = c->layers[l];
    LayerRuntime& lr = rt.layers[l];
    lr.states.assign(layer.states.size(), StateRuntime{});
    for (size_t s = 0; s < layer.states.size(); ++s) {
      StateRuntime& sr = lr.states[s];
      sr.clip = layer.states[s].clip;
      if (sr.clip == nullptr) continue;
      for (size_t i = 0; i < sr.clip->curves().size(); ++i) {
        const int target = BindCurveToTarget(pass, *sr.clip, i);
        if (target >= 0) sr.bindings.push_back({target, i});
      }
      if (sr.clip->events().empty()) continue;
      auto seen = std::find(eventClips.begin(), eventClips.end(), sr.clip.get());
      if (seen == eventClips.end()) {
        BindClipEvents(pass, *sr.clip);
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
