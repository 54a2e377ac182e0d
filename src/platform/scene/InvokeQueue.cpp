/*
 * Keeps delayed calls in one array and makes those whose time has come. Add resolves the method
 * name to a MethodInfo once, so running a call needs no lookup. Cancelling only marks entries,
 * which lets a running call cancel itself or others without shifting the array under Run. Run
 * drops marked entries and those whose target is gone after its walk.
 */
#include "platform/scene/InvokeQueue.h"

#include <algorithm>

#include "platform/base/Debug.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"

namespace {

// How many times one repeating call may catch up in a frame after a long stall.
constexpr int kMaxCatchUp = 64;

}  // namespace

bool InvokeQueue::Add(Behaviour& target, const std::string& method, double dueTime,
                      float repeatRate) {
  const TypeInfoBase* type = target.type();
  const MethodInfo* info = type != nullptr ? type->FindMethod(method) : nullptr;
  if (info == nullptr || info->arg != MethodArgKind::None) {
    Debug::LogError("Invoke: ", target.TypeName(), " has no method \"", method,
                    "\" callable without arguments");
    return false;
  }
  entries_.push_back({Ref<Behaviour>(&target), info, dueTime, repeatRate, false});
  return true;
}

// One method may be queued several times for a target; all its entries are marked.
void InvokeQueue::Cancel(const Behaviour& target, const std::string& method) {
  for (Entry& e : entries_) {
    if (e.target == &target && e.method->name == method) e.cancelled = true;
  }
}

void InvokeQueue::CancelAll(const Behaviour& target) {
  for (Entry& e : entries_) {
    if (e.target == &target) e.cancelled = true;
  }
}

bool InvokeQueue::Live(const Entry& e) const {
  return !e.cancelled && e.target.get() != nullptr;
}

bool InvokeQueue::IsInvoking(const Behaviour& target, const std::string& method) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return Live(e) && e.target == &target && e.method->name == method;
  });
}

bool InvokeQueue::IsInvoking(const Behaviour& target) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return Live(e) && e.target == &target; });
}

void InvokeQueue::Run(double now) {
  // Index loop: a call may place new calls, which may grow (and move) the array.
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    // Due at 1.0 with a rate of 0.5, a call runs three times at now = 2.2 (for 1.0, 1.5 and 2.0)
    // and is next due at 2.5. Past the cap, the entry stays due and goes on catching up next
    // frame.
    for (int runs = 0; runs < kMaxCatchUp; ++runs) {
      Entry& e = entries_[i];
      if (!Live(e) || e.due > now) break;
      Behaviour* target = e.target.get();
      const MethodInfo* method = e.method;
      // Marked before the call, so IsInvoking is already false inside it and the method may place
      // itself again.
      if (e.repeatRate < 0) {
        e.cancelled = true;
      } else {
        // A zero rate would never let time pass: repeat once per frame instead.
        e.due = e.repeatRate > 0 ? e.due + e.repeatRate : now + 1e-9;
      }
      method->call(target, MethodArg{});
    }
  }
  entries_.erase(
      std::remove_if(entries_.begin(), entries_.end(), [this](const Entry& e) { return !Live(e); }),
      entries_.end());
}
