/*
 * Turns a controller document into parameters and layers of states and transitions. Names are
 * hashed and resolved to list indices while reading, so order matters: parameters come before
 * layers, and within a layer the states come before the default state and the transitions. Each
 * reader warns with the JSON path of a problem and then either drops the entry or keeps a default,
 * so one bad entry does not stop the rest from loading. The indices stored here stay valid only
 * while the lists keep their order.
 */
#include "platform/anim/AnimatorController.h"

#include "platform/anim/Animator.h"
#include "platform/assets/AssetRef.h"
#include "platform/assets/DocReader.h"
#include "platform/assets/Resources.h"

namespace {

// Registration is a side effect of initialising this constant, which happens during static
// initialisation; its value is not read.
[[maybe_unused]] const bool kLoaderRegistered = [] {
  Resources::RegisterLoader(typeid(AnimatorController), ".controller.json", true,
                            &AnimatorController::Build);
  return true;
}();

// Gives the same words ReadParameter accepts, so a warning names the type as the file spells it.
const char* TypeName(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Trigger:
      return "trigger";
    case AnimatorParameterType::Bool:
      return "bool";
    case AnimatorParameterType::Float:
      return "float";
    case AnimatorParameterType::Int:
      return "int";
  }
  return "?";
}

// Reads a string that must be present; false (with a warning) otherwise.
bool ReadName(DocReader& r, DataView spec, const char* key, const std::string& at,
              std::string& out) {
  if (!spec.Has(key)) {
    r.Warn(at, std::string("\"") + key + "\" is missing");
    return false;
  }
  return FieldTraits<std::string>::Read(out, spec.Member(key), r, at + "/" + key);
}

// A missing key counts as success and leaves `out` at its default. `out` is written only after
// both checks, so a failed read does not change it either.
bool ReadNonNegative(DocReader& r, DataView spec, const char* key, const std::string& at,
                     float& out) {
  if (!spec.Has(key)) return true;
  float value = 0;
  if (!FieldTraits<float>::Read(value, spec.Member(key), r, at + "/" + key)) return false;
  if (value < 0) {
    r.Warn(at + "/" + key, "cannot be negative");
    return false;
  }
  out = value;
  return true;
}

void ReadParameter(DocReader& r, DataView spec, const std::string& at, AnimatorController& c) {
  if (!r.ExpectObject(spec, at)) return;
  r.CheckKeys(spec, at, {"name", "type", "default"});
  AnimatorParameter p;
  std::string type;
  if (!ReadName(r, spec, "name", at, p.name) || !ReadName(r, spec, "type", at, type)) return;
  if (type == "trigger")
    p.type = AnimatorParameterType::Trigger;
  else if (type == "bool")
    p.type = AnimatorParameterType::Bool;
  else if (type == "float")
    p.type = AnimatorParameterType::Float;
  else if (type == "int")
    p.type = AnimatorParameterType::Int;
  else {
    r.Warn(at + "/type", "unknown parameter type \"" + type + "\" (trigger, bool, float, int)");
    return;
  }
  // From here on the hash is the identity: two names with equal hashes would count as the same
  // parameter.
  p.nameHash = Animator::StringToHash(p.name);
  // The first one wins. Dropping the later one keeps lookups by hash unambiguous.
  if (c.FindParameter(p.nameHash) >= 0) {
    r.Warn(at + "/name", "a second parameter \"" + p.name + "\"; it is left out");
    return;
  }
  // The results of these reads are ignored on purpose of keeping the entry: a bad default does not
  // remove the parameter, as conditions that name it would then fail too.
  if (spec.Has("default")) {
    const DataView d = spec.Member("default");
    const std::string dp = at + "/default";
    switch (p.type) {
      // Triggers and bools share defaultBool.
      case AnimatorParameterType::Trigger:
      case AnimatorParameterType::Bool:
        FieldTraits<bool>::Read(p.defaultBool, d, r, dp);
        break;
      case AnimatorParameterType::Float:
        FieldTraits<float>::Read(p.defaultFloat, d, r, dp);
        break;
      case AnimatorParameterType::Int:
        FieldTraits<int>::Read(p.defaultInt, d, r, dp);
        break;
    }
  }
  c.parameters.push_back(std::move(p));
}

