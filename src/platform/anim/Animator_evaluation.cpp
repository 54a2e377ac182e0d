// Evaluation, once per frame: each layer's state steps on, its bound curves are sampled and
// blended over the layers, the values are written to their targets, then the events fire.
// Nothing here allocates: binding sized every table.

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/Animator_internal.h"
#include "platform/reflect/DataJson.h"
#include "platform/scene/Transform.h"

using Json = nlohmann::json;
using namespace anim_detail;

namespace {

// Where `time` seconds in a state fall in its clip: wrapped when it loops, held at the ends
// when not.
float ClipTime(float time, const AnimationClip& clip) {
  // Returning here also keeps a zero length out of the fmod below, which would give NaN.
  if (clip.length <= 0) return 0.0f;
  if (!clip.loop) return std::clamp(time, 0.0f, clip.length);
  // fmod keeps the sign of the time, so a state played backwards needs one length added: -0.25 s
  // in a 1 s clip becomes 0.75. A time of exactly one length wraps to 0, the start of the clip.
  float t = std::fmod(time, clip.length);
  return t < 0 ? t + clip.length : t;
}

}  // namespace

void Animator::Evaluate(float deltaTime) {
  Runtime& rt = Bound();
  if (rt.bound == nullptr) return;
  ++rt.stamp;
  size_t touched = 0;
  for (size_t l = 0; l < rt.layers.size(); ++l) {
    LayerRuntime& lr = rt.layers[l];
    if (lr.state < 0) continue;
    StepLayer(static_cast<int>(l), deltaTime);
    const StateRuntime& sr = lr.states[lr.state];
    // Taken before the weight check because it also moves the layer's event cursor. A layer at
    // weight 0 gets an empty span, and the events it passed do not fire late once its weight
    // rises.
    lr.spans[1] = TakeSpan(lr, sr, lr.time);
    if (lr.weight <= 0 || sr.clip == nullptr) continue;
    const float time = ClipTime(lr.time, *sr.clip);
    const std::vector<ClipCurve>& curves = sr.clip->curves();
    for (const Binding& b : sr.bindings) {
      if (b.curve >= curves.size()) continue;
      const float value = curves[b.curve].curve.Evaluate(time);
      Target& target = rt.targets[b.target];
      // The stamp marks the first layer to reach this target in this pass, so no table has to be
      // cleared. It also lists each target once at most, which keeps `touched` within its size.
      if (target.stamp != rt.stamp) {
        target.stamp = rt.stamp;
        target.accum = target.rest;
        rt.touched[touched++] = b.target;
      }
      // Later layers blend over earlier ones. With rest 10, a layer of weight 0.5 and value 20
      // gives 15, then another of weight 0.5 and value 5 gives 10.
      target.accum = lr.weight >= 1 ? value : target.accum + (value - target.accum) * lr.weight;
    }
  }

  size_t pendingEuler = 0;
  for (size_t k = 0; k < touched; ++k) {
    Target& target = rt.targets[rt.touched[k]];
    Component* owner = target.owner.get();
    // `address` points into the owner, so it must not be written once the owner is gone.
    if (owner == nullptr) continue;
    const float v = target.accum;
    // The bounds are the largest floats an int can hold; 2147483647 itself would round up to 2^31
    // and overflow the cast.
    const int rounded = static_cast<int>(std::lround(std::clamp(v, -2147483520.0f, 2147483520.0f)));
    if (target.codec != nullptr) {
      // A number or bool held inline by the JSON value: nothing is allocated.
      const Json value = target.kind == ClipTargetKind::Float  ? Json(v)
                         : target.kind == ClipTargetKind::Bool ? Json(v > 0.5f)
                                                               : Json(rounded);
      target.codec->read(target.address, ViewOf(value), SilentReader(), kNoName);
      continue;
    }
    switch (target.kind) {
      case ClipTargetKind::Float:
        *static_cast<float*>(target.address) = v;
        break;
      case ClipTargetKind::Bool:
        *static_cast<bool*>(target.address) = v > 0.5f;
        break;
      case ClipTargetKind::Int:
        *static_cast<int*>(target.address) = rounded;
        break;
      case ClipTargetKind::LocalPosition:
      case ClipTargetKind::LocalScale: {
        auto* t = static_cast<Transform*>(owner);
        const bool position = target.kind == ClipTargetKind::LocalPosition;
        // Starts from the current vector so that axes without a curve keep their values.
        Vector3 axes = position ? t->localPosition() : t->localScale();
        axes[target.part] = v;
        if (position)
          t->SetLocalPosition(axes);
        else
          t->SetLocalScale(axes);
        break;
      }
      case ClipTargetKind::LocalEulerAngles: {
        EulerGroup& group = rt.eulerGroups[target.eulerGroup];
        if (!group.pending) {
          group.pending = true;
          rt.pendingEuler[pendingEuler++] = target.eulerGroup;
          auto* t = static_cast<Transform*>(owner);
          // The kept angles hold only while the rotation is the one set last; otherwise they are
          // read afresh, before any axis is replaced.
          if (t->localRotation() != group.written) group.angles = t->localEulerAngles();
        }
        group.angles[target.part] = v;
        break;
      }
    }
  }
  for (size_t k = 0; k < pendingEuler; ++k) {
    EulerGroup& group = rt.eulerGroups[rt.pendingEuler[k]];
    group.pending = false;
    if (Transform* t = group.transform.get()) {
      t->SetLocalEulerAngles(group.angles);
      // Read back from the transform, so the next comparison is with the rotation as it stores it.
      group.written = t->localRotation();
    }
  }
  // Stays last: a receiver may destroy this animator, and `rt` with it.
  FireEvents();
}
