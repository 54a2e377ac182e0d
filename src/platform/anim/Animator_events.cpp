// Clip events: the stretch of each state's time an evaluation played, and the calls for the
// events in it, made after the pose is written.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/Animator_internal.h"

using namespace anim_detail;

EventSpan anim_detail::TakeSpan(LayerRuntime& lr, const StateRuntime& sr, float to) {
  EventSpan span;
  if (sr.events >= 0 && lr.weight > 0) {
    span = {sr.events,    lr.eventTime, to, sr.clip->length, sr.clip->loop && sr.clip->length > 0,
            lr.eventStart};
  }
  lr.eventTime = to;
  lr.eventStart = false;
  return span;
}

namespace {

// A very short looping clip could otherwise loop millions of times in one evaluation.
constexpr int kMaxEventLoops = 64;

// Calls `fire(index)` for each event the span passes, in the order playback meets them;
// false as soon as `fire` returns false.
template <typename Fire>
bool VisitSpan(const EventSpan& span, const std::vector<float>& times, Fire&& fire) {
  const double length = std::max(span.length, 0.0f);
  double from = span.from;
  double to = span.to;
  if (!span.loop) {
    from = std::clamp(from, 0.0, length);
    to = std::clamp(to, 0.0, length);
  }
  if (from == to && !span.start) return true;
  const bool forward = to >= from;
  // Loop k covers [k, k + 1] lengths. Going forward, the loop starting at `from` is played and
  // the one ending there is not, while both loops meeting at `to` are (the end of one and the
  // start of the next fire together); going back, the other way round.
  double first = 0;
  double last = 0;
  if (span.loop) {
    first = forward ? std::floor(from / length) : std::ceil(from / length) - 1;
    last = forward ? std::floor(to / length) : std::ceil(to / length) - 1;
  }
  const double loops = std::min(std::abs(last - first) + 1, static_cast<double>(kMaxEventLoops));
  const size_t n = times.size();
  for (int i = 0; i < loops; ++i) {
    const double base = (forward ? first + i : first - i) * length;
    for (size_t j = 0; j < n; ++j) {
      const size_t e = forward ? j : n - 1 - j;
      if (times[e] > length) continue;  // the clip was shortened after binding
      const double at = base + times[e];
      const bool passed = forward ? (at > from || (span.start && at == from)) && at <= to
                                  : (at < from || (span.start && at == from)) && at >= to;
      if (passed && !fire(e)) return false;
    }
  }
  return true;
}

}  // namespace

void Animator::FireEvents() {
  // A call may disable, rebind, evaluate again or destroy this animator. The table (which holds
  // the argument being passed) is kept alive here; after each call nothing of the animator is
  // read before it is known to be alive, and a rebind or a nested pass changes the epoch.
  const std::shared_ptr<const EventTable> table = rt_->events;
  if (table == nullptr) return;
  const uint32_t mySlot = slot();
  const uint32_t myGeneration = generation();
  const uint32_t epoch = ++rt_->epoch;
  const bool wasOn = isActiveAndEnabled();
  auto goesOn = [&] {
    return Object::IsAlive(mySlot, myGeneration) && rt_->epoch == epoch &&
           (!wasOn || isActiveAndEnabled());
  };
  for (size_t l = 0; l < rt_->layers.size(); ++l) {
    for (const int which : {0, 1}) {
      const EventSpan span = rt_->layers[l].spans[which];
      if (span.clip < 0) continue;
      const ClipEvents& events = table->clips[span.clip];
      const bool more = VisitSpan(span, events.times, [&](size_t e) {
        for (uint32_t k = events.firstCall[e]; k < events.firstCall[e + 1]; ++k) {
          const EventCall& call = table->calls[k];
          Component* receiver = call.receiver.get();
          if (receiver == nullptr) continue;
          call.method->call(receiver, call.arg);
          if (!goesOn()) return false;
        }
        return true;
      });
      if (!more) return;
    }
  }
}