void ReadState(DocReader& r, DataView spec, const std::string& at, AnimatorLayer& layer) {
  if (!r.ExpectObject(spec, at)) return;
  r.CheckKeys(spec, at, {"name", "clip", "speed"});
  AnimatorState s;
  if (!ReadName(r, spec, "name", at, s.name)) return;
  s.nameHash = Animator::StringToHash(s.name);
  // A dropped state takes no index, so indices can differ from positions in the file: of A, A, B
  // the state B gets index 1. Later readers therefore look states up by name.
  if (layer.FindState(s.nameHash) >= 0) {
    r.Warn(at + "/name", "a second state \"" + s.name + "\" in the layer; it is left out");
    return;
  }
  // The clip is optional; a state without one is still added and can be the end of a transition.
  if (spec.Has("clip")) {
    AssetRef<AnimationClip> clip;
    FieldTraits<AssetRef<AnimationClip>>::Read(clip, spec.Member("clip"), r, at + "/clip");
    s.clip = clip.asset;
  }
  if (spec.Has("speed")) FieldTraits<float>::Read(s.speed, spec.Member("speed"), r, at + "/speed");
  layer.states.push_back(std::move(s));
}

// Fills `out` as it goes, so after a false return it may be half written; the caller must discard
// it then.
bool ReadCondition(DocReader& r, DataView spec, const std::string& at, const AnimatorController& c,
                   AnimatorCondition& out) {
  if (!r.ExpectObject(spec, at)) return false;
  r.CheckKeys(spec, at, {"param", "mode", "threshold"});
  std::string param, mode;
  if (!ReadName(r, spec, "param", at, param) || !ReadName(r, spec, "mode", at, mode)) return false;
  // Stores an index into c.parameters, which is why all parameters have to be read before the
  // first layer.
  out.parameter = c.FindParameter(Animator::StringToHash(param));
  if (out.parameter < 0) {
    r.Warn(at + "/param", "unknown parameter \"" + param + "\"");
    return false;
  }
  const AnimatorParameterType type = c.parameters[out.parameter].type;
  // Kept apart from the unknown-mode case so the warning can tell them apart: "greater" on a bool
  // parameter is a known mode that does not fit, and the message names both.
  bool fits = false;
  if (mode == "if") {
    out.mode = AnimatorConditionMode::If;
    fits = type == AnimatorParameterType::Trigger || type == AnimatorParameterType::Bool;
  } else if (mode == "ifnot") {
    out.mode = AnimatorConditionMode::IfNot;
    fits = type == AnimatorParameterType::Bool;
  } else if (mode == "greater" || mode == "less") {
    out.mode = mode == "greater" ? AnimatorConditionMode::Greater : AnimatorConditionMode::Less;
    fits = type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
  } else if (mode == "equals") {
    out.mode = AnimatorConditionMode::Equals;
    fits = type == AnimatorParameterType::Int;
  } else {
    r.Warn(at + "/mode", "unknown mode \"" + mode + "\" (if, ifnot, greater, less, equals)");
    return false;
  }
  if (!fits) {
    r.Warn(at + "/mode",
           "mode \"" + mode + "\" does not fit " + TypeName(type) + " parameter \"" + param + "\"");
    return false;
  }
  // Only these modes read a threshold; one written beside "if" or "ifnot" passes the key check and
  // is ignored.
  const bool compares = out.mode == AnimatorConditionMode::Greater ||
                        out.mode == AnimatorConditionMode::Less ||
                        out.mode == AnimatorConditionMode::Equals;
  if (compares) {
    if (!spec.Has("threshold")) {
      r.Warn(at, "mode \"" + mode + "\" needs a \"threshold\"");
      return false;
    }
    // Read as a float for int parameters too, so whole numbers beyond 16777216 may be rounded.
    if (!FieldTraits<float>::Read(out.threshold, spec.Member("threshold"), r, at + "/threshold"))
      return false;
  }
  return true;
}

