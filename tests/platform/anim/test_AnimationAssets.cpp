// Clip and controller files: what they read into, and strict validation that warns with the
// file and JSON path and loads the rest.

#include "AnimFixture.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"
#include "platform/assets/Resources.h"

namespace {

using AnimationAssets = AnimTest;

// Loads clips and controllers from JSON written by each test, then compares the loaded objects, or
// the warnings in the shared log, with that JSON. A path such as "C/bad" names the file under
// resources without its suffix, and the tests use different folders so their assets do not mix.
// The malformed files put one mistake in almost every entry, so the index in a warning's JSON path
// identifies the entry that caused it. Tests that provoke warnings call AllowProblems before they
// load the bad data.
TEST_F(AnimationAssets, ClipAndControllerLoadAsResources) {
  Clip("UI/show", R"({ "loop": true, "curves": [
      { "path": "Panel", "type": "AnimProbe", "field": "tint.a", "keys": [[0, 0], [0.4, 1]] },
      { "type": "Transform", "field": "localEulerAngles.z", "keys": [[0, 0], [0.5, 90]] } ] })");
  Controller("UI/screen", R"({
      "parameters": [ { "name": "go", "type": "trigger" }, { "name": "on", "type": "bool", "default": true },
                      { "name": "rate", "type": "float", "default": 0.5 }, { "name": "n", "type": "int", "default": 3 } ],
      "layers": [ { "name": "Base", "defaultState": "show",
        "states": [ { "name": "empty", "clip": null }, { "name": "show", "clip": "UI/show", "speed": 2 } ],
        "transitions": [ { "from": "any", "to": "empty", "conditions": [ { "param": "go", "mode": "if" } ] },
                         { "from": "show", "to": "empty", "hasExitTime": true, "exitTime": 0.5, "duration": 0.25,
                           "conditions": [ { "param": "n", "mode": "equals", "threshold": 4 } ] } ] },
        { "states": [] } ] })");

  auto clip = Resources::Load<AnimationClip>("UI/show");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->path(), "UI/show");
  EXPECT_TRUE(clip->loop);
  // The file gives no "length", so the later of the two last keys decides: 0.4 for tint.a and 0.5
  // for the angle.
  EXPECT_FLOAT_EQ(clip->length, 0.5f);  // the last key of any curve
  ASSERT_EQ(clip->curves().size(), 2u);
  EXPECT_EQ(clip->curves()[0].kind, ClipTargetKind::Float);
  // The part is the index of the component in the colour: r is 0, g is 1, b is 2, so a is 3.
  EXPECT_EQ(clip->curves()[0].part, 3);
  EXPECT_EQ(clip->curves()[1].kind, ClipTargetKind::LocalEulerAngles);
  // A curve without a "path" reads as the empty path, which stands for the animator's own object.
  EXPECT_EQ(clip->curves()[1].path, "");

  auto c = Resources::Load<AnimatorController>("UI/screen");
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->parameters.size(), 4u);
  EXPECT_TRUE(c->parameters[1].defaultBool);
  EXPECT_FLOAT_EQ(c->parameters[2].defaultFloat, 0.5f);
  EXPECT_EQ(c->parameters[3].defaultInt, 3);
  ASSERT_EQ(c->layers.size(), 2u);
  const AnimatorLayer& base = c->layers[0];
  EXPECT_EQ(base.name, "Base");
  // States are referred to by index, not by name: "show" is the second entry of "states", so it
  // becomes 1.
  EXPECT_EQ(base.defaultState, 1);
  // A null clip is a valid state that plays nothing, unlike a clip path that fails to load.
  EXPECT_EQ(base.states[0].clip, nullptr);
  EXPECT_EQ(base.states[1].clip, clip);  // the cached clip, shared
  EXPECT_FLOAT_EQ(base.states[1].speed, 2.0f);
  // The layer stores its transitions once, in file order; this list and the one in each state hold
  // only indices into it. The "any" transition is entry 0 and the one leaving "show" is entry 1.
  EXPECT_EQ(base.anyTransitions, std::vector<int>{0});
  EXPECT_EQ(base.states[1].transitions, std::vector<int>{1});
  const AnimatorTransition& exit = base.transitions[1];
  EXPECT_TRUE(exit.hasExitTime);
  EXPECT_FLOAT_EQ(exit.exitTime, 0.5f);
  EXPECT_FLOAT_EQ(exit.duration, 0.25f);
  ASSERT_EQ(exit.conditions.size(), 1u);
  EXPECT_EQ(exit.conditions[0].mode, AnimatorConditionMode::Equals);
  // A layer without a name is named after its index, and one with an empty state list still loads.
  EXPECT_EQ(c->layers[1].name, "Layer 1");
}

