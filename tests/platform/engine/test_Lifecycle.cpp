// Callback order and the rules of when each callback runs.

#include "Recorder.h"
#include "platform/assets/SceneManager.h"
#include "platform/scene/Scene.h"
#include "support/EngineFixture.h"

// Checks when and in what order the engine runs component callbacks. Recorders append
// "tag.Callback" entries to the shared Journal, and each test compares the joined text after
// creating, toggling, destroying or stepping. Because Awake normally runs inside AddComponent,
// tests that need a tag or state in place beforehand wrap their setup in BeginBatch and EndBatch.
// Other tests clear the Journal after setup, so only the callbacks under test remain.
PT_REGISTER_COMPONENT(Recorder, Behaviour);

namespace {

class Lifecycle : public EngineFixture {
 protected:
  // Journal::lines is static and outlives a test, so entries from an earlier test would otherwise
  // show up in this one's text.
  Lifecycle() { Journal::lines.clear(); }
};

// A behaviour that has only Awake: it must leave every per-frame list.
class AwakeOnly : public Behaviour {
 public:
  void Awake() override {}
};

TEST_F(Lifecycle, AwakeAndOnEnableAtCreationStartBeforeFirstUpdate) {
  GameObject* obj = GameObject::Create("A");
  obj->AddComponent<Recorder>()->tag = "a";
  // The tag is set after Awake, so Awake and OnEnable are logged under the default tag.
  EXPECT_EQ(Journal::Joined(), "?.Awake ?.OnEnable");
  Journal::lines.clear();
  Step();
  EXPECT_EQ(Journal::Joined(), "a.Start a.Update");
  Step(3);
  // One update from the first Step plus three from Step(3).
  EXPECT_EQ(obj->GetComponent<Recorder>()->updates, 4);
}

TEST_F(Lifecycle, DisabledBehaviourAwakesButNeitherStartsNorUpdates) {
  Scene* scene = SceneManager::GetActiveScene();
  // The batch holds back Awake until enabled is false. Without it AddComponent would log OnEnable
  // at once, as in the test above.
  scene->BeginBatch();
  GameObject* obj = GameObject::Create("A");
  Recorder* r = AddRecorder(obj, "a");
  r->enabled = false;
  scene->EndBatch();
  Step(2);
  EXPECT_EQ(Journal::Joined(), "a.Awake");
  EXPECT_EQ(r->updates, 0);

  r->enabled = true;
  Step();
  EXPECT_EQ(Journal::Joined(), "a.Awake a.OnEnable a.Start a.Update");
  // Both assignments run their callbacks on the spot, with no frame between them, and Start is not
  // repeated on enabling again.
  r->enabled = false;
  r->enabled = true;
  EXPECT_EQ(Journal::Joined(), "a.Awake a.OnEnable a.Start a.Update a.OnDisable a.OnEnable");
}

TEST_F(Lifecycle, InactiveObjectWaitsForActivationParentFirst) {
  Scene* scene = SceneManager::GetActiveScene();
  scene->BeginBatch();
  GameObject* parent = GameObject::Create("P");
  GameObject* child = GameObject::Create("C", parent->transform());
  AddRecorder(parent, "p");
  Recorder* c = AddRecorder(child, "c");
  // Turned off before the batch ends, so not even Awake runs. The child keeps its own active flag
  // and is held back only by its parent.
  parent->SetActive(false);
  scene->EndBatch();
  Step();
  EXPECT_EQ(Journal::Joined(), "");
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());

  // The postponed Awake calls run inside SetActive. The parent gets both of its callbacks before
  // the child gets its first.
  parent->SetActive(true);
  EXPECT_EQ(Journal::Joined(), "p.Awake p.OnEnable c.Awake c.OnEnable");
  Journal::lines.clear();
  parent->SetActive(false);
  EXPECT_EQ(Journal::Joined(), "p.OnDisable c.OnDisable");
  Step();
  EXPECT_EQ(c->updates, 0);
}

TEST_F(Lifecycle, BatchWakesObjectsInHierarchyOrderAfterAllExist) {
  Scene* scene = SceneManager::GetActiveScene();
  scene->BeginBatch();
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B", a->transform());
  GameObject* c = GameObject::Create("C");
  AddRecorder(a, "a");
  AddRecorder(b, "b");
  AddRecorder(c, "c");
  EXPECT_EQ(Journal::Joined(), "");
  // The order is depth first: A, its child B, then the next root C. Each object finishes Awake and
  // OnEnable before the next one begins.
  scene->EndBatch();
  EXPECT_EQ(Journal::Joined(), "a.Awake a.OnEnable b.Awake b.OnEnable c.Awake c.OnEnable");
}