// Goes on after most problems to report them together, then adds the transition whole or not at
// all. Leaving out just a bad condition would change when the transition fires.
void ReadTransition(DocReader& r, DataView spec, const std::string& at, const AnimatorController& c,
                    AnimatorLayer& layer) {
  if (!r.ExpectObject(spec, at)) return;
  r.CheckKeys(spec, at, {"from", "to", "conditions", "hasExitTime", "exitTime", "duration"});
  AnimatorTransition t;
  std::string from, to;
  if (!ReadName(r, spec, "from", at, from) || !ReadName(r, spec, "to", at, to)) return;
  bool ok = true;
  // "any" is a reserved word here: t.from keeps its default, which the code below treats as
  // negative. A state of that name cannot be given as a source.
  if (from != "any") {
    t.from = layer.FindState(Animator::StringToHash(from));
    if (t.from < 0) {
      r.Warn(at + "/from", "no state \"" + from + "\" in the layer");
      // A failed lookup also leaves t.from negative, which would read as "any" further down;
      // clearing `ok` prevents that.
      ok = false;
    }
  }
  t.to = layer.FindState(Animator::StringToHash(to));
  if (t.to < 0) {
    r.Warn(at + "/to", "no state \"" + to + "\" in the layer");
    ok = false;
  }
  if (spec.Has("conditions")) {
    const DataView list = spec.Member("conditions");
    if (!list.IsArray()) {
      field_detail::WrongKind(r, at + "/conditions", "array", list);
      ok = false;
    } else {
      for (size_t i = 0; i < list.size(); ++i) {
        AnimatorCondition cond;
        if (ReadCondition(r, list[i], at + "/conditions/" + std::to_string(i), c, cond))
          t.conditions.push_back(cond);
        else
          ok = false;
      }
    }
  }
  if (spec.Has("hasExitTime"))
    ok = FieldTraits<bool>::Read(t.hasExitTime, spec.Member("hasExitTime"), r,
                                 at + "/hasExitTime") &&
         ok;
  // The read stands before `&& ok` so that it runs, and can warn, even when something earlier
  // failed.
  ok = ReadNonNegative(r, spec, "exitTime", at, t.exitTime) && ok;
  ok = ReadNonNegative(r, spec, "duration", at, t.duration) && ok;
  // With `ok` still true, a negative t.from can only mean "any" at this point.
  if (ok && t.from < 0 && t.conditions.empty() && !t.hasExitTime) {
    r.Warn(at, "an \"any\" transition without conditions or exit time would fire every frame");
    ok = false;
  }
  if (!ok) {
    r.Warn(at, "the transition is left out");
    return;
  }
  // The index is the place the push below will fill. Transitions from A, any and A give A the list
  // 0, 2 and anyTransitions the list 1, so each list keeps file order.
  const int index = static_cast<int>(layer.transitions.size());
  if (t.from < 0)
    layer.anyTransitions.push_back(index);
  else
    layer.states[t.from].transitions.push_back(index);
  layer.transitions.push_back(std::move(t));
}

