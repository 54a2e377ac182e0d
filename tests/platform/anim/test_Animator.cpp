// The Animator at run time: clips driving fields and transforms over frames, Play, enabled,
// parameters and transitions, layers and their weights, state queries.

#include <cmath>

#include "AnimFixture.h"
#include "platform/base/Math.h"

namespace {

constexpr float kDt = 0.25f;  // exact in binary, so times add up without drift

class AnimatorTest : public AnimTest {
 protected:
  // Root (with the animator) and Root/Child (with a probe).
  void Rig(const std::string& controllerPath) {
    LoadScene(R"({ "objects": [ { "name": "Root",
        "components": [ { "type": "Animator", "controller": ")" +
              controllerPath + R"(" } ],
        "children": [ { "name": "Child", "components": [ { "type": "AnimProbe" } ] } ] } ] })");
    animator = AnimatorAt("Root");
    probe = ProbeAt("Root/Child");
    root = Find("Root")->transform();
    ASSERT_TRUE(animator && probe);
  }
  // A clip of `seconds` whose curve drives the probe's level from 0 to `seconds` * 10.
  void Ramp(const std::string& path, float seconds, bool loop = false) {
    const std::string end = std::to_string(seconds);
    Clip(path, R"({ "loop": )" + std::string(loop ? "true" : "false") + R"(, "curves": [
        { "path": "Child", "type": "AnimProbe", "field": "level", "keys": [[0, 0], [)" +
                   end + ", " + std::to_string(seconds * 10) + "]] } ] }");
  }
  // A clip holding the probe's level at `value`.
  void Hold(const std::string& path, float value) {
    Clip(path, R"({ "length": 1, "curves": [ { "path": "Child", "type": "AnimProbe",
        "field": "level", "keys": [[0, )" +
                   std::to_string(value) + "]] } ] }");
  }

  Animator* animator = nullptr;
  AnimProbe* probe = nullptr;
  Transform* root = nullptr;
};

TEST_F(AnimatorTest, ClipDrivesFieldsAndTransformOverTime) {
  Clip("A/move", R"({ "curves": [
      { "path": "Child", "type": "AnimProbe", "field": "level", "keys": [[0, 0], [1, 10]] },
      { "path": "Child", "type": "AnimProbe", "field": "lit", "keys": [[0, 0], [0.5, 1, "inf", 0]] },
      { "path": "Child", "type": "AnimProbe", "field": "count", "keys": [[0, 0], [1, 4]] },
      { "path": "Child", "type": "AnimProbe", "field": "offset.y", "keys": [[0, 0], [1, -8]] },
      { "path": "Child", "type": "AnimProbe", "field": "tint.a", "keys": [[0, 1], [1, 0]] },
      { "path": "", "type": "Transform", "field": "localPosition.x", "keys": [[0, 0], [1, 2]] },
      { "path": "", "type": "Transform", "field": "localScale.z", "keys": [[0, 1], [1, 3]] },
      { "path": "", "type": "Transform", "field": "localEulerAngles.x", "keys": [[0, 0], [1, 180]] } ] })");
  Simple("A/move", R"([ { "name": "move", "clip": "A/move" } ])");
  Rig("A/move");
  root->SetLocalPosition({5, 6, 7});

  Step(1, kDt);
  EXPECT_FLOAT_EQ(probe->level, 2.5f);
  EXPECT_FALSE(probe->lit);
  EXPECT_EQ(probe->count, 1);
  EXPECT_FLOAT_EQ(probe->offset.y, -2.0f);
  EXPECT_FLOAT_EQ(probe->tint.a, 0.75f);
  EXPECT_FLOAT_EQ(probe->tint.r, 1.0f);  // other parts untouched
  EXPECT_EQ(root->localPosition(), Vector3(0.5f, 6, 7));

  Step(2, kDt);
  EXPECT_FLOAT_EQ(probe->level, 7.5f);
  EXPECT_TRUE(probe->lit);  // the step at 0.5
  EXPECT_EQ(probe->count, 3);
  EXPECT_FLOAT_EQ(root->localScale().z, 2.5f);
  // 135 degrees about X: past 90, where Euler angles read back differently, so the animator
  // must not rebuild the angles from the quaternion between frames.
  const Quaternion want = Math::Euler({135, 0, 0});
  EXPECT_NEAR(std::abs(glm::dot(root->localRotation(), want)), 1.0f, 1e-5f);

  // Past the end of a non-looping clip the last pose holds; normalized time keeps counting.
  Step(4, kDt);
  EXPECT_FLOAT_EQ(probe->level, 10.0f);
  EXPECT_FLOAT_EQ(root->localPosition().x, 2.0f);
  const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("move"));
  EXPECT_FLOAT_EQ(info.normalizedTime, 1.75f);
  EXPECT_FLOAT_EQ(info.length, 1.0f);
  EXPECT_FALSE(info.loop);

  // The animated child goes away: nothing is written to it, nothing breaks.
  Object::DestroyImmediate(Find("Root/Child"));
  animator->Play("move", 0, 0);
  Step(1, kDt);
  EXPECT_FLOAT_EQ(root->localPosition().x, 0.5f);
}

