// Clip events at run time: when playback fires them, who receives them with which argument,
// and calls that switch off, rebind or destroy the animator in the middle of a pass.

#include "AnimFixture.h"

namespace {

constexpr float kDt = 0.25f;  // exact in binary, so times add up without drift

class AnimatorEvents : public AnimTest {
 protected:
  // Runs `frames` frames and gives each one's calls, joined by " ", frames joined by "|".
  std::string Frames(int frames) {
    std::string out;
    for (int f = 0; f < frames; ++f) {
      EventProbe::calls.clear();
      Step(1, kDt);
      if (f > 0) out += "|";
      for (size_t i = 0; i < EventProbe::calls.size(); ++i)
        out += (i > 0 ? " " : "") + EventProbe::calls[i];
    }
    return out;
  }
  // One object "Root" with the controller's animator and an event probe tagged "a".
  void Rig(const std::string& controllerPath) {
    LoadScene(R"({ "objects": [ { "name": "Root", "components": [
        { "type": "Animator", "controller": ")" +
              controllerPath + R"(" }, { "type": "EventProbe", "tag": "a" } ] } ] })");
    animator = AnimatorAt("Root");
    ASSERT_NE(animator, nullptr);
  }

  Animator* animator = nullptr;
};

TEST_F(AnimatorEvents, EachEventFiresOncePerPassInPlaybackOrder) {
  // Marks S at the start, M in the middle and E at the end of a one-second clip.
  const std::string events = R"("events": [ { "time": 1, "function": "Mark", "arg": "E" },
      { "time": 0, "function": "Mark", "arg": "S" }, { "time": 0.5, "function": "Mark", "arg": "M" } ])";
  Clip("E/once", "{ " + events + " }");
  Clip("E/loop", R"({ "loop": true, )" + events + " }");
  Simple("E/c",
         R"([ { "name": "once", "clip": "E/once" }, { "name": "loop", "clip": "E/loop" } ])");
  const struct {
    const char* name;
    bool loop;
    float speed;
    float playAt;  // normalized time Play lands on before the first frame
    int frames;
    const char* expected;
  } cases[] = {
      {"forward", false, 1, 0, 6, "S|M||E||"},
      // The end of one loop and the start of the next are one moment.
      {"looping", true, 1, 0, 8, "S|M||E S||M||E S"},
      {"backwards from the end", false, -1, 1, 5, "E|M||S|"},
      {"looping backwards", true, -1, 0, 5, "E|M||S E|"},
      {"several loops in one frame", true, 9, 0, 1, "S M E S M E S"},
      // A jump fires what it lands on and nothing it skips.
      {"jump to the end", false, 1, 1, 3, "E||"},
      {"jump past the middle", false, 1, 0.75f, 2, "E|"},
      {"looping, jump to the end: the second loop starts", true, 1, 1, 2, "S|M"},
  };
  for (const auto& c : cases) {
    Rig("E/c");
    animator->speed = c.speed;
    animator->Play(c.loop ? "loop" : "once", 0, c.playAt);
    EXPECT_EQ(Frames(c.frames), c.expected) << c.name;
  }

  // Play of the playing state without a time is no jump; with one, the landing time fires.
  Rig("E/c");
  EXPECT_EQ(Frames(2), "S|M");
  animator->Play("once");
  EXPECT_EQ(Frames(2), "|E");
  animator->Play("once", 0, 0.5f);
  EXPECT_EQ(Frames(1), "M");
}