// Apart from an entry that is not an object, the layer is added whatever problems its members
// have.
void ReadLayer(DocReader& r, DataView spec, const std::string& at, AnimatorController& c,
               size_t index) {
  if (!r.ExpectObject(spec, at)) return;
  r.CheckKeys(spec, at, {"name", "weight", "defaultState", "states", "transitions"});
  AnimatorLayer layer;
  // `index` is the position in the file, not in c.layers: if entry 1 is not an object, entry 2 is
  // named "Layer 2" by default but sits at index 1.
  layer.name = "Layer " + std::to_string(index);
  if (spec.Has("name"))
    FieldTraits<std::string>::Read(layer.name, spec.Member("name"), r, at + "/name");
  if (spec.Has("weight")) {
    float w = 1;
    if (FieldTraits<float>::Read(w, spec.Member("weight"), r, at + "/weight")) {
      // An out-of-range weight is not clamped; the layer keeps its default.
      if (w < 0 || w > 1)
        r.Warn(at + "/weight", "the weight must be 0..1");
      else
        layer.weight = w;
    }
  }
  // Reading continues without states, but then each state name looked up below is unknown and is
  // warned about as well.
  if (!spec.Has("states")) {
    r.Warn(at, "a layer needs \"states\"");
  } else if (!spec.Member("states").IsArray()) {
    field_detail::WrongKind(r, at + "/states", "array", spec.Member("states"));
  } else {
    const DataView states = spec.Member("states");
    for (size_t i = 0; i < states.size(); ++i)
      ReadState(r, states[i], at + "/states/" + std::to_string(i), layer);
  }
  // Resolved after the states are read, as FindState sees only those already in the layer. An
  // unknown name leaves the default in place.
  if (spec.Has("defaultState")) {
    std::string name;
    if (FieldTraits<std::string>::Read(name, spec.Member("defaultState"), r,
                                       at + "/defaultState")) {
      const int found = layer.FindState(Animator::StringToHash(name));
      if (found < 0)
        r.Warn(at + "/defaultState", "no state \"" + name + "\" in the layer");
      else
        layer.defaultState = found;
    }
  }
  // Comes last because both ends of a transition must already be in layer.states, whose elements
  // also receive the transition's index.
  if (spec.Has("transitions")) {
    const DataView list = spec.Member("transitions");
    if (!list.IsArray()) {
      field_detail::WrongKind(r, at + "/transitions", "array", list);
    } else {
      for (size_t i = 0; i < list.size(); ++i)
        ReadTransition(r, list[i], at + "/transitions/" + std::to_string(i), c, layer);
    }
  }
  c.layers.push_back(std::move(layer));
}

}  // namespace

// Linear search giving the first match, or -1. The reader admits one state per hash, so in a layer
// it built there is just one candidate.
int AnimatorLayer::FindState(int nameHash) const {
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].nameHash == nameHash) return static_cast<int>(i);
  }
  return -1;
}

// The index returned is what conditions store; reordering or erasing parameters afterwards would
// point those conditions at other entries.
int AnimatorController::FindParameter(int nameHash) const {
  for (size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].nameHash == nameHash) return static_cast<int>(i);
  }
  return -1;
}

// Does not return null for a bad document: a root that is not an object gives an empty controller
// that still carries its file name.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(DataView doc,
                                                                 const std::string& file) {
  DocReader r(file);
  auto c = std::make_shared<AnimatorController>();
  c->file = file;
  if (!r.ExpectObject(doc, "")) return c;
  r.CheckKeys(doc, "", {"parameters", "layers"});
  // Read before the layers wherever it stands in the document, since conditions look their
  // parameters up at once.
  if (doc.Has("parameters")) {
    const DataView list = doc.Member("parameters");
    if (!list.IsArray()) {
      field_detail::WrongKind(r, "/parameters", "array", list);
    } else {
      for (size_t i = 0; i < list.size(); ++i)
        ReadParameter(r, list[i], "/parameters/" + std::to_string(i), *c);
    }
  }
  if (!doc.Has("layers")) {
    r.Warn("", "a controller needs \"layers\"");
  } else if (!doc.Member("layers").IsArray()) {
    field_detail::WrongKind(r, "/layers", "array", doc.Member("layers"));
  } else {
    const DataView list = doc.Member("layers");
    for (size_t i = 0; i < list.size(); ++i)
      ReadLayer(r, list[i], "/layers/" + std::to_string(i), *c, i);
  }
  return c;
}

// Goes through FromJson, so a faulty resource still loads as a controller, with warnings that name
// source.file.
std::shared_ptr<Asset> AnimatorController::Build(const AssetSource& source) {
  return FromJson(source.document.view(), source.file);
}
