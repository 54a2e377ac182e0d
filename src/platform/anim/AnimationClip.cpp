/*
 * Builds animation clips from JSON documents or from calls in code, and keeps their curves, their
 * time-ordered events and their length. Each curve's type and field names are resolved once, up
 * front, into type information, a value kind and a part index. A name that cannot be resolved
 * produces a warning and that curve is left out, while the rest of the clip still loads. Loading
 * reads the curves first, then the events, and settles the length last, because that decides which
 * events are kept.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/assets/DocReader.h"
#include "platform/assets/Resources.h"
#include "platform/base/Debug.h"
#include "platform/reflect/DataJson.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Transform.h"

namespace {

int PartIndex(std::string_view part, const char* names) {
  if (part.size() != 1) return -1;
  const char* at = std::strchr(names, part[0]);
  // strchr also finds the terminating zero, so a zero character has to be refused separately. In
  // "xyz" the part "z" gives 2 and "w" gives -1.
  return at != nullptr && part[0] != '\0' ? static_cast<int>(at - names) : -1;
}

// Fills in what the curve drives from its type and field names. On failure `key` says which of
// the two is wrong.
bool ResolveTarget(ClipCurve& c, std::string& error, const char*& key) {
  // The name is split at the first dot: "tint.a" gives base "tint" and part "a", which is index 3
  // of "rgba". Without a dot the whole name is the base and the part is empty. Both views point
  // into c.field, which must not change while they are in use.
  const size_t dot = c.field.find('.');
  const std::string_view base = std::string_view(c.field).substr(0, dot);
  const std::string_view part =
      dot == std::string::npos ? std::string_view{} : std::string_view(c.field).substr(dot + 1);
  // Most failures below concern the field, so only the type lookup changes this. The loader
  // appends the key to the JSON path of its warning.
  key = "field";

  c.typeInfo = TypeRegistry::Find(c.type);
  if (c.typeInfo == nullptr) {
    key = "type";
    error = "unknown component type \"" + c.type + "\"";
    return false;
  }
  // Transform is handled by name with its own target kinds, before the reflected field lookup, and
  // leaves fieldInfo unset.
  if (c.typeInfo->type() == typeid(Transform)) {
    if (base == "localPosition")
      c.kind = ClipTargetKind::LocalPosition;
    else if (base == "localScale")
      c.kind = ClipTargetKind::LocalScale;
    else if (base == "localEulerAngles")
      c.kind = ClipTargetKind::LocalEulerAngles;
    else {
      error = "unknown Transform field \"" + c.field +
              "\" (localPosition, localScale or localEulerAngles, then .x, .y or .z)";
      return false;
    }
    c.part = PartIndex(part, "xyz");
    if (c.part < 0) {
      error = "\"" + c.field + "\" needs one axis: .x, .y or .z";
      return false;
    }
    return true;
  }

  c.fieldInfo = c.typeInfo->FindField(base);
  if (c.fieldInfo == nullptr) {
    error = "unknown field \"" + std::string(base) + "\" of " + c.type;
    return false;
  }
  const std::string_view kind = c.fieldInfo->codec->kind;
  const char* parts = nullptr;
  // Scalars are driven whole and marked with part -1, so a name such as "alpha.x" is refused when
  // alpha is a float.
  if (kind == "float" || kind == "bool" || kind == "int") {
    if (!part.empty()) {
      error = "field \"" + std::string(base) + "\" of kind " + std::string(kind) + " has no parts";
      return false;
    }
    c.kind = kind == "float" ? ClipTargetKind::Float
                             : (kind == "bool" ? ClipTargetKind::Bool : ClipTargetKind::Int);
    c.part = -1;
    return true;
  }
  if (kind == "vector2")
    parts = "xy";
  else if (kind == "vector3")
    parts = "xyz";
  else if (kind == "vector4")
    parts = "xyzw";
  else if (kind == "color")
    parts = "rgba";
  if (parts == nullptr) {
    error =
        "field \"" + std::string(base) + "\" of kind " + std::string(kind) + " cannot be animated";
    return false;
  }
  // One component of a vector or color is driven as a float; the part index tells the components
  // of the same field apart.
  c.kind = ClipTargetKind::Float;
  c.part = PartIndex(part, parts);
  if (c.part < 0) {
    std::string list;
    for (const char* p = parts; *p != '\0'; ++p)
      list += std::string(list.empty() ? "" : ", ") + "." + *p;
    error = "\"" + c.field + "\" needs one part: " + list;
    return false;
  }
  return true;
}

// Compares the resolved target rather than the names as written; the keys play no role. Both
// curves must have been through ResolveTarget.
bool SameTarget(const ClipCurve& a, const ClipCurve& b) {
  return a.path == b.path && a.typeInfo == b.typeInfo && a.kind == b.kind &&
         a.fieldInfo == b.fieldInfo && a.part == b.part;
}

// Inserts after the events at the same time, so those keep their order.
void InsertEvent(std::vector<ClipEvent>& events, ClipEvent e) {
  const auto at = std::upper_bound(events.begin(), events.end(), e.time,
                                   [](float t, const ClipEvent& other) { return t < other.time; });
  events.insert(at, std::move(e));
}

// Reads one entry of "events"; false (with warnings) when it is left out.
bool ReadEvent(ClipEvent& e, DataView spec, DocReader& r, const std::string& at) {
  if (!r.ExpectObject(spec, at)) return false;
  r.CheckKeys(spec, at, {"time", "function", "arg"});
  bool ok = true;
  // Both keys are checked before giving up, so an event lacking both gets two warnings in one
  // load.
  for (const char* required : {"time", "function"}) {
    if (!spec.Has(required)) {
      r.Warn(at, std::string("an event needs \"") + required + "\"");
      ok = false;
    }
  }
  if (!ok) return false;
  if (!FieldTraits<float>::Read(e.time, spec.Member("time"), r, at + "/time") ||
      !FieldTraits<std::string>::Read(e.function, spec.Member("function"), r, at + "/function"))
    return false;
  if (e.time < 0) {
    r.Warn(at + "/time", "the time cannot be negative; the event is left out");
    return false;
  }
  if (e.function.empty()) {
    r.Warn(at + "/function", "an event needs a method name; the event is left out");
    return false;
  }
  // The argument is optional; without it e.arg keeps its initial value.
  if (!spec.Has("arg")) return true;
  const DataView v = spec.Member("arg");
  const std::string argAt = at + "/arg";
  // Integers are tested before numbers in general, so that they reach the method as an int and not
  // as a float. Null, arrays and objects match no branch, and the event is left out.
  if (v.IsInt()) {
    int i = 0;
    if (!FieldTraits<int>::Read(i, v, r, argAt)) return false;
    e.arg = i;
  } else if (v.IsNumber()) {
    float f = 0;
    if (!FieldTraits<float>::Read(f, v, r, argAt)) return false;
    e.arg = f;
  } else if (v.IsBool()) {
    e.arg = v.Bool();
  } else if (v.IsString()) {
    e.arg = v.String();
  } else {
    field_detail::WrongKind(r, argAt, "int, float, bool or string", v);
    return false;
  }
  return true;
}

// The initializer runs during static initialization and registers Build for the .anim.json suffix;
// the constant exists only to trigger that call.
[[maybe_unused]] const bool kLoaderRegistered = [] {
  Resources::RegisterLoader(typeid(AnimationClip), ".anim.json", true, &AnimationClip::Build);
  return true;
}();

}  // namespace

bool AnimationClip::AddCurve(std::string path, std::string type, std::string field,
                             AnimationCurve curve) {
  ClipCurve c{std::move(path), std::move(type), std::move(field), std::move(curve)};
  std::string error;
  const char* key = nullptr;
  if (!ResolveTarget(c, error, key)) {
    Debug::LogWarning(file, ": ", error);
    return false;
  }
  for (ClipCurve& existing : curves_) {
    // A curve added from code replaces the keys of an existing one for the same target, whereas
    // FromJson keeps the first and drops the second.
    if (SameTarget(existing, c)) {
      existing.curve = std::move(c.curve);
      return true;
    }
  }
  curves_.push_back(std::move(c));
  // The curve is read back from the list because c has just been moved from. The length only grows
  // here, so a shorter curve leaves it alone.
  if (length < curves_.back().curve.endTime()) length = curves_.back().curve.endTime();
  return true;
}

bool AnimationClip::AddEvent(float time, std::string function, MethodArg arg) {
  // Besides negative times this refuses NaN, which would break the ordering that the binary search
  // in InsertEvent relies on.
  if (!std::isfinite(time) || time < 0 || function.empty()) {
    Debug::LogWarning(file, ": an event needs a time of 0 or more and a method name (got ", time,
                      " and \"", function, "\")");
    return false;
  }
  InsertEvent(events_, ClipEvent{time, std::move(function), std::move(arg), {}});
  length = std::max(length, time);
  return true;
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(DataView doc, const std::string& file) {
  DocReader r(file);
  auto clip = std::make_shared<AnimationClip>();
  clip->file = file;
  // The result is never null: a document that is not an object gives an empty clip that still
  // carries its file name.
  if (!r.ExpectObject(doc, "")) return clip;
  r.CheckKeys(doc, "", {"length", "loop", "curves", "events"});
  if (doc.Has("loop")) FieldTraits<bool>::Read(clip->loop, doc.Member("loop"), r, "/loop");

  float endTime = 0;
  if (doc.Has("curves")) {
    const DataView list = doc.Member("curves");
    if (!list.IsArray()) {
      field_detail::WrongKind(r, "/curves", "array", list);
    } else {
      for (size_t i = 0; i < list.size(); ++i) {
        const DataView spec = list[i];
        const std::string at = "/curves/" + std::to_string(i);
        if (!r.ExpectObject(spec, at)) continue;
        r.CheckKeys(spec, at, {"path", "type", "field", "keys"});
        ClipCurve c;
        c.jsonPath = at;
        bool ok = true;
        // The path may be omitted, unlike the three keys checked next.
        if (spec.Has("path"))
          ok = FieldTraits<std::string>::Read(c.path, spec.Member("path"), r, at + "/path");
        for (const char* required : {"type", "field", "keys"}) {
          if (!spec.Has(required)) {
            r.Warn(at, std::string("a curve needs \"") + required + "\"");
            ok = false;
          }
        }
        if (!ok) continue;
        if (!FieldTraits<std::string>::Read(c.type, spec.Member("type"), r, at + "/type") ||
            !FieldTraits<std::string>::Read(c.field, spec.Member("field"), r, at + "/field"))
          continue;
        std::string error;
        const char* key = nullptr;
        if (!ResolveTarget(c, error, key)) {
          r.Warn(at + "/" + key, error + "; the curve is left out");
          continue;
        }
        // Bad keys are reported and dropped; the good ones still animate.
        FieldTraits<AnimationCurve>::Read(c.curve, spec.Member("keys"), r, at + "/keys");
        if (c.curve.empty()) {
          r.Warn(at + "/keys", "a curve needs at least one key; the curve is left out");
          continue;
        }
        // Only curves already accepted are compared, so one dropped for having no usable keys does
        // not block a later curve for the same target.
        bool duplicate = false;
        for (const ClipCurve& other : clip->curves_)
          duplicate = duplicate || SameTarget(other, c);
        if (duplicate) {
          r.Warn(at, "a second curve for " + c.type + "." + c.field + " of \"" + c.path +
                         "\"; the curve is left out");
          continue;
        }
        endTime = std::max(endTime, c.curve.endTime());
        clip->curves_.push_back(std::move(c));
      }
    }
  }

  // Events wait in a separate list because the clip's length, which can rule some of them out, is
  // not known yet.
  std::vector<ClipEvent> events;
  if (doc.Has("events")) {
    const DataView list = doc.Member("events");
    if (!list.IsArray()) {
      field_detail::WrongKind(r, "/events", "array", list);
    } else {
      for (size_t i = 0; i < list.size(); ++i) {
        ClipEvent e;
        // The path keeps the index from the document, so later warnings still point to the right
        // entry after others have been dropped.
        e.jsonPath = "/events/" + std::to_string(i);
        if (ReadEvent(e, list[i], r, e.jsonPath)) events.push_back(std::move(e));
      }
    }
  }
  for (const ClipEvent& e : events)
    endTime = std::max(endTime, e.time);

  // By default the clip lasts until its latest key or event: curves ending at 0.8 and an event at
  // 1.2 give 1.2. With neither, the length is 0. An unreadable or negative "length" leaves this
  // value in place.
  clip->length = endTime;
  bool explicitLength = false;
  if (doc.Has("length")) {
    float length = 0;
    if (FieldTraits<float>::Read(length, doc.Member("length"), r, "/length")) {
      if (length < 0) {
        r.Warn("/length", "the length cannot be negative");
      } else {
        clip->length = length;
        explicitLength = true;
      }
    }
  }
  for (ClipEvent& e : events) {
    // The end itself is included: with an explicit length of 1, an event at 1 stays and one at 1.5
    // is dropped. A derived length already covers each event, so the test is needed only for an
    // explicit one.
    if (explicitLength && e.time > clip->length) {
      r.Warn(e.jsonPath + "/time", "after the end of the clip (length " +
                                       nlohmann::json(clip->length).dump() +
                                       "); the event is left out");
      continue;
    }
    InsertEvent(clip->events_, std::move(e));
  }
  return clip;
}

std::shared_ptr<Asset> AnimationClip::Build(const AssetSource& source) {
  return FromJson(source.document.view(), source.file);
}
