/*
 * Turns an event's JSON call list into entries bound to reflected methods, writes them back,
 * copies them for clones and fires them. Reading works in two stages: ReadCall checks the names
 * and the argument against the type registry at once, while the target component is filled in
 * later by a deferred reference. An entry that fails either stage stays in the list with a null
 * method or target, and InvokePersistent passes over it.
 */
#include "platform/ui/UIEvent.h"

#include <limits>

#include "platform/scene/GameObject.h"

namespace {

// The data's argument as the method's kind; false when it is not of that kind.
bool ArgOfKind(const Json& v, MethodArgKind kind, MethodArg& out) {
  switch (kind) {
    case MethodArgKind::Int:
      if (!v.is_number_integer()) return false;
      // The range is checked on the 64-bit value before narrowing, so 3000000000 is refused
      // instead of turning into some other int.
      if (v.get<int64_t>() < std::numeric_limits<int>::min() ||
          v.get<int64_t>() > std::numeric_limits<int>::max())
        return false;
      out = static_cast<int>(v.get<int64_t>());
      return true;
    // Whole numbers are accepted here too: 3 becomes 3.0f. The reverse does not hold, since 3.0 is
    // not a JSON integer and the Int case refuses it.
    case MethodArgKind::Float:
      if (!v.is_number()) return false;
      out = v.get<float>();
      return true;
    case MethodArgKind::Bool:
      if (!v.is_boolean()) return false;
      out = v.get<bool>();
      return true;
    case MethodArgKind::String:
      if (!v.is_string()) return false;
      out = v.get<std::string>();
      return true;
    case MethodArgKind::None:
      return false;
  }
  return false;
}

// Each get_if is null unless the variant holds that type, so exactly one branch matches a set
// argument and an empty one falls through to null.
Json ArgToJson(const MethodArg& arg) {
  if (const int* i = std::get_if<int>(&arg)) return *i;
  if (const float* f = std::get_if<float>(&arg)) return *f;
  if (const bool* b = std::get_if<bool>(&arg)) return *b;
  if (const std::string* s = std::get_if<std::string>(&arg)) return *s;
  return nullptr;
}

// Reads one call; false when the binding cannot work (it is then kept, unresolved).
bool ReadCall(PersistentCall& call, const Json& entry, FieldReader& r, const std::string& path,
              MethodArgKind dynamicKind) {
  if (!entry.is_object()) {
    field_detail::WrongKind(r, path, "a call { \"target\", \"type\", \"method\" }", entry);
    return false;
  }
  // An unknown key only warns and the call can still bind. With "args" misspelt for "arg", the
  // checks below then treat the argument as absent.
  for (const auto& [key, value] : entry.items()) {
    if (key != "target" && key != "type" && key != "method" && key != "arg")
      r.Warn(path + "/" + key, "unknown key in a call (target, type, method, arg)");
  }
  const Json* target = entry.contains("target") ? &entry["target"] : nullptr;
  if (target == nullptr || !target->is_object() || !target->contains("ref") ||
      !(*target)["ref"].is_string()) {
    r.Warn(path + "/target", "a call needs \"target\": { \"ref\": \"object/path\" }");
    return false;
  }
  call.targetPath = (*target)["ref"].get<std::string>();
  // A missing key is passed on as null for the string reader to judge. The second Read stands
  // before `&& ok` so that it runs even when the first failed, and one load can report both names.
  bool ok =
      FieldTraits<std::string>::Read(call.typeName, entry.value("type", Json()), r, path + "/type");
  ok = FieldTraits<std::string>::Read(call.methodName, entry.value("method", Json()), r,
                                      path + "/method") &&
       ok;
  if (!ok) return false;

  const TypeInfoBase* type = TypeRegistry::Find(call.typeName);
  if (type == nullptr) {
    r.Warn(path + "/type", "unknown component type \"" + call.typeName + "\"");
    return false;
  }
  const MethodInfo* method = type->FindMethod(call.methodName);
  if (method == nullptr) {
    r.Warn(path + "/method", call.typeName + " has no method \"" + call.methodName + "\"");
    return false;
  }
  const std::string what = call.typeName + "." + call.methodName + " takes ";
  if (entry.contains("arg")) {
    // A method that takes nothing has kind None, which ArgOfKind refuses, so any "arg" given to it
    // fails the call.
    if (!ArgOfKind(entry["arg"], method->arg, call.arg)) {
      r.Warn(path + "/arg", what + MethodArgKindName(method->arg) + ", got " +
                                field_detail::KindOfJson(entry["arg"]));
      return false;
    }
  } else if (method->arg != MethodArgKind::None) {
    // The event's value must have exactly the method's kind, with no conversion: a slider's float
    // is refused for an int method.
    if (method->arg != dynamicKind) {
      r.Warn(path, what + MethodArgKindName(method->arg) + ": give it an \"arg\"");
      return false;
    }
    call.dynamic = true;
  }
  call.method = method;
  return true;
}

}  // namespace

