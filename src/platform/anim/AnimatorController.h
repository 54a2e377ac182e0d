#pragma once
// An animator controller: parameters and layers of states (each playing a clip) joined by
// transitions. Resource files end in `.controller.json`:
//
//   { "parameters": [ { "name": "show", "type": "trigger" },        // trigger|bool|float|int
//                     { "name": "speed", "type": "float", "default": 1 } ],
//     "layers": [ {
//       "name": "Base", "weight": 1,                  // weight 0..1, default 1
//       "defaultState": "idle",                       // default: the first state
//       "states": [ { "name": "idle", "clip": null },                // null: an empty state
//                   { "name": "show", "clip": "UI/show", "speed": 1 } ],  // a clip resource path
//       "transitions": [
//         { "from": "any", "to": "show", "conditions": [ { "param": "show", "mode": "if" } ] },
//         { "from": "show", "to": "idle", "hasExitTime": true, "exitTime": 1, "duration": 0.1 } ]
//     } ] }
//
// Condition modes: "if" (a set trigger or a true bool), "ifnot" (a false bool), "greater" and
// "less" (float or int against "threshold"), "equals" (int). A transition fires when all its
// conditions hold and, with "hasExitTime", once the state's normalized time reaches "exitTime"
// (on a looping clip an exit time below 1 is met again in every loop). The triggers it used
// are then reset. "any" transitions are checked before those of the current state, each in
// file order; at most one fires per layer and frame. A positive "duration" is accepted, but the
// switch is immediate (no cross-fade). The normalized time of an empty state (or of a clip of
// length 0) runs as for a one-second clip.
//
// Loading is as strict as the scene loader: an unknown key, a wrong kind of value, an unknown
// state or parameter, or a condition that does not fit its parameter is a warning naming the
// file and the JSON path; a transition with such a problem is left out, the rest still loads.
// Clips load synchronously with the controller. A loaded controller is read-only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/assets/Asset.h"

struct AssetSource;

enum class AnimatorParameterType : uint8_t { Trigger, Bool, Float, Int };

struct AnimatorParameter {
  std::string name;
  int nameHash = 0;
  AnimatorParameterType type = AnimatorParameterType::Trigger;
  bool defaultBool = false;  // triggers and bools
  float defaultFloat = 0;
  int defaultInt = 0;
};

enum class AnimatorConditionMode : uint8_t { If, IfNot, Greater, Less, Equals };

struct AnimatorCondition {
  int parameter = 0;  // index in the controller's parameters
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0;
};

struct AnimatorTransition {
  int from = -1;  // state index, -1 for "any"
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;
  float duration = 0;
};

struct AnimatorState {
  std::string name;
  int nameHash = 0;
  std::shared_ptr<AnimationClip> clip;  // null for an empty state
  float speed = 1;
  std::vector<int> transitions;  // indices of the transitions leaving this state
};

struct AnimatorLayer {
  std::string name;
  float weight = 1;
  int defaultState = 0;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::vector<int> anyTransitions;  // indices of the "any" transitions, in file order

  // Index of the state with that name hash, or -1.
  int FindState(int nameHash) const;
};

class AnimatorController final : public Asset {
 public:
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;
  // The file it was read from, for warnings.
  std::string file = "AnimatorController";

  // Index of the parameter with that name hash, or -1.
  int FindParameter(int nameHash) const;

  // Reads a controller document; problems are warnings naming `file` and the JSON path.
  static std::shared_ptr<AnimatorController> FromJson(DataView document, const std::string& file);
  // Loader for `.controller.json` resources.
  static std::shared_ptr<Asset> Build(const AssetSource& source);
};