TEST_F(AnimatorTest, FieldsBehindAPropertyWrapperAreWrittenThroughTheirCodec) {
  AllowProblems();
  Clip("A/boxed", R"({ "curves": [
      { "path": "Child", "type": "AnimProbe", "field": "gauge", "keys": [[0, 0], [1, 4]] },
      { "path": "Child", "type": "AnimProbe", "field": "toggle", "keys": [[0, 0], [0.5, 1]] },
      { "path": "Child", "type": "AnimProbe", "field": "shade.g", "keys": [[0, 0], [1, 1]] } ] })");
  Simple("A/boxed", R"([ { "name": "boxed", "clip": "A/boxed" } ])");
  Rig("A/boxed");
  // A part of a wrapped vector or colour has no plain address to write to.
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "boxed.anim.json: /curves/2/field: a part of \"shade\" of AnimProbe "
                           "cannot be animated: the field is not stored as a plain color"))
      << log.Problems();
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << log.Problems();

  Step(3, kDt);
  EXPECT_FLOAT_EQ(probe->gauge.value, 3.0f);
  EXPECT_TRUE(probe->toggle.value);
  EXPECT_EQ(probe->gauge.owner, probe);
  EXPECT_EQ(probe->toggle.owner, probe);
  EXPECT_EQ(probe->shade.owner, probe);
  EXPECT_EQ(probe->shade.value, Color{});
}

TEST_F(AnimatorTest, SpeedLoopingAndPlayAtTheEnd) {
  Ramp("A/ramp", 1);
  Ramp("A/loop", 1, true);
  Simple(
      "A/c",
      R"([ { "name": "ramp", "clip": "A/ramp" }, { "name": "loop", "clip": "A/loop", "speed": 0.5 } ])");
  Rig("A/c");

  // Play at normalized time 1: the end pose at the next evaluation, and it stays.
  animator->Play("ramp", 0, 1.0f);
  EXPECT_FLOAT_EQ(probe->level, -1.0f);  // nothing written before the evaluation
  Step(1, kDt);
  EXPECT_FLOAT_EQ(probe->level, 10.0f);
  Step(3, kDt);
  EXPECT_FLOAT_EQ(probe->level, 10.0f);

  // Animator speed times state speed; a looping clip wraps.
  animator->speed = 4;
  animator->Play("loop", 0, 0);
  Step(1, kDt);  // 0.25 * 4 * 0.5 = 0.5 s
  EXPECT_FLOAT_EQ(probe->level, 5.0f);
  Step(2, kDt);  // 1.5 s: half way through the second loop
  EXPECT_FLOAT_EQ(probe->level, 5.0f);
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.5f);

  // Play of the state already playing keeps its time unless one is given.
  animator->Play("loop");
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.5f);
  animator->Play("ramp");
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
}

