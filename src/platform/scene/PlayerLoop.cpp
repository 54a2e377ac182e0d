/*
 * Advances the clocks and takes the active scene and the registered systems through one frame.
 * Frame clamps and scales the real delta, carries unspent time over in fixedAccumulator_, and sets
 * Time::deltaTime to the fixed step while fixed steps run. It needs an active scene.
 */
#include "platform/scene/PlayerLoop.h"

#include <algorithm>

#include "platform/scene/ActiveScene.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Time.h"

namespace {

std::vector<EngineSystem*>& Systems() {
  static std::vector<EngineSystem*> systems;
  return systems;
}

}  // namespace

void PlayerLoop::AddSystem(EngineSystem* system) {
  Systems().push_back(system);
}

void PlayerLoop::RemoveSystem(EngineSystem* system) {
  auto& s = Systems();
  s.erase(std::remove(s.begin(), s.end(), system), s.end());
}

void PlayerLoop::Reset() {
  Time::Reset();
  fixedAccumulator_ = 0.0;
}

void PlayerLoop::Frame(float frameDelta) {
  for (EngineSystem* s : Systems())
    s->ReadInput();

  const float unscaled = std::clamp(frameDelta, 0.0f, Time::maximumDeltaTime);
  const float delta = unscaled * Time::timeScale;
  Time::unscaledDeltaTime = unscaled;
  Time::unscaledTime += unscaled;
  Time::timeAsDouble += delta;
  Time::time = static_cast<float>(Time::timeAsDouble);
  ++Time::frameCount;

  Scene* scene = ActiveScene::Get();
  scene->RunStarts();

  // Adding 0.05 to an empty accumulator with a step of 0.02 runs two steps and leaves about 0.01
  // for the next frame.
  fixedAccumulator_ += delta;
  const float step = Time::fixedDeltaTime;
  if (step > 0.0f) {
    Time::inFixedTimeStep = true;
    Time::deltaTime = step;
    while (fixedAccumulator_ >= step) {
      fixedAccumulator_ -= step;
      Time::fixedTime += step;
      scene->RunFixedUpdate();
      for (EngineSystem* s : Systems())
        s->FixedStep();
    }
    Time::inFixedTimeStep = false;
  }
  Time::deltaTime = delta;

  // Behaviours enabled during the fixed steps get Start before their first Update.
  scene->RunStarts();
  scene->RunUpdate();
  scene->RunInvokes(Time::timeAsDouble);
  scene->RunLateUpdate();
  for (EngineSystem* s : Systems())
    s->Animate();

  for (EngineSystem* s : Systems())
    s->FinishLoads();
  // From here on, a newly loaded scene's destroy queue is the one that runs.
  scene = ActiveScene::Get();

  for (EngineSystem* s : Systems())
    s->Render();
  scene->RunDestroyQueue(Time::timeAsDouble);
}
