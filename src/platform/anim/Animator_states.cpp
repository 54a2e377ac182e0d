// The state machine: which state each layer is in, moved by Play and by the transitions that
// fire as a layer's time advances.

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/anim/Animator_internal.h"
#include "platform/base/Debug.h"
#include "platform/scene/GameObject.h"

using namespace anim_detail;
using PT = AnimatorParameterType;

namespace {

// Whether the normalized time reaching `now` from `prev` passes the exit point. On a looping
// clip an exit time below 1 recurs in every loop.
bool ExitReached(float prev, float now, float exitTime, bool loop) {
  // Only the present time counts here, so once passed the exit point stays passed and a transition
  // may still fire later when its conditions come true. An exit time of 2.5 on a looping clip is
  // reached halfway through the third loop.
  if (!loop || exitTime >= 1) return now >= exitTime;
  // Counts exit points passed before and after the step. With exit time 0.75, going from 1.70 to
  // 1.80 gives floor(0.95) = 0 and floor(1.05) = 1, so it is reached; from 1.80 to 1.90 both give
  // 1, so it is not. Conditions unmet in that one step wait for the next loop.
  return std::floor(now - exitTime) > std::floor(prev - exitTime);
}

// Whether the parameter's value meets the condition; an int parameter compares as a number.
bool ConditionHolds(const AnimatorCondition& cond, const ParameterValue& v, PT type) {
  const float number = type == PT::Int ? static_cast<float>(v.i) : v.f;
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
      // Rounding instead of truncating lets a threshold of 2.9999 match the int 3.
      return v.i == static_cast<int>(std::lround(cond.threshold));
  }
  return false;
}

}  // namespace

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
  PlayHash(StringToHash(stateName), layer, normalizedTime, &stateName);
}

void Animator::Play(int stateNameHash, int layer, float normalizedTime) {
  PlayHash(stateNameHash, layer, normalizedTime, nullptr);
}

// Serves both Play overloads; the name is used only to word warnings. The jump takes effect at
// once, without testing any transition.
void Animator::PlayHash(int hash, int layer, float normalizedTime, const std::string* name) {
  Runtime& rt = Bound();
  const AnimatorController* c = rt.bound.get();
  auto describe = [&] { return name != nullptr ? "\"" + *name + "\"" : std::to_string(hash); };
  if (c == nullptr) {
    Debug::LogWarning("Animator on \"", field_detail::PathOf(gameObject()), "\": Play ", describe(),
                      ": no controller");
    return;
  }
  // Layer -1 means every layer that has the state; anything lower or past the last layer is
  // refused before indexing.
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
    // A layer without the state keeps playing what it had. The warning comes only if no searched
    // layer has it.
    if (state < 0) continue;
    found = true;
    LayerRuntime& lr = rt.layers[l];
    // Negative infinity is a marker, not a time: a layer already in the state plays on
    // undisturbed, and one entering it starts at 0. Any other value is a fraction of the length,
    // so 0.5 in a state of length 2 lands at 1.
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
    // Assigned last, because the checks above compare against the state being left.
    lr.state = state;
  }
  if (!found) {
    Debug::LogWarning(
        "Animator on \"", field_detail::PathOf(gameObject()), "\": Play ", describe(),
        ": no such state",
        layer < 0 ? std::string(" in any layer") : " in layer " + std::to_string(layer));
  }
}

// Asks the assigned controller directly, without going through Bound() as the neighbouring methods
// do.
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
  // An index out of range reads as 0, the same as a silent layer.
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
  // A negative state means the layer is in none; the caller then gets a default-built info.
  if (layer < 0 || layer >= static_cast<int>(rt.layers.size()) || rt.layers[layer].state < 0)
    return info;
  const LayerRuntime& lr = rt.layers[layer];
  const AnimatorState& s = rt.bound->layers[layer].states[lr.state];
  info.nameHash = s.nameHash;
  info.length = NominalLength(s);
  // The time is not wrapped, so on a looping clip 2.25 means a quarter into the third loop.
  info.normalizedTime = lr.time / info.length;
  info.speed = s.speed;
  info.loop = s.clip != nullptr && s.clip->loop;
  return info;
}

// The reference points into the bound controller's state, so it must not outlive that controller;
// copy the string to keep it.
const std::string& Animator::GetCurrentStateName(int layer) const {
  const Runtime& rt = Bound();
  if (layer < 0 || layer >= static_cast<int>(rt.layers.size()) || rt.layers[layer].state < 0)
    return kNoName;
  return rt.bound->layers[layer].states[rt.layers[layer].state].name;
}

// Advances one layer and lets at most one transition fire. It checks nothing: a controller must be
// bound, the layer index valid and the layer in a state.
void Animator::StepLayer(int layer, float deltaTime) {
  Runtime& rt = *rt_;
  const AnimatorLayer& al = rt.bound->layers[layer];
  LayerRuntime& lr = rt.layers[layer];
  const AnimatorState& state = al.states[lr.state];
  const float length = NominalLength(state);
  // For a looping clip with exit time 0, entering at 0 would compare floor(0) with floor(0) and
  // miss the exit. The small step back below makes the earlier value -1.
  float prev = lr.time / length;
  // Just entered: an exit point right at the entry time still counts.
  if (lr.fresh) prev -= 1e-6f;
  // Drops the span of a state left in an earlier step, so it is not carried into this one.
  lr.spans[0] = EventSpan{};
  lr.fresh = false;
  lr.time += deltaTime * state.speed;
  const float now = lr.time / length;
  const bool loop = state.clip != nullptr && state.clip->loop;

  auto fires = [&](const AnimatorTransition& t) {
    if (t.hasExitTime && !ExitReached(prev, now, t.exitTime, loop)) return false;
    for (const AnimatorCondition& cond : t.conditions) {
      if (!ConditionHolds(cond, rt.params[cond.parameter],
                          rt.bound->parameters[cond.parameter].type))
        return false;
    }
    // Triggers are used up only after every condition has held; a transition that fails halfway
    // leaves them set for others. Once cleared, a layer stepped later no longer sees them.
    for (const AnimatorCondition& cond : t.conditions) {
      if (rt.bound->parameters[cond.parameter].type == PT::Trigger)
        rt.params[cond.parameter].b = false;
    }
    // The cross-fade duration is not modelled: the switch is immediate. The state left keeps
    // the events it passed up to here.
    lr.spans[0] = TakeSpan(lr, lr.states[lr.state], lr.time);
    // Must follow TakeSpan, which is given the old state and its time. Time left over from the
    // step is dropped: the new state begins at 0.
    lr.state = t.to;
    lr.time = 0;
    lr.fresh = true;
    lr.eventTime = 0;
    lr.eventStart = true;
    return true;
  };
  // Any-state transitions take precedence over the state's own, each in list order. The return
  // after a hit matters, since prev, now and loop still describe the state just left.
  for (int index : al.anyTransitions) {
    if (fires(al.transitions[index])) return;
  }
  for (int index : state.transitions) {
    if (fires(al.transitions[index])) return;
  }
}
