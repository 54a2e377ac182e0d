// The component and the animation phase that evaluates it. Binding, state stepping, parameters,
// evaluation and events are in the Animator_*.cpp files beside this one.

#include "platform/anim/Animator.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/anim/Animator_internal.h"
#include "platform/scene/PlayerLoop.h"
#include "platform/scene/Time.h"

// The animation phase: evaluates every registered animator once per frame. Animators register
// while enabled on an active object; removal during the pass leaves a hole that is closed after.
class AnimatorSystem final : public EngineSystem {
 public:
  static AnimatorSystem& Instance() {
    // Never destroyed: animators may still unregister while the program exits.
    static AnimatorSystem& system = *new AnimatorSystem();
    return system;
  }

  void Add(Animator& a) {
    if (a.systemIndex_ >= 0) return;
    if (dirty_ && !iterating_) Compact();
    a.systemIndex_ = static_cast<int>(list_.size());
    list_.push_back(&a);
  }

  void Remove(Animator& a) {
    if (a.systemIndex_ < 0) return;
    list_[a.systemIndex_] = nullptr;
    a.systemIndex_ = -1;
    dirty_ = true;
  }

  void Animate() override {
    if (dirty_) Compact();
    iterating_ = true;
    // By index: an animator enabled during the pass is appended and evaluated in it too.
    for (size_t i = 0; i < list_.size(); ++i) {
      if (Animator* a = list_[i]) a->Evaluate(Time::deltaTime * a->speed);
    }
    iterating_ = false;
    if (dirty_) Compact();
  }

 private:
  void Compact() {
    size_t kept = 0;
    for (Animator* a : list_) {
      if (a == nullptr) continue;
      a->systemIndex_ = static_cast<int>(kept);
      list_[kept++] = a;
    }
    list_.resize(kept);
    dirty_ = false;
  }

  std::vector<Animator*> list_;
  bool iterating_ = false;
  bool dirty_ = false;
};

namespace {

[[maybe_unused]] const bool kSystemRegistered = [] {
  PlayerLoop::AddSystem(&AnimatorSystem::Instance());
  return true;
}();

}  // namespace

Animator::Animator() : rt_(std::make_unique<Runtime>()) {}

Animator::~Animator() {
  AnimatorSystem::Instance().Remove(*this);
}

int Animator::StringToHash(const std::string& name) {
  uint32_t h = 2166136261u;
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

bool AnimatorStateInfo::IsName(const std::string& name) const {
  return Animator::StringToHash(name) == nameHash;
}

void Animator::Awake() {
  Bound();
}

void Animator::OnEnable() {
  Bound();
  AnimatorSystem::Instance().Add(*this);
}

void Animator::OnDisable() {
  AnimatorSystem::Instance().Remove(*this);
}

void Animator::Reflect(TypeInfo<Animator>& t) {
  t.Field("controller", &Animator::controller).Field("speed", &Animator::speed);
}

PT_REGISTER_COMPONENT(Animator, Behaviour);