TEST_F(AnimatorTest, DisabledOrInactiveAnimatorWritesNothing) {
  Ramp("A/ramp", 1);
  Simple("A/c", R"([ { "name": "ramp", "clip": "A/ramp" } ])");
  Rig("A/c");
  animator->enabled = false;
  Step(3, kDt);
  EXPECT_FLOAT_EQ(probe->level, -1.0f);
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);

  animator->enabled = true;
  Step(1, kDt);
  EXPECT_FLOAT_EQ(probe->level, 2.5f);
  // Switched off mid-clip: the pose stays as last written, whatever else sets the value.
  animator->enabled = false;
  Step(2, kDt);
  EXPECT_FLOAT_EQ(probe->level, 2.5f);
  probe->level = 42;
  Step(1, kDt);
  EXPECT_FLOAT_EQ(probe->level, 42.0f);

  // An inactive object's animator is not evaluated either; back on, it resumes where it was.
  animator->enabled = true;
  Find("Root")->SetActive(false);
  Step(2, kDt);
  EXPECT_FLOAT_EQ(probe->level, 42.0f);
  Find("Root")->SetActive(true);
  Step(1, kDt);
  EXPECT_FLOAT_EQ(probe->level, 5.0f);
}

TEST_F(AnimatorTest, TriggerAndAnyStateTransitions) {
  Hold("A/on", 1);
  Hold("A/off", 0);
  Controller(
      "A/c",
      R"({ "parameters": [ { "name": "go", "type": "trigger" }, { "name": "reset", "type": "trigger" } ],
      "layers": [ { "states": [ { "name": "idle", "clip": null }, { "name": "on", "clip": "A/on" },
                                { "name": "off", "clip": "A/off" } ],
        "transitions": [ { "from": "idle", "to": "on", "conditions": [ { "param": "go", "mode": "if" } ] },
                         { "from": "any", "to": "off", "conditions": [ { "param": "reset", "mode": "if" } ] } ] } ] })");
  Rig("A/c");
  Step(2, kDt);
  EXPECT_EQ(animator->GetCurrentStateName(0), "idle");
  EXPECT_FLOAT_EQ(probe->level, -1.0f);  // an empty state writes nothing

  animator->SetTrigger("go");
  EXPECT_TRUE(animator->GetBool("go"));
  Step(1, kDt);
  EXPECT_EQ(animator->GetCurrentStateName(0), "on");
  EXPECT_FLOAT_EQ(probe->level, 1.0f);
  EXPECT_FALSE(animator->GetBool("go")) << "the transition used the trigger up";

  animator->SetTrigger(Animator::StringToHash("reset"));
  Step(1, kDt);
  EXPECT_EQ(animator->GetCurrentStateName(0), "off");
  EXPECT_FLOAT_EQ(probe->level, 0.0f);

  // A trigger no transition uses stays set until reset.
  animator->SetTrigger("go");
  Step(2, kDt);
  EXPECT_EQ(animator->GetCurrentStateName(0), "off");
  EXPECT_TRUE(animator->GetBool("go"));
  animator->ResetTrigger("go");
  EXPECT_FALSE(animator->GetBool("go"));
  animator->Play("idle");
  Step(1, kDt);
  EXPECT_EQ(animator->GetCurrentStateName(0), "idle");
}