TEST_F(Lifecycle, DestroyWaitsForEndOfFrameAndRefsGoNull) {
  GameObject* obj = GameObject::Create("A");
  Recorder* r = AddRecorder(obj, "a");
  GameObject* child = GameObject::Create("Child", obj->transform());
  AddRecorder(child, "c");
  Ref<Recorder> ref(r);
  Ref<GameObject> childRef(child);
  Step();
  Journal::lines.clear();

  Object::Destroy(obj);
  EXPECT_TRUE(ref);  // still there until the frame ends
  Step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(ref.get(), nullptr);
  // The whole subtree is disabled before any OnDestroy runs, so an OnDestroy never meets a
  // relative that is still enabled.
  EXPECT_EQ(Journal::Joined(), "a.OnDisable c.OnDisable a.OnDestroy c.OnDestroy");
  EXPECT_EQ(SceneManager::GetActiveScene()->objectCount(), 0u);
}

TEST_F(Lifecycle, DestroyImmediateAndDelayedDestroy) {
  GameObject* a = GameObject::Create("A");
  Ref<GameObject> refA(a);
  Object::DestroyImmediate(a);
  EXPECT_FALSE(refA);

  GameObject* b = GameObject::Create("B");
  Ref<GameObject> refB(b);
  Object::Destroy(b, 0.5f);
  Step(20, 0.02f);  // 0.4 s
  EXPECT_TRUE(refB);
  // Ten more steps bring the total to 0.6 s, past the 0.5 s delay.
  Step(10, 0.02f);
  EXPECT_FALSE(refB);
}

TEST_F(Lifecycle, DestroyingAComponentLeavesTheObject) {
  GameObject* obj = GameObject::Create("A");
  Recorder* r = AddRecorder(obj, "a");
  Ref<Recorder> ref(r);
  Object::DestroyImmediate(r);
  EXPECT_FALSE(ref);
  EXPECT_EQ(obj->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(Journal::Joined(), "?.Awake ?.OnEnable a.OnDisable a.OnDestroy");
  // A Transform cannot be removed on its own; the request only logs a warning, which AllowProblems
  // then accepts.
  Object::DestroyImmediate(obj->transform());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Transform"));
  AllowProblems();
}

TEST_F(Lifecycle, BehaviourDestroyedDuringUpdateOfAnotherIsSkipped) {
  struct Killer : Behaviour {
    Ref<GameObject> victim;
    void Update() override { Object::DestroyImmediate(victim.get()); }
  };
  // The killer is created before its victim so that its Update comes first. Both have had Start by
  // then, because every Start of a frame precedes the first Update.
  GameObject* k = GameObject::Create("K");
  auto* killer = k->AddComponent<Killer>();
  GameObject* v = GameObject::Create("V");
  Recorder* r = AddRecorder(v, "v");
  killer->victim = v;
  Ref<Recorder> ref(r);
  Journal::lines.clear();
  Step();
  EXPECT_FALSE(ref);
  // Killed after its Start, before its turn to update.
  EXPECT_EQ(Journal::Joined(), "v.Start v.OnDisable v.OnDestroy");
  // The victim reference is null now, so this frame's Update passes nullptr to DestroyImmediate,
  // which has to accept it.
  Step();
}

TEST_F(Lifecycle, BehaviourWithoutPerFrameHooksLeavesTheLists) {
  GameObject* obj = GameObject::Create("A");
  obj->AddComponent<AwakeOnly>();
  Scene* scene = SceneManager::GetActiveScene();
  Step();
  Step();
  // The counts are summed over the three hook lists, so AwakeOnly must be gone from each of them.
  EXPECT_EQ(scene->hookCount(0) + scene->hookCount(1) + scene->hookCount(2), 0u);
  AddRecorder(obj, "r");
  Step(2);
  // Recorder has FixedUpdate, Update and LateUpdate.
  EXPECT_EQ(scene->hookCount(0) + scene->hookCount(1) + scene->hookCount(2), 3u);
}

TEST_F(Lifecycle, ApplicationEventsReachEnabledBehavioursOfActiveObjects) {
  Recorder* on = AddRecorder(GameObject::Create("On"), "on");
  Recorder* off = AddRecorder(GameObject::Create("Off"), "off");
  off->enabled = false;
  GameObject* hidden = GameObject::Create("Hidden");
  // This recorder is enabled itself; only its inactive object keeps the events away from it.
  AddRecorder(hidden, "hidden");
  hidden->SetActive(false);
  Journal::lines.clear();
  Scene* scene = SceneManager::GetActiveScene();
  scene->SendApplicationPause(true);
  scene->SendApplicationFocus(false);
  scene->SendApplicationQuit();
  EXPECT_EQ(Journal::Joined(), "on.Pause on.Blur on.Quit");
  (void)on;
}

}  // namespace
