// Delayed calls by method name.

#include "Recorder.h"
#include "platform/assets/SceneManager.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Time.h"
#include "support/EngineFixture.h"

namespace {

// Runs delayed calls by name on one Recorder and counts them in its ticks field, while Step
// advances frames of a fixed length. The tests cover single and repeating calls, cancelling by
// name or all at once, and what a disabled component, a destroyed object or an unknown name does
// to a call.
class InvokeTest : public EngineFixture {
 protected:
  Recorder* r = AddRecorder(GameObject::Create("R"), "r");
};

TEST_F(InvokeTest, OnceAfterDelayAndRepeatingAtRate) {
  r->Invoke("Tick", 0.1f);
  EXPECT_TRUE(r->IsInvoking("Tick"));
  Step(6, 0.02f);  // 0.12 s
  EXPECT_EQ(r->ticks, 1);
  EXPECT_FALSE(r->IsInvoking("Tick"));
  Step(10, 0.02f);
  EXPECT_EQ(r->ticks, 1);

  r->ticks = 0;
  r->InvokeRepeating("Tick", 0.0f, 0.05f);
  Step(51, 0.02f);  // 1.02 s: at 0, 0.05, ..., 1.0, none of them on a frame's edge
  // The first call is at 0, so 1.0 / 0.05 + 1 = 21.
  EXPECT_EQ(r->ticks, 21);
  r->CancelInvoke("Tick");
  const int before = r->ticks;
  Step(10, 0.02f);
  EXPECT_EQ(r->ticks, before);
}

TEST_F(InvokeTest, SameNameCoexistsAndCancelAllStopsEverything) {
  r->Invoke("Tick", 0.02f);
  r->Invoke("Tick", 0.04f);
  Step(3, 0.02f);
  EXPECT_EQ(r->ticks, 2);
  r->InvokeRepeating("Tick", 0.0f, 0.02f);
  r->InvokeRepeating("Tick", 0.0f, 0.02f);
  // Cancelled before a step, so even zero-delay calls leave ticks at 2: InvokeRepeating never
  // calls Tick on the spot.
  r->CancelInvoke();
  EXPECT_FALSE(r->IsInvoking());
  Step(3, 0.02f);
  EXPECT_EQ(r->ticks, 2);
}

TEST_F(InvokeTest, KeepsRunningWhileDisabledAndDiesWithItsObject) {
  r->InvokeRepeating("Tick", 0.0f, 0.05f);
  r->enabled = false;
  Step(6, 0.02f);  // 0.12 s: at 0, 0.05 and 0.1
  EXPECT_EQ(r->ticks, 3);
  Object::Destroy(r->gameObject());
  Step(6, 0.02f);  // ASan catches a call into freed memory
  EXPECT_EQ(SceneManager::GetActiveScene()->invokes().size(), 0u);
}

TEST_F(InvokeTest, UnknownMethodLogsClassAndName) {
  r->Invoke("NoSuchMethod", 0.1f);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Recorder"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "NoSuchMethod"));
  EXPECT_FALSE(r->IsInvoking());
  AllowProblems();
}

}  // namespace
