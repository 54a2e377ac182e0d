#pragma once
// The sandbox store's stand-in for a rewarded video: a full-screen card that counts down and
// reports watched when it runs out, or skipped when the player leaves early. It removes
// itself either way.

#include <functional>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class Text;
template <typename T>
class TypeInfo;

class SandboxVideo : public Behaviour {
 public:
  Ref<Text> text_timer;
  float duration = 3.0f;
  std::function<void(bool)> onComplete;

  void Update() override;
  void Skip();

  static void Reflect(TypeInfo<SandboxVideo>& t);

 private:
  void Finish(bool watched);
  float elapsed_ = 0.0f;
  int shownSeconds_ = -1;
};
