#pragma once
// The animator's inside, shared by the Animator*.cpp files: the targets, bindings and event
// table that binding builds, and the per-layer state that stepping and evaluation move on.
// Only the anim .cpp files include this.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace anim_detail {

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

struct ParameterValue {
  bool b = false;
  float f = 0;
  int i = 0;
};

inline const std::string kNoName;

// The span from the layer's event cursor to `to` in state `sr`, moving the cursor there.
EventSpan TakeSpan(LayerRuntime& lr, const StateRuntime& sr, float to);

// A state's length for normalized time: its clip's, or 1 for an empty state.
inline float NominalLength(const AnimatorState& s) {
  return s.clip != nullptr && s.clip->length > 0 ? s.clip->length : 1.0f;
}

// Reads values into fields without reporting: the animator's values always have the field's
// kind.
FieldReader& SilentReader();

}  // namespace anim_detail

struct Animator::Runtime {
  std::shared_ptr<AnimatorController> bound;
  bool everBound = false;
  std::vector<anim_detail::ParameterValue> params;
  std::vector<anim_detail::LayerRuntime> layers;
  std::vector<anim_detail::Target> targets;
  std::vector<anim_detail::EulerGroup> eulerGroups;
  std::vector<int> touched;       // targets written this evaluation, sized once per bind
  std::vector<int> pendingEuler;  // groups with a pending write, sized once per bind
  std::shared_ptr<const anim_detail::EventTable> events;  // null when no bound clip has events
  uint32_t stamp = 0;
  uint32_t epoch = 0;  // changes with each bind and each pass of event calls
};