TEST_F(AnimatorTest, BoolFloatAndIntConditionsMustAllHold) {
  Controller("A/c", R"({ "parameters": [ { "name": "flag", "type": "bool" },
        { "name": "rate", "type": "float" }, { "name": "n", "type": "int", "default": 3 } ],
      "layers": [ { "states": [ { "name": "a" }, { "name": "b" } ],
        "transitions": [
          { "from": "a", "to": "b", "conditions": [ { "param": "flag", "mode": "if" },
              { "param": "rate", "mode": "greater", "threshold": 0.5 },
              { "param": "rate", "mode": "less", "threshold": 2 },
              { "param": "n", "mode": "equals", "threshold": 3 } ] },
          { "from": "b", "to": "a", "conditions": [ { "param": "flag", "mode": "ifnot" } ] } ] } ] })");
  Rig("A/c");
  EXPECT_EQ(animator->GetInteger("n"), 3);
  const struct {
    bool flag;
    float rate;
    int n;
    const char* state;
  } steps[] = {
      {true, 0.5f, 3, "a"},  // rate not above 0.5
      {true, 2.0f, 3, "a"},  // nor below 2
      {true, 1.0f, 4, "a"},  // n not 3
      {true, 1.0f, 3, "b"},  // all hold
      {true, 5.0f, 9, "b"},  // b leaves only on flag false
      {false, 5.0f, 9, "a"},
  };
  for (const auto& s : steps) {
    animator->SetBool("flag", s.flag);
    animator->SetFloat("rate", s.rate);
    animator->SetInteger("n", s.n);
    Step(1, kDt);
    EXPECT_EQ(animator->GetCurrentStateName(0), s.state) << s.flag << " " << s.rate << " " << s.n;
  }
  EXPECT_FLOAT_EQ(animator->GetFloat("rate"), 5.0f);

  // Unknown names and wrong types warn and change nothing.
  AllowProblems();
  animator->SetFloat("flag", 1);
  animator->SetTrigger("nobody");
  EXPECT_FALSE(animator->GetBool("flag"));
  EXPECT_TRUE(
      log.Contains(LogLevel::Warning,
                   "Animator on \"Root\": SetFloat \"flag\": the parameter is of another type"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "SetTrigger \"nobody\": no such parameter"));
}

TEST_F(AnimatorTest, ExitTimeTransitions) {
  Ramp("A/intro", 1);
  Ramp("A/pulse", 1, true);
  Controller("A/c", R"({ "parameters": [ { "name": "stop", "type": "bool" } ],
      "layers": [ { "states": [ { "name": "intro", "clip": "A/intro" }, { "name": "idle" },
                                { "name": "pulse", "clip": "A/pulse" }, { "name": "done" } ],
        "transitions": [
          { "from": "intro", "to": "idle", "hasExitTime": true, "exitTime": 1 },
          { "from": "pulse", "to": "done", "hasExitTime": true, "exitTime": 0.5,
            "conditions": [ { "param": "stop", "mode": "if" } ] } ] } ] })");
  Rig("A/c");
  Step(3, kDt);
  EXPECT_EQ(animator->GetCurrentStateName(0), "intro");
  Step(1, kDt);
  EXPECT_EQ(animator->GetCurrentStateName(0), "idle");
  EXPECT_FLOAT_EQ(probe->level, 7.5f) << "an empty state writes nothing";

  // On a loop an exit time below 1 is met once per loop: set mid-loop, the condition waits
  // for the next pass.
  animator->Play("pulse", 0, 0);
  Step(3, kDt);  // 0.75: the 0.5 point passed while the condition was false
  animator->SetBool("stop", true);
  Step(2, kDt);  // 1.25
  EXPECT_EQ(animator->GetCurrentStateName(0), "pulse");
  Step(1, kDt);  // 1.5
  EXPECT_EQ(animator->GetCurrentStateName(0), "done");
}