TEST_F(AnimatorEvents, TransitionsFireTheStateLeftFirstAndSilentLayersCatchNothingUp) {
  Clip("E/a",
       R"({ "length": 1, "events": [ { "time": 1, "function": "Mark", "arg": "a end" } ] })");
  Clip("E/b", R"({ "length": 1, "events": [ { "time": 0, "function": "Mark", "arg": "b start" },
      { "time": 0.5, "function": "Mark", "arg": "b middle" } ] })");
  Clip("E/over", R"({ "loop": true, "length": 1,
      "events": [ { "time": 0.5, "function": "Mark", "arg": "over" } ] })");
  Controller("E/c", R"({ "layers": [
      { "states": [ { "name": "a", "clip": "E/a" }, { "name": "b", "clip": "E/b" } ],
        "transitions": [ { "from": "a", "to": "b", "hasExitTime": true, "exitTime": 1 } ] },
      { "weight": 0, "states": [ { "name": "over", "clip": "E/over" } ] } ] })");
  Rig("E/c");
  EXPECT_EQ(Frames(6), "|||a end b start||b middle");
  // The weight-0 layer passed 0.5 and 1.5 in silence; once weighted it fires from now on.
  animator->SetLayerWeight(1, 1);
  EXPECT_EQ(Frames(4), "|||over");
}

TEST_F(AnimatorEvents, EveryReceiverOnTheObjectGetsTheArgumentItsMethodTakes) {
  AllowProblems();
  Clip("E/args", R"({ "length": 1, "events": [
      { "time": 0, "function": "SetLevel", "arg": 3 },
      { "time": 0, "function": "SetRate", "arg": 2 },
      { "time": 0, "function": "SetRate", "arg": 0.5 },
      { "time": 0, "function": "SetLit", "arg": true },
      { "time": 0, "function": "Say", "arg": "hi" },
      { "time": 0, "function": "Ping", "arg": 7 },
      { "time": 0.5, "function": "SetLevel", "arg": 2.5 },
      { "time": 0.5, "function": "Say" },
      { "time": 0.5, "function": "Nobody" } ] })");
  Simple("E/c", R"([ { "name": "x", "clip": "E/args" }, { "name": "y", "clip": "E/args" } ])");
  LoadScene(
      R"({ "objects": [ { "name": "Root", "components": [ { "type": "Animator", "controller": "E/c" },
      { "type": "EventProbe", "tag": "a" }, { "type": "AnimProbe" }, { "type": "EventProbe", "tag": "b" } ],
      "children": [ { "name": "Child", "components": [ { "type": "EventProbe", "tag": "child" } ] } ] } ] })");
  animator = AnimatorAt("Root");
  const char* warnings[] = {
      "args.anim.json: /events/6/arg: EventProbe.SetLevel takes an int, got a float (Animator on "
      "\"Root\"); that call is not bound",
      "args.anim.json: /events/7: EventProbe.Say takes a string: give the event an \"arg\"",
      "args.anim.json: /events/8/function: no component of \"Root\" has a method \"Nobody\"; the "
      "event is not bound",
  };
  for (const char* w : warnings)
    EXPECT_TRUE(log.Contains(LogLevel::Warning, w)) << w << "\n" << log.Problems();
  EXPECT_EQ(log.Count(LogLevel::Warning), std::size(warnings))
      << "once per event, whatever the receivers and states\n"
      << log.Problems();

  // In time and file order, each to both probes of the object in component order; an int
  // fits a float method, and a method without an argument gets none. The child is not called.
  EXPECT_EQ(
      Frames(4),
      "a.SetLevel(3) b.SetLevel(3) a.SetRate(2.0) b.SetRate(2.0) a.SetRate(0.5) "
      "b.SetRate(0.5) a.SetLit(true) b.SetLit(true) a.Say(hi) b.Say(hi) a.Ping() b.Ping()|||");
  EXPECT_EQ(log.Count(LogLevel::Warning), std::size(warnings)) << "nothing more per frame";

  // Receivers are found when binding: one added later waits for Rebind; a destroyed one is
  // passed over.
  GameObject* root = Find("Root");
  root->AddComponent<EventProbe>()->tag = "c";
  Object::DestroyImmediate(root->GetComponents<EventProbe>()[1]);
  animator->Play("x", 0, 0);
  EXPECT_EQ(Frames(1),
            "a.SetLevel(3) a.SetRate(2.0) a.SetRate(0.5) a.SetLit(true) a.Say(hi) a.Ping()");
  animator->Rebind();
  animator->Play("x", 0, 0);
  EXPECT_EQ(Frames(1),
            "a.SetLevel(3) c.SetLevel(3) a.SetRate(2.0) c.SetRate(2.0) a.SetRate(0.5) "
            "c.SetRate(0.5) a.SetLit(true) c.SetLit(true) a.Say(hi) c.Say(hi) a.Ping() c.Ping()");
}