// Reads the same field type outside a clip, through a scene component, where the warning has to
// carry the path through objects and components down to the key.
TEST_F(AnimationAssets, CurveIsAReflectedFieldOfScenesAndClones) {
  AllowProblems();
  LoadScene(R"({ "objects": [
      { "name": "Good", "components": [ { "type": "AnimProbe", "sweep": [[0, 500], [1, 16000]] } ] },
      { "name": "Bad", "components": [ { "type": "AnimProbe", "sweep": [[0, 1], [0, 2], [1, 3]] } ] } ] })");
  const AnimProbe* good = ProbeAt("Good");
  // Keys without tangents join linearly, so half way gives 500 + 0.5 * 15500 = 8250.
  EXPECT_FLOAT_EQ(good->sweep.Evaluate(0.5f), 8250.0f);
  const AnimProbe* copy = Object::Instantiate(good);
  EXPECT_EQ(copy->sweep, good->sweep);

  EXPECT_TRUE(
      log.Contains(LogLevel::Warning,
                   "test.scene.json: /objects/1/components/0/sweep/1: key times must increase"))
      << log.Problems();
  // Key 1 repeats time 0 and is dropped, while keys 0 and 2 stay. One bad key does not cost the
  // field its curve.
  EXPECT_EQ(ProbeAt("Bad")->sweep.length(), 2);
}

// Every curve but number 7 is unusable for its own reason. Number 7 has an unknown key and one
// unreadable keyframe, yet has to survive both.
TEST_F(AnimationAssets, BadClipDataWarnsWithFileAndPathAndKeepsTheGoodCurves) {
  AllowProblems();
  Clip("Bad/clip", R"({ "length": -1, "speed": 2, "curves": [
      { "type": "NoSuchType", "field": "level", "keys": [[0, 1]] },
      { "type": "AnimProbe", "field": "nope", "keys": [[0, 1]] },
      { "type": "AnimProbe", "field": "label", "keys": [[0, 1]] },
      { "type": "AnimProbe", "field": "offset", "keys": [[0, 1]] },
      { "type": "AnimProbe", "field": "tint.q", "keys": [[0, 1]] },
      { "type": "AnimProbe", "field": "level.x", "keys": [[0, 1]] },
      { "type": "Transform", "field": "localRotation.x", "keys": [[0, 1]] },
      { "type": "AnimProbe", "field": "level", "keys": [[0, 0], ["x"], [2, 4]], "extra": 1 },
      { "type": "AnimProbe", "field": "level", "keys": [[0, 5]] },
      { "type": "AnimProbe", "field": "count" },
      { "type": "AnimProbe", "field": "lit", "keys": [] },
      7 ] })");
  auto clip = Resources::Load<AnimationClip>("Bad/clip");
  ASSERT_NE(clip, nullptr);
  // Curve 7 accounts for two entries, the other eleven curves for one each, and the clip's own
  // "length" and "speed" for two more, 15 in all. Curve 8 is well formed but drives the same field
  // as curve 7, so the first one wins.
  const char* expected[] = {
      "clip.anim.json: /length: the length cannot be negative",
      "clip.anim.json: /speed: unknown key",
      "/curves/0/type: unknown component type \"NoSuchType\"",
      "/curves/1/field: unknown field \"nope\" of AnimProbe",
      "/curves/2/field: field \"label\" of kind string cannot be animated",
      "/curves/3/field: \"offset\" needs one part: .x, .y, .z",
      "/curves/4/field: \"tint.q\" needs one part: .r, .g, .b, .a",
      "/curves/5/field: field \"level\" of kind float has no parts",
      "/curves/6/field: unknown Transform field \"localRotation.x\"",
      "/curves/7/extra: unknown key",
      "/curves/7/keys/1: expected a key",
      "/curves/8: a second curve for AnimProbe.level",
      "/curves/9: a curve needs \"keys\"",
      "/curves/10/keys: a curve needs at least one key",
      "/curves/11: expected an object, got integer",
  };
  for (const char* e : expected)
    EXPECT_TRUE(log.Contains(LogLevel::Warning, e)) << e << "\n" << log.Problems();
  // The search above accepts extra warnings, so the exact count is what shows that no mistake is
  // reported twice and nothing else is reported.
  EXPECT_EQ(log.Count(LogLevel::Warning), std::size(expected)) << log.Problems();
  // The one good curve stays, with its good keys; the length falls back to its last key.
  ASSERT_EQ(clip->curves().size(), 1u);
  // The keys at 0 and 2 remain after "x" is dropped.
  EXPECT_EQ(clip->curves()[0].curve.length(), 2);
  // The negative length is rejected rather than stored, which leaves the time of the last good
  // key, 2.
  EXPECT_FLOAT_EQ(clip->length, 2.0f);

  // A path that names no object is found when an animator binds the clip.
  Clip("Bad/paths", R"({ "curves": [
      { "path": "Missing/Child", "type": "AnimProbe", "field": "level", "keys": [[0, 1]] },
      { "path": "", "type": "AnimProbe", "field": "level", "keys": [[0, 1]] },
      { "path": "", "type": "Transform", "field": "localScale.y", "keys": [[0, 3]] } ] })");
  // Two states share the clip on purpose, so that a warning issued per state would show up as a
  // doubled count.
  Simple("Bad/paths",
         R"([ { "name": "a", "clip": "Bad/paths" }, { "name": "b", "clip": "Bad/paths" } ])");
  // Drops the 15 warnings of the first clip, which would otherwise be included in the count of 2
  // below.
  log.Clear();
  // Root has no children and no AnimProbe, so the first two curves cannot be bound. Each object
  // has a Transform, so the third can.
  LoadScene(
      R"({ "objects": [ { "name": "Root", "components": [ { "type": "Animator", "controller": "Bad/paths" } ] } ] })");
  Step();
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "paths.anim.json: /curves/0/path: no object \"Missing/Child\" below "
                           "\"Root\" (Animator on \"Root\"); the curve is not bound"))
      << log.Problems();
  EXPECT_TRUE(
      log.Contains(LogLevel::Warning, "paths.anim.json: /curves/1/type: no AnimProbe on \"Root\""))
      << log.Problems();
  EXPECT_EQ(log.Count(LogLevel::Warning), 2u) << "once per curve, not per state\n"
                                              << log.Problems();
  // A curve with a single key at time 0 yields 3 at any time, so the length of the step does not
  // matter here.
  EXPECT_FLOAT_EQ(Find("Root")->transform()->localScale().y, 3.0f);  // the bound curve plays
}

