#pragma once
// Delayed calls of behaviours' methods by name (Invoke, InvokeRepeating). The name is
// resolved when the call is placed; entries are kept in one reused array so that running
// them each frame allocates nothing.

#include <string_view>
#include <vector>

#include "platform/scene/Ref.h"

class Behaviour;
struct MethodInfo;

class InvokeQueue {
 public:
  // repeatRate < 0: once. Returns false (after logging an error naming class and method) when
  // the behaviour's type has no method of that name callable without arguments.
  bool Add(Behaviour& target, std::string_view method, double dueTime, float repeatRate);
  void Cancel(const Behaviour& target, std::string_view method);
  void CancelAll(const Behaviour& target);
  bool IsInvoking(const Behaviour& target, std::string_view method) const;
  bool IsInvoking(const Behaviour& target) const;
  // Runs every call due at `now`; calls placed meanwhile wait for the next frame.
  void Run(double now);
  void Clear() { entries_.clear(); }
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    Ref<Behaviour> target;
    const MethodInfo* method;
    double due;
    float repeatRate;
    bool cancelled;
  };
  bool Live(const Entry& e) const;

  std::vector<Entry> entries_;
};
