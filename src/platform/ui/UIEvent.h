#pragma once
// What a button click or a slider change calls: persistent calls set in scene data, and
// listeners added at run time. In data an event is a list of calls,
//
//   "onClick": [ { "target": { "ref": "Logic" }, "type": "Shop", "method": "Buy", "arg": 3 } ]
//
// each naming an object by path, a component type on it and one of that type's reflected
// methods, with an optional int, float, bool or string argument. A call without "arg" to a
// method that takes the event's own value (a slider's float, a toggle's bool, a dropdown's
// int) receives that value. A binding that does not resolve (unknown type or method, a wrong
// argument, no such component on the object) is a load warning naming the file and path, and
// is skipped when the event fires. Persistent calls run first, then listeners in the order
// they were added; listeners added while the event runs wait for the next time, and removing
// them while it runs is safe. Cloning copies the persistent calls (targets inside the cloned
// hierarchy go to the clone), never the listeners.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

struct PersistentCall {
  // As written in data.
  std::string targetPath;
  std::string typeName;
  std::string methodName;
  MethodArg arg;
  // Resolved at load; a call without both is skipped.
  Ref<Component> target;
  const MethodInfo* method = nullptr;
  // Passes the event's value instead of `arg`.
  bool dynamic = false;
};

class UIEventBase {
 public:
  UIEventBase() = default;
  UIEventBase(const UIEventBase&) = delete;
  UIEventBase& operator=(const UIEventBase&) = delete;
  ~UIEventBase() { *alive_ = false; }

  const std::vector<PersistentCall>& persistentCalls() const { return calls_; }
  int GetPersistentEventCount() const { return static_cast<int>(calls_.size()); }

  // The field codec's operations; `dynamicKind` is the kind of the event's own value.
  static bool ReadCalls(UIEventBase& event, DataView value, FieldReader& reader,
                        const std::string& path, MethodArgKind dynamicKind);
  static void WriteCalls(const UIEventBase& event, DataWriter out);
  static void CloneCalls(UIEventBase& dst, const UIEventBase& src, const CloneMap& map);

 protected:
  void InvokePersistent(const MethodArg& value) const;

  std::vector<PersistentCall> calls_;
  // Cleared when the event is destroyed, so a listener that destroys the event's owner stops
  // the loop instead of reading freed memory.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

template <typename... Args>
struct ValueKindOf {
  static constexpr MethodArgKind value = MethodArgKind::None;
};
template <typename A>
struct ValueKindOf<A> {
  using V = std::remove_cvref_t<A>;
  static constexpr MethodArgKind value = std::is_same_v<V, int>           ? MethodArgKind::Int
                                         : std::is_same_v<V, float>       ? MethodArgKind::Float
                                         : std::is_same_v<V, bool>        ? MethodArgKind::Bool
                                         : std::is_same_v<V, std::string> ? MethodArgKind::String
                                                                          : MethodArgKind::None;
};

template <typename... Args>
class BasicUIEvent : public UIEventBase {
  static_assert(sizeof...(Args) <= 1, "an event carries at most one value");

 public:
  using Listener = std::function<void(Args...)>;

  void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() {
    if (invoking_ > 0)
      removedUpTo_ = listeners_.size();
    else
      listeners_.clear();
  }

  void Invoke(Args... args) {
    const std::shared_ptr<bool> alive = alive_;
    InvokePersistent(ValueOf(args...));
    if (!*alive) return;
    ++invoking_;
    const size_t count = listeners_.size();
    for (size_t i = 0; i < count; ++i) {
      if (i < removedUpTo_) continue;
      // Deque elements stay in place while listeners are appended during the call.
      listeners_[i](args...);
      if (!*alive) return;
    }
    if (--invoking_ == 0 && removedUpTo_ > 0) {
      listeners_.erase(listeners_.begin(),
                       listeners_.begin() + static_cast<std::ptrdiff_t>(removedUpTo_));
      removedUpTo_ = 0;
    }
  }

  // The kind of value a persistent call may receive from the event (None when the value is
  // not one a method can take).
  static constexpr MethodArgKind kValueKind = ValueKindOf<Args...>::value;

 private:
  static MethodArg ValueOf(const std::remove_cvref_t<Args>&... args) {
    if constexpr (kValueKind == MethodArgKind::None)
      return {};
    else
      return MethodArg(args...);
  }

  std::deque<Listener> listeners_;
  int invoking_ = 0;
  size_t removedUpTo_ = 0;
};

// An event without a value (Button::onClick).
using UIEvent = BasicUIEvent<>;
// An event carrying a value (Slider: float, Toggle: bool, Dropdown: int).
template <typename T>
using UIValueEvent = BasicUIEvent<T>;

template <typename... Args>
struct FieldTraits<BasicUIEvent<Args...>> {
  static constexpr const char* kind = "event";
  static bool Read(BasicUIEvent<Args...>& out, DataView v, FieldReader& r,
                   const std::string& path) {
    return UIEventBase::ReadCalls(out, v, r, path, BasicUIEvent<Args...>::kValueKind);
  }
  static void Write(const BasicUIEvent<Args...>& v, DataWriter out) {
    UIEventBase::WriteCalls(v, out);
  }
  static void Clone(BasicUIEvent<Args...>& dst, const BasicUIEvent<Args...>& src,
                    const CloneMap& map) {
    UIEventBase::CloneCalls(dst, src, map);
  }
};
