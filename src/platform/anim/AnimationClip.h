#pragma once
// An animation clip: curves over time, each driving one value of an object under the animator
// that plays it, and events that call methods as playback passes their times. Resource files
// end in `.anim.json` ("UI/show" is `<assets>/resources/UI/show.anim.json`):
//
//   { "length": 0.5,            // seconds; default: the time of the last key or event
//     "loop": false,            // default false
//     "curves": [
//       { "path": "Panel/Title",          // object below the animator's; "" = its own object
//         "type": "CanvasGroup",          // a registered component type, or "Transform"
//         "field": "alpha",               // a reflected field, ".x" etc. for a part of one
//         "keys": [[0, 0], [0.5, 1]] },   // an AnimationCurve (see AnimationCurve.h)
//       { "path": "", "type": "Transform", "field": "localScale.x",
//         "keys": [[0, 0.8, 0, 0], [0.5, 1, 0, 0]] } ],
//     "events": [
//       { "time": 0.25, "function": "disableAnimator" },   // seconds, 0..length
//       { "time": 0.5, "function": "SetLevel", "arg": 3 } ] }  // "arg": int, float, bool, string
//
// Targets: reflected fields of kind float (written as they are), bool (true when the curve is
// above 0.5) and int (rounded), and the parts of Vector2/3/4 (`.x .y .z .w`) and Color
// (`.r .g .b .a`) fields. For "Transform": `localPosition.x/y/z`, `localScale.x/y/z` and
// `localEulerAngles.x/y/z` (degrees), set through the transform's setters. A float, bool or
// int field kept inside a property wrapper is set through its codec, as scene data sets it
// (without notifying the owner); a part of a wrapped vector or colour cannot be animated.
// Euler angles are written per object from the angles the animator keeps, so an axis past 90
// degrees never flips the others.
//
// Events: the animator calls the registered method named "function" on every component of its
// own object that has one (see Animator.h), passing "arg" to a method that takes an argument
// (an integer also fits a float method) and nothing to one that takes none. Each evaluation
// fires the events playback passed since the last one, in the order it met them: those after
// the last evaluation's time up to and including the new one, either way of play. Play and
// transitions jump: events at the time landed on fire, those skipped over do not. Past the end
// of a clip that does not loop nothing fires again. A looping clip fires its events once per
// loop; the end of one loop and the start of the next are one moment, where events at the
// length and at 0 both fire, except on entering a state there, which starts only the new loop.
// At most 64 loops are caught up in one evaluation. Events at one time fire in file order.
//
// A curve with an unknown type or field is a warning naming the file and JSON path, and is
// left out; so is an event with a negative time, a time past an explicit length, no method
// name or an "arg" of another kind. An unknown object path, or an object without the
// component, is reported (file and path) when an animator binds the clip, and that curve is
// skipped; so is an event no component of the animator's object can receive, and an "arg"
// that does not fit the method.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationCurve.h"
#include "platform/assets/Asset.h"
#include "platform/reflect/TypeRegistry.h"

struct AssetSource;

enum class ClipTargetKind : uint8_t {
  Float,  // a float field, or one part of a vector or colour field
  Bool,
  Int,
  LocalPosition,  // Transform; `part` is the axis
  LocalScale,
  LocalEulerAngles,
};

struct ClipCurve {
  std::string path;
  std::string type;
  std::string field;
  AnimationCurve curve;
  // Resolved from type and field when the curve is added.
  const TypeInfoBase* typeInfo = nullptr;
  const FieldInfo* fieldInfo = nullptr;  // null for Transform targets
  ClipTargetKind kind = ClipTargetKind::Float;
  int part = -1;         // vector or colour part, or transform axis; -1 for the whole field
  std::string jsonPath;  // where the curve was written, for binding warnings
};

struct ClipEvent {
  float time = 0;
  std::string function;  // a registered method name
  MethodArg arg;         // std::monostate when the event gives none
  std::string jsonPath;  // where the event was written, for binding warnings
};

class AnimationClip final : public Asset {
 public:
  float length = 0;
  bool loop = false;
  // The file it was read from, or "AnimationClip" for one built in code.
  std::string file = "AnimationClip";

  const std::vector<ClipCurve>& curves() const { return curves_; }
  // Adds a curve for `type`.`field` of the object at `path` (replacing the clip's curve for
  // that value, if any); false with a warning naming the clip when the type or field cannot be
  // animated. Animators already playing the clip see a new curve after Rebind().
  bool AddCurve(std::string path, std::string type, std::string field, AnimationCurve curve);

  // In time order; events at one time in the order they were added.
  const std::vector<ClipEvent>& events() const { return events_; }
  // Adds an event calling `function` at `time` seconds (the length grows to reach it); false
  // with a warning naming the clip for a negative time or an empty name. Animators already
  // playing the clip see it after Rebind().
  bool AddEvent(float time, std::string function, MethodArg arg = {});

  // Reads a clip document; problems are warnings naming `file` and the JSON path.
  static std::shared_ptr<AnimationClip> FromJson(DataView document, const std::string& file);
  // Loader for `.anim.json` resources.
  static std::shared_ptr<Asset> Build(const AssetSource& source);

 private:
  std::vector<ClipCurve> curves_;
  std::vector<ClipEvent> events_;
};