TEST_F(AnimatorTest, PlayOnEveryLayerWithTheStateAndLayerWeights) {
  Hold("A/ten", 10);
  Hold("A/twenty", 20);
  Controller("A/c", R"({ "layers": [
      { "name": "Base", "states": [ { "name": "idle" }, { "name": "show", "clip": "A/ten" } ] },
      { "name": "Over", "weight": 0.5, "states": [ { "name": "rest" }, { "name": "show", "clip": "A/twenty" } ] },
      { "name": "Other", "states": [ { "name": "solo" } ] } ] })");
  Rig("A/c");
  const int show = Animator::StringToHash("show");
  EXPECT_TRUE(animator->HasState(0, show));
  EXPECT_TRUE(animator->HasState(1, show));
  EXPECT_FALSE(animator->HasState(2, show));
  EXPECT_FALSE(animator->HasState(7, show));
  EXPECT_EQ(animator->layerCount(), 3);
  EXPECT_EQ(animator->GetLayerIndex("Over"), 1);

  animator->Play("show");
  Step(1, kDt);
  EXPECT_EQ(animator->GetCurrentStateName(0), "show");
  EXPECT_EQ(animator->GetCurrentStateName(1), "show");
  EXPECT_EQ(animator->GetCurrentStateName(2), "solo");
  // The half-weight layer moves the base layer's 10 half way to its 20.
  EXPECT_FLOAT_EQ(probe->level, 15.0f);
  animator->SetLayerWeight(1, 0);
  Step(1, kDt);
  EXPECT_FLOAT_EQ(probe->level, 10.0f);

  // A given layer only; by hash.
  animator->Play(Animator::StringToHash("rest"), 1);
  animator->Play(show, 1, 0.5f);
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(1).normalizedTime, 0.5f);
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);

  AllowProblems();
  animator->Play("nowhere");
  animator->Play("solo", 0);
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "Animator on \"Root\": Play \"nowhere\": no such state in any layer"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Play \"solo\": no such state in layer 0"));
}

TEST_F(AnimatorTest, HashesAreStableAndStatesAreFoundByThem) {
  // 32-bit FNV-1a: the same on every platform and run, so hashes may be stored.
  EXPECT_EQ(Animator::StringToHash(""), static_cast<int>(2166136261u));
  EXPECT_EQ(Animator::StringToHash("a"), static_cast<int>(0xe40c292cu));
  EXPECT_EQ(Animator::StringToHash("hold_cup"),
            Animator::StringToHash(std::string("hold_") + "cup"));
  EXPECT_NE(Animator::StringToHash("hold_cup"), Animator::StringToHash("drop_cup"));

  LoadScene(R"({ "objects": [ { "name": "Root", "components": [ { "type": "Animator" } ] } ] })");
  Animator* bare = AnimatorAt("Root");
  EXPECT_FALSE(bare->HasState(0, Animator::StringToHash("show")));
  EXPECT_EQ(bare->GetCurrentStateName(0), "");
  Step(2);  // nothing to evaluate, nothing breaks
}

TEST_F(AnimatorTest, ControllerSetInCodeAndClonesAnimateTheirOwnObjects) {
  Hold("A/one", 1);
  Hold("A/two", 2);
  Simple("A/one", R"([ { "name": "one", "clip": "A/one" } ])");
  Simple("A/two", R"([ { "name": "two", "clip": "A/two" } ])");
  Rig("A/one");
  Step(1, kDt);
  EXPECT_FLOAT_EQ(probe->level, 1.0f);
  // A new controller rebinds and starts at its default state.
  animator->controller.asset = Resources::Load<AnimatorController>("A/two");
  Step(1, kDt);
  EXPECT_EQ(animator->GetCurrentStateName(0), "two");
  EXPECT_FLOAT_EQ(probe->level, 2.0f);

  GameObject* copy = Object::Instantiate(Find("Root"));
  auto* copyProbe = copy->transform()->Find("Child")->gameObject()->GetComponent<AnimProbe>();
  copyProbe->level = -5;
  probe->level = -5;
  copy->GetComponent<Animator>()->Play("two", 0, 0);
  animator->enabled = false;
  Step(1, kDt);
  EXPECT_FLOAT_EQ(copyProbe->level, 2.0f);
  EXPECT_FLOAT_EQ(probe->level, -5.0f);

  // An animator added in code, with its controller given afterwards.
  GameObject* extra = GameObject::Create("Extra");
  GameObject::Create("Child", extra->transform())->AddComponent<AnimProbe>();
  auto* added = extra->AddComponent<Animator>();
  added->controller.asset = Resources::Load<AnimatorController>("A/one");
  Step(1, kDt);
  EXPECT_FLOAT_EQ(extra->transform()->Find("Child")->gameObject()->GetComponent<AnimProbe>()->level,
                  1.0f);
}

}  // namespace
