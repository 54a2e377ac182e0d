// The steady frame loop allocates nothing: behaviour lists, delayed calls and name lookups are
// prepared when things are added. This program counts every allocation.

#include <gtest/gtest.h>

#include "support/AllocationCounter.h"

#include "platform/assets/SceneManager.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/PlayerLoop.h"

namespace {

// Fills a scene with a thousand of these components, lets the frame loop settle, then requires
// that 120 more frames allocate nothing. The hooks do a little work and move the transform, and
// some objects also run a repeating call, so those paths are measured too.
class Busy : public Behaviour {
 public:
  float acc = 0;
  int ticks = 0;
  void FixedUpdate() override { acc += 0.5f; }
  void Update() override {
    acc += 1.0f;
    transform()->SetLocalPosition({acc, 0, 0});
  }
  void LateUpdate() override { acc -= 1.0f; }
  void Tick() { ++ticks; }
  static void Reflect(TypeInfo<Busy>& t) { t.Method("Tick", &Busy::Tick); }
};

}  // namespace

PT_REGISTER_COMPONENT(Busy, Behaviour);

TEST(SteadyFrame, AllocatesNothing) {
  SceneManager::Shutdown();
  PlayerLoop::Reset();
  std::vector<Busy*> all;
  for (int i = 0; i < 1000; ++i) {
    auto* b = GameObject::Create("Busy")->AddComponent<Busy>();
    if (i % 10 == 0) b->InvokeRepeating("Tick", 0.0f, 0.05f);
    all.push_back(b);
  }
  // Warm-up frames, so that first-time work such as Start falls before the count is taken.
  for (int i = 0; i < 10; ++i)
    PlayerLoop::Frame(1.0f / 60.0f);

  const long before = AllocationCount();
  ASSERT_GT(before, 1000) << "the counter sees the engine's allocations";
  for (int i = 0; i < 120; ++i)
    PlayerLoop::Frame(1.0f / 60.0f);
  EXPECT_EQ(AllocationCount() - before, 0);
  // Object 0 is one of those with a repeating call; this proves the calls ran during the quiet
  // frames.
  EXPECT_GT(all[0]->ticks, 20);
  SceneManager::Shutdown();
}
