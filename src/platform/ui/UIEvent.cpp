/*
 * Binds an event's list of calls to reflected methods, runs it, and writes or clones it. ReadCalls
 * checks type, method and argument against TypeRegistry while reading, but leaves the target to a
 * deferred reference, so a call has its method before it has its component. InvokePersistent runs
 * only calls that have both. An entry that fails to bind keeps its place in the list, where the
 * other functions still see it.
 */
#include "platform/ui/UIEvent.h"

#include <limits>

#include "platform/scene/GameObject.h"

namespace {

// The data's argument as the method's kind; false when it is not of that kind.
bool ArgOfKind(DataView v, MethodArgKind kind, MethodArg& out) {
  switch (kind) {
    case MethodArgKind::Int:
      if (!v.IsInt()) return false;
      // The range is checked before the cast, which would otherwise change the number: with a
      // 32-bit int, 2147483648 is one past the maximum and is refused.
      if (v.Int() < std::numeric_limits<int>::min() || v.Int() > std::numeric_limits<int>::max())
        return false;
      out = static_cast<int>(v.Int());
      return true;
    case MethodArgKind::Float:
      if (!v.IsNumber()) return false;
      out = v.Float();
      return true;
    case MethodArgKind::Bool:
      if (!v.IsBool()) return false;
      out = v.Bool();
      return true;
    case MethodArgKind::String:
      if (!v.IsString()) return false;
      out = v.String();
      return true;
    case MethodArgKind::None:
      return false;
  }
  return false;
}

void WriteArg(const MethodArg& arg, DataWriter out) {
  if (const int* i = std::get_if<int>(&arg))
    out.Int(*i);
  else if (const float* f = std::get_if<float>(&arg))
    out.Number(*f);
  else if (const bool* b = std::get_if<bool>(&arg))
    out.Bool(*b);
  else if (const std::string* s = std::get_if<std::string>(&arg))
    out.String(*s);
  else
    out.Null();
}

// Reads one call; false when the binding cannot work (it is then kept, unresolved).
bool ReadCall(PersistentCall& call, DataView entry, FieldReader& r, const std::string& path,
              MethodArgKind dynamicKind) {
  if (!entry.IsObject()) {
    field_detail::WrongKind(r, path, "a call { \"target\", \"type\", \"method\" }", entry);
    return false;
  }
  entry.ForEachMember([&](const std::string& key, DataView) {
    if (key != "target" && key != "type" && key != "method" && key != "arg")
      r.Warn(path + "/" + key, "unknown key in a call (target, type, method, arg)");
  });
  const DataView ref = entry.Member("target").Member("ref");
  if (!ref.IsString()) {
    r.Warn(path + "/target", "a call needs \"target\": { \"ref\": \"object/path\" }");
    return false;
  }
  call.targetPath = ref.String();
  bool ok = FieldTraits<std::string>::Read(call.typeName, entry.Member("type"), r, path + "/type");
  // Read stands before `ok` in the && so that it runs even when the type failed, and one load
  // reports both mistakes.
  ok = FieldTraits<std::string>::Read(call.methodName, entry.Member("method"), r,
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
  if (entry.Has("arg")) {
    const DataView arg = entry.Member("arg");
    // A method that takes nothing also lands here when given an "arg": ArgOfKind refuses kind
    // None, so the call stays unbound.
    if (!ArgOfKind(arg, method->arg, call.arg)) {
      r.Warn(path + "/arg", what + MethodArgKindName(method->arg) + ", got " + arg.KindName());
      return false;
    }
  } else if (method->arg != MethodArgKind::None) {
    // With no "arg", the event's own value has to match exactly: a Float method binds on a float
    // event, but on an event without a value it gets this warning.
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

bool UIEventBase::ReadCalls(UIEventBase& event, DataView v, FieldReader& r, const std::string& path,
                            MethodArgKind dynamicKind) {
  // Cleared before any check, so null and a wrong kind both leave an empty list; only null counts
  // as success.
  event.calls_.clear();
  if (v.IsNull()) return true;
  if (!v.IsArray()) {
    field_detail::WrongKind(r, path, "an array of calls", v);
    return false;
  }
  // Sized once: deferred references keep pointers to the entries.
  event.calls_.resize(v.size());
  bool ok = true;
  for (size_t i = 0; i < v.size(); ++i) {
    PersistentCall* call = &event.calls_[i];
    const std::string at = path + "/" + std::to_string(i);
    // A bad entry makes the result false but does not stop the loop. It skips DeferRef, so its
    // target stays null as well.
    if (!ReadCall(*call, v[i], r, at, dynamicKind)) {
      call->method = nullptr;
      ok = false;
      continue;
    }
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

void UIEventBase::WriteCalls(const UIEventBase& event, DataWriter out) {
  out.EmptyArray();
  for (const PersistentCall& call : event.calls_) {
    const Component* target = call.target.get();
    DataWriter entry = out.Element();
    // A bound target gives its present path; an unbound one gives back the path read from data.
    entry.Member("target").Member("ref").String(
        target != nullptr ? field_detail::PathOf(target->gameObject()) : call.targetPath);
    entry.Member("type").String(call.typeName);
    entry.Member("method").String(call.methodName);
    // A dynamic call is written without "arg", which is what makes ReadCall mark it dynamic again.
    // Index 0 is what a default MethodArg holds, meaning no argument was read.
    if (!call.dynamic && call.arg.index() != 0) WriteArg(call.arg, entry.Member("arg"));
  }
}

void UIEventBase::CloneCalls(UIEventBase& dst, const UIEventBase& src, const CloneMap& map) {
  dst.calls_ = src.calls_;
  for (PersistentCall& call : dst.calls_) {
    // When Map gives nothing, the copied target stays, so the clone calls the same component as
    // the source.
    if (Object* mapped = map.Map(call.target.get())) call.target = dynamic_cast<Component*>(mapped);
  }
}

void UIEventBase::InvokePersistent(const MethodArg& value) const {
  // A copy of the pointer, not of the flag: it keeps the flag readable after a called method has
  // destroyed this event and its calls_.
  const std::shared_ptr<bool> alive = alive_;
  for (size_t i = 0; i < calls_.size(); ++i) {
    const PersistentCall& call = calls_[i];
    Component* target = call.target.get();
    if (target == nullptr || call.method == nullptr) continue;
    call.method->call(target, call.dynamic ? value : call.arg);
    if (!*alive) return;
  }
}