TEST_F(AnimatorEvents, DisableAnimatorEventSwitchesItsAnimatorOff) {
  Clip("E/fade", R"({ "curves": [ { "path": "Child", "type": "AnimProbe", "field": "level",
        "keys": [[0, 0], [1, 10]] } ],
      "events": [ { "time": 0.5, "function": "disableAnimator" } ] })");
  Simple("E/fade", R"([ { "name": "fade", "clip": "E/fade" } ])");
  LoadScene(R"({ "objects": [ { "name": "Root", "components": [
      { "type": "Animator", "controller": "E/fade" }, { "type": "EventProbe" } ],
      "children": [ { "name": "Child", "components": [ { "type": "AnimProbe" } ] } ] } ] })");
  animator = AnimatorAt("Root");
  EXPECT_EQ(Frames(3), "|disableAnimator()|");
  EXPECT_FALSE(animator->enabled);
  // The pose of the frame that called it stays.
  EXPECT_FLOAT_EQ(ProbeAt("Root/Child")->level, 5.0f);
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
}

TEST_F(AnimatorEvents, ACallThatStopsTheAnimatorDropsItsRemainingEvents) {
  Clip("E/none", R"({ "length": 1 })");
  Simple("E/none", R"([ { "name": "none", "clip": "E/none" } ])");
  Clip(
      "E/other",
      R"({ "length": 1, "events": [ { "time": 0.5, "function": "Mark", "arg": "other object" } ] })");
  Simple("E/other", R"([ { "name": "other", "clip": "E/other" } ])");
  const struct {
    const char* call;
    const char* arg;
  } cases[] = {
      {"disableAnimator", nullptr}, {"Deactivate", nullptr},      {"DestroyAnimator", nullptr},
      {"DestroyObject", nullptr},   {"SwapController", "E/none"},
  };
  Clip("E/layer",
       R"({ "length": 1, "events": [ { "time": 0.5, "function": "Mark", "arg": "layer" } ] })");
  for (const auto& c : cases) {
    const std::string arg = c.arg != nullptr ? std::string(R"(, "arg": ")") + c.arg + "\"" : "";
    // The call, then an event at the same time and one on a second layer.
    const std::string path = std::string("E/") + c.call;
    Clip(path, R"({ "length": 1, "events": [ { "time": 0.5, "function": ")" + std::string(c.call) +
                   "\"" + arg + R"( }, { "time": 0.5, "function": "Mark", "arg": "after" } ] })");
    Controller(path,
               R"({ "layers": [ { "states": [ { "name": "stop", "clip": ")" + path + R"(" } ] },
        { "states": [ { "name": "layer", "clip": "E/layer" } ] } ] })");
    LoadScene(R"({ "objects": [
        { "name": "Root", "components": [ { "type": "Animator", "controller": ")" +
              path + R"(" },
            { "type": "EventProbe", "tag": "a" } ] },
        { "name": "Other", "components": [ { "type": "Animator", "controller": "E/other" }, { "type": "EventProbe" } ] } ] })");
    const std::string called = std::string("a.") + c.call + "(" + (c.arg ? c.arg : "") + ")";
    EXPECT_EQ(Frames(2), "|" + called + " other object") << c.call;

    // Switched back on, it does not catch up with what it dropped.
    if (GameObject* root = Find("Root")) {
      root->SetActive(true);
      if (Animator* a = root->GetComponent<Animator>()) a->enabled = true;
    }
    EXPECT_EQ(Frames(3), "||") << c.call;
  }
}

}  // namespace