// Covers events read from a file, with good and bad data, and then events added in code, which
// must follow the same ordering rule.
TEST_F(AnimationAssets, ClipEventsKeepTimeOrderAndBadOnesWarnWithFileAndPath) {
  Clip("Ev/good", R"({ "events": [
      { "time": 0.75, "function": "Say", "arg": "late" },
      { "time": 0.25, "function": "SetLevel", "arg": 3 },
      { "time": 0.75, "function": "SetRate", "arg": 1.5 },
      { "time": 0.25, "function": "SetLit", "arg": false },
      { "time": 0.5, "function": "Ping" } ] })");
  auto good = Resources::Load<AnimationClip>("Ev/good");
  ASSERT_NE(good, nullptr);
  // The latest event is at 0.75, although it is neither the last in the file nor the only one at
  // that time.
  EXPECT_FLOAT_EQ(good->length, 0.75f) << "without curves the last event sets the length";
  // By time; at one time in file order.
  const struct {
    float time;
    const char* function;
    // The value-initialized argument is what an event without "arg" holds, as for "Ping".
    MethodArg arg;
    // Gives the position in the file, not in the sorted list: the event that sorts first was entry
    // 1, so a later warning still points at the right JSON.
    const char* jsonPath;
  } want[] = {
      {0.25f, "SetLevel", 3, "/events/1"},   {0.25f, "SetLit", false, "/events/3"},
      {0.5f, "Ping", {}, "/events/4"},       {0.75f, "Say", std::string("late"), "/events/0"},
      {0.75f, "SetRate", 1.5f, "/events/2"},
  };
  // Stops the test on a size mismatch, since the loop indexes both lists with the same counter.
  ASSERT_EQ(good->events().size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    const ClipEvent& e = good->events()[i];
    EXPECT_FLOAT_EQ(e.time, want[i].time) << i;
    EXPECT_EQ(e.function, want[i].function) << i;
    EXPECT_EQ(e.arg, want[i].arg) << i;
    EXPECT_EQ(e.jsonPath, want[i].jsonPath) << i;
  }

  AllowProblems();
  // Only event 0 is usable. The explicit length of 1 is what makes the event at time 2 too late,
  // and 3000000000 exceeds the 2147483647 a 32-bit int can hold.
  Clip("Ev/bad", R"({ "length": 1, "events": [
      { "time": 0.5, "function": "Ping", "when": 1 },
      { "function": "Ping" },
      { "time": 0.5 },
      { "time": "soon", "function": "Ping" },
      { "time": -1, "function": "Ping" },
      { "time": 0.5, "function": "" },
      { "time": 0.5, "function": 3 },
      { "time": 0.5, "function": "Ping", "arg": [1] },
      { "time": 0.5, "function": "Ping", "arg": 3000000000 },
      { "time": 2, "function": "Ping" },
      7 ] })");
  Clip("Ev/flat", R"({ "events": { "time": 0 } })");
  auto bad = Resources::Load<AnimationClip>("Ev/bad");
  // An "events" value of the wrong type costs the clip its events, not the load itself.
  ASSERT_NE(Resources::Load<AnimationClip>("Ev/flat"), nullptr);
  const char* expected[] = {
      "bad.anim.json: /events/0/when: unknown key",
      "/events/1: an event needs \"time\"",
      "/events/2: an event needs \"function\"",
      "/events/3/time: expected float, got string",
      "/events/4/time: the time cannot be negative",
      "/events/5/function: an event needs a method name",
      "/events/6/function: expected string, got integer",
      "/events/7/arg: expected int, float, bool or string, got array of 1",
      "/events/8/arg: integer 3000000000 does not fit an int",
      "/events/9/time: after the end of the clip (length 1.0); the event is left out",
      "/events/10: expected an object, got integer",
      "flat.anim.json: /events: expected array, got object",
  };
  for (const char* e : expected)
    EXPECT_TRUE(log.Contains(LogLevel::Warning, e)) << e << "\n" << log.Problems();
  // Eleven entries of the first file give one warning each and the second file adds one, 12 in
  // all.
  EXPECT_EQ(log.Count(LogLevel::Warning), std::size(expected)) << log.Problems();
  ASSERT_EQ(bad->events().size(), 1u) << "an unknown key alone does not drop the event";
  // An explicit length is kept as given: the event at 2 is left out instead of stretching it, and
  // the remaining one at 0.5 does not shorten it.
  EXPECT_FLOAT_EQ(bad->length, 1.0f);

  // Built in code: the same order, and the length grows to the last event.
  AnimationClip clip;
  EXPECT_TRUE(clip.AddEvent(0.5f, "Ping"));
  // Shares the time of "Ping" and was added later, so it has to come after it.
  EXPECT_TRUE(clip.AddEvent(0.5f, "Say", std::string("x")));
  // Added last but earliest in time, so it moves to the front, and it must not pull the length
  // back to 0.2.
  EXPECT_TRUE(clip.AddEvent(0.2f, "SetLevel", 4));
  EXPECT_FALSE(clip.AddEvent(-1, "Ping"));
  // The time is valid here and only the empty name is refused. A refused event must not move the
  // length to 1 either.
  EXPECT_FALSE(clip.AddEvent(1, ""));
  ASSERT_EQ(clip.events().size(), 3u);
  EXPECT_EQ(clip.events()[0].function, "SetLevel");
  EXPECT_EQ(clip.events()[1].function, "Ping");
  EXPECT_EQ(clip.events()[2].arg, MethodArg(std::string("x")));
  EXPECT_FLOAT_EQ(clip.length, 0.5f);
  // There is no file behind this clip, so the message names the class instead of a path.
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "AnimationClip: an event needs a time of 0 or more and a method name"));
}

