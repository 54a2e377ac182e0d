/*
 * Adds up unscaled time until duration is reached, then ends through Finish with true; Skip ends
 * it early with false. Finish reports once and destroys the card.
 */
#include "publisher/SandboxVideo.h"

#include <cmath>
#include <string>

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Time.h"
#include "platform/ui/Text.h"

void SandboxVideo::Update() {
  elapsed_ += Time::unscaledDeltaTime;
  if (elapsed_ >= duration) {
    Finish(true);
    return;
  }
  // Rounded up: 2.5 seconds left shows 3, and 0 is never shown.
  const int left = static_cast<int>(std::ceil(duration - elapsed_));
  if (left != shownSeconds_) {
    shownSeconds_ = left;
    if (Text* label = text_timer.get()) label->text = std::to_string(left);
  }
}

void SandboxVideo::Skip() {
  Finish(false);
}

void SandboxVideo::Finish(bool watched) {
  // The enabled flag doubles as a once-only guard, so a Skip from inside the callback reports
  // nothing more.
  if (!enabled) return;
  enabled = false;
  // The callback may change the screen under this card; it goes first, the card after.
  std::function<void(bool)> done = std::move(onComplete);
  onComplete = nullptr;
  if (done) done(watched);
  Object::Destroy(gameObject());
}

void SandboxVideo::Reflect(TypeInfo<SandboxVideo>& t) {
  t.Field("text_timer", &SandboxVideo::text_timer)
      .Field("duration", &SandboxVideo::duration)
      .Method("Skip", &SandboxVideo::Skip);
}

PT_REGISTER_COMPONENT(SandboxVideo, Behaviour);