bool UIEventBase::ReadCalls(UIEventBase& event, const Json& v, FieldReader& r,
                            const std::string& path, MethodArgKind dynamicKind) {
  event.calls_.clear();
  if (v.is_null()) return true;
  if (!v.is_array()) {
    field_detail::WrongKind(r, path, "an array of calls", v);
    return false;
  }
  // Sized once: deferred references keep pointers to the entries.
  event.calls_.resize(v.size());
  bool ok = true;
  for (size_t i = 0; i < v.size(); ++i) {
    PersistentCall* call = &event.calls_[i];
    const std::string at = path + "/" + std::to_string(i);
    // One bad entry makes the whole read return false, but the loop goes on and the remaining
    // calls are still bound.
    if (!ReadCall(*call, v[i], r, at, dynamicKind)) {
      call->method = nullptr;
      ok = false;
      continue;
    }
    // The callback writes through a pointer into calls_, so the event must stay alive and its list
    // unchanged until the deferred references have run.
    r.DeferRef(at + "/target", call->targetPath, [call](GameObject* obj, std::string& error) {
      Component* c = obj->GetComponentByTypeName(call->typeName);
      if (c == nullptr) {
        error = "no component " + call->typeName + " on " + field_detail::PathOf(obj);
        return false;
      }
      call->target = c;
      return true;
    });
  }
  return ok;
}

Json UIEventBase::WriteCalls(const UIEventBase& event) {
  Json out = Json::array();
  for (const PersistentCall& call : event.calls_) {
    // A resolved target is written with its present path, so a renamed or moved object is
    // followed; an unresolved one keeps the path it was read with.
    const Component* target = call.target.get();
    Json entry{{"target",
                {{"ref", target != nullptr ? field_detail::PathOf(target->gameObject())
                                           : call.targetPath}}},
               {"type", call.typeName},
               {"method", call.methodName}};
    // A dynamic call is written without "arg", which is what makes ReadCall mark it dynamic again.
    // Index 0 is the variant's default state, meaning no argument was set.
    if (!call.dynamic && call.arg.index() != 0) entry["arg"] = ArgToJson(call.arg);
    out.push_back(std::move(entry));
  }
  return out;
}

void UIEventBase::CloneCalls(UIEventBase& dst, const UIEventBase& src, const CloneMap& map) {
  dst.calls_ = src.calls_;
  for (PersistentCall& call : dst.calls_) {
    // Where the map has no counterpart, the copied call keeps the source's target, so both events
    // then call the same component.
    if (Object* mapped = map.Map(call.target.get())) call.target = dynamic_cast<Component*>(mapped);
  }
}

void UIEventBase::InvokePersistent(const MethodArg& value) const {
  // This copy keeps the flag readable after a call has destroyed the event; the check after each
  // call returns before calls_ is touched again.
  const std::shared_ptr<bool> alive = alive_;
  for (size_t i = 0; i < calls_.size(); ++i) {
    const PersistentCall& call = calls_[i];
    Component* target = call.target.get();
    if (target == nullptr || call.method == nullptr) continue;
    call.method->call(target, call.dynamic ? value : call.arg);
    if (!*alive) return;
  }
}