// Besides the warnings, this checks that the indices stay right once entries have been dropped,
// because states and transitions refer to each other by position.
TEST_F(AnimationAssets, BadControllerDataWarnsWithFileAndPathAndLoadsTheRest) {
  AllowProblems();
  // A clip that loads without complaint, so the warnings about states come from the controller
  // file alone.
  Clip("C/ok", R"({ "curves": [ { "type": "AnimProbe", "field": "level", "keys": [[0, 1]] } ] })");
  Controller("C/bad", R"({ "params": [],
      "parameters": [ { "name": "go", "type": "trigger" }, { "name": "go", "type": "bool" },
                      { "name": "x", "type": "vector" }, { "name": "f", "type": "float", "default": "high" },
                      { "type": "int" }, { "name": "b", "type": "bool" } ],
      "layers": [ { "weight": 2, "defaultState": "nowhere",
        "states": [ { "name": "a", "clip": "C/ok" }, { "name": "a" }, { "name": "m", "clip": "C/missing" },
                    { "name": "s", "speed": "fast", "loop": true } ],
        "transitions": [
          { "from": "a", "to": "zz" },
          { "from": "qq", "to": "a" },
          { "from": "a", "to": "m", "conditions": [ { "param": "nobody", "mode": "if" } ] },
          { "from": "a", "to": "m", "conditions": [ { "param": "go", "mode": "greater", "threshold": 1 } ] },
          { "from": "a", "to": "m", "conditions": [ { "param": "f", "mode": "less" } ] },
          { "from": "a", "to": "m", "conditions": [ { "param": "b", "mode": "maybe" } ] },
          { "from": "any", "to": "m" },
          { "from": "a", "to": "m", "exitTime": -1, "hasExitTime": 1 },
          { "from": "a", "to": "s", "conditions": [ { "param": "b", "mode": "ifnot" } ] } ] },
        "flat" ] })");
  auto c = Resources::Load<AnimatorController>("C/bad");
  ASSERT_NE(c, nullptr);
  // Transition 7 gives three warnings: its "hasExitTime" is not a bool, its "exitTime" is
  // negative, and with neither usable and no conditions nothing is left to trigger it. Transition
  // 6 fails for the same lack of a trigger.
  const char* expected[] = {
      "bad.controller.json: /params: unknown key",
      "/parameters/1/name: a second parameter \"go\"",
      "/parameters/2/type: unknown parameter type \"vector\"",
      "/parameters/3/default: expected float, got string",
      "/parameters/4: \"name\" is missing",
      "/layers/0/weight: the weight must be 0..1",
      "/layers/0/states/1/name: a second state \"a\"",
      "/layers/0/states/2/clip: cannot load asset \"C/missing\"",
      "/layers/0/states/3/speed: expected float, got string",
      "/layers/0/states/3/loop: unknown key",
      "/layers/0/defaultState: no state \"nowhere\"",
      "/layers/0/transitions/0/to: no state \"zz\"",
      "/layers/0/transitions/1/from: no state \"qq\"",
      "/layers/0/transitions/2/conditions/0/param: unknown parameter \"nobody\"",
      "/layers/0/transitions/3/conditions/0/mode: mode \"greater\" does not fit trigger",
      "/layers/0/transitions/4/conditions/0: mode \"less\" needs a \"threshold\"",
      "/layers/0/transitions/5/conditions/0/mode: unknown mode \"maybe\"",
      "/layers/0/transitions/6: an \"any\" transition without conditions or exit time",
      "/layers/0/transitions/7/hasExitTime: expected bool, got integer",
      "/layers/0/transitions/7/exitTime: cannot be negative",
      "/layers/0/transitions/7: the transition is left out",
      "/layers/1: expected an object, got string",
  };
  for (const char* e : expected)
    EXPECT_TRUE(log.Contains(LogLevel::Warning, e)) << e << "\n" << log.Problems();

  // What was right still loaded: three states, one good transition, the default state kept.
  EXPECT_EQ(c->parameters.size(), 3u);  // go, f, b
  ASSERT_EQ(c->layers.size(), 1u);
  const AnimatorLayer& layer = c->layers[0];
  // The weight of 2 lies outside 0..1 and ends up as 1.
  EXPECT_FLOAT_EQ(layer.weight, 1.0f);
  // These are "a", "m" and "s". The second "a" is dropped, but "m" stays even though its clip
  // could not be loaded.
  EXPECT_EQ(layer.states.size(), 3u);
  // The unknown name "nowhere" leaves the first state as the default.
  EXPECT_EQ(layer.defaultState, 0);
  ASSERT_EQ(layer.transitions.size(), 1u);
  // The target counts kept states only: "s" is entry 3 in the file but index 2 here, since the
  // duplicate "a" before it is gone.
  EXPECT_EQ(layer.states[layer.transitions[0].to].name, "s");
  EXPECT_TRUE(layer.anyTransitions.empty());

  // Files that are missing, broken, or not an object never crash.
  dir.Write("resources/C/broken.controller.json", "{ \"layers\": [");
  // This one is valid JSON of the wrong shape, unlike the truncated text above, and the two are
  // treated differently below.
  dir.Write("resources/C/array.controller.json", "[]");
  EXPECT_EQ(Resources::Load<AnimatorController>("C/none"), nullptr);
  EXPECT_EQ(Resources::Load<AnimatorController>("C/broken"), nullptr);
  // A root that parses but is not an object gives a controller and a warning, while a missing or
  // unparsable file gives null.
  ASSERT_NE(Resources::Load<AnimatorController>("C/array"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "array.controller.json: /: expected an object"));
}

}  // namespace
