/*
 * Computes camera shake as a pure function of time: an impulse stores only its start, and ShakeAt
 * derives the offset from the age. Enabled sources sit in one shared list, which TotalShakeAt
 * sums.
 */
#include "platform/camera/CameraImpulseSource.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/scene/Time.h"

PT_REGISTER_COMPONENT(CameraImpulseSource, Behaviour);

namespace {

std::vector<Ref<CameraImpulseSource>>& Enabled() {
  static std::vector<Ref<CameraImpulseSource>> sources;
  return sources;
}

// The vertical swing runs at an unrelated rate, so the shake does not trace a line.
constexpr float kVerticalRate = 1.37f;

}  // namespace

void CameraImpulseSource::Reflect(TypeInfo<CameraImpulseSource>& t) {
  t.Field("amplitude", &CameraImpulseSource::amplitude)
      .Field("frequency", &CameraImpulseSource::frequency)
      .Field("duration", &CameraImpulseSource::duration)
      .Method("GenerateImpulse", &CameraImpulseSource::GenerateImpulse);
}

void CameraImpulseSource::GenerateImpulse() {
  shaking_ = true;
  startTime_ = Time::time;
}

Vector3 CameraImpulseSource::ShakeAt(float time) const {
  const float age = time - startTime_;
  // Written as a negated comparison so that a NaN duration is rejected along with zero and
  // negative ones, before the division below.
  if (!shaking_ || !(duration > 0.0f) || age < 0.0f || age >= duration) return {0, 0, 0};
  // The fade is squared: with amplitude 0.5 and duration 0.3, an age of 0.15 gives a fade of 0.5
  // and a size of 0.125.
  const float fade = 1.0f - age / duration;
  const float size = amplitude * fade * fade;
  const float phase = 2.0f * std::numbers::pi_v<float> * frequency * age;
  return {size * std::sin(phase), size * std::cos(phase * kVerticalRate), 0.0f};
}

Vector3 CameraImpulseSource::TotalShakeAt(float time) {
  Vector3 total{0, 0, 0};
  for (const Ref<CameraImpulseSource>& ref : Enabled()) {
    if (const CameraImpulseSource* source = ref.get()) total += source->ShakeAt(time);
  }
  return total;
}

void CameraImpulseSource::OnEnable() {
  Enabled().push_back(this);
}

void CameraImpulseSource::OnDisable() {
  auto& list = Enabled();
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == this) {
      list.erase(it);
      // Erasing invalidates the iterator, so the loop must end here.
      return;
    }
  }
}
