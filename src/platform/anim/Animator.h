#pragma once
// Plays an AnimatorController on its object: each layer is in one state at a time, advances it
// by the frame's delta time (times `speed` and the state's speed), follows the first transition
// that fires, and writes the current clips' values to the objects below the animator. Every
// enabled animator on an active object is evaluated once per frame in the animation phase
// (after LateUpdate); a disabled one writes nothing, so its objects keep the pose it wrote last.
//
// In a scene: { "type": "Animator", "controller": "UI/screen", "speed": 1 }, the controller a
// resource path (see AnimatorController.h for its file, AnimationClip.h for clips).
//
// Curves are bound to their targets (object, component, field) when the animator wakes, when
// its controller changes and on Rebind(); the frame itself only evaluates curves and writes
// values, allocating nothing. Later layers override earlier ones: a layer of weight w moves a
// value from what the layers before it gave (or, for a value only it animates, from the value
// found when binding) w of the way to its own. A value that no current state animates is left
// as it is. A layer's state and the parameters survive disabling and enabling the animator.
//
// Clip events (see AnimationClip.h for when they fire) are bound with the curves: each to the
// components of the animator's own object that have a registered method of its name at that
// time (Rebind after adding one). They are called after the evaluation has written its pose,
// layer by layer, a state left by a transition before the one entered; a layer of weight 0
// calls none. A call that disables or destroys the animator, deactivates its object, rebinds
// it or evaluates it again ends that evaluation's events: the rest of them are dropped.

#include <limits>
#include <memory>
#include <string>

#include "platform/anim/AnimatorController.h"
#include "platform/assets/AssetRef.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"

struct AnimatorStateInfo {
  int nameHash = 0;
  // Seconds played over the clip length: it passes 1 at the end of a clip and goes on
  // growing (a looping clip is in its second loop from 1 to 2).
  float normalizedTime = 0;
  float length = 0;  // of the clip; 1 for an empty state
  float speed = 1;
  bool loop = false;

  bool IsName(const std::string& name) const;
};

class Animator : public Behaviour {
 public:
  // Play's default normalized time: keep the time when the state is already playing, else
  // start it from 0.
  static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

  Animator();
  ~Animator() override;

  AssetRef<AnimatorController> controller;
  float speed = 1.0f;

  // The stable hash states and parameters are known by (32-bit FNV-1a of the name).
  static int StringToHash(const std::string& name);

  // Switches `layer` (-1: every layer that has a state of that name) to the state. The pose is
  // written at the next evaluation. An unknown state is a warning.
  void Play(const std::string& stateName, int layer = -1, float normalizedTime = kKeepTime);
  void Play(int stateNameHash, int layer = -1, float normalizedTime = kKeepTime);
  bool HasState(int layer, int stateNameHash) const;

  // Parameters, by name or hash. An unknown parameter, or one of another type, is a warning.
  void SetTrigger(const std::string& name);
  void SetTrigger(int nameHash);
  void ResetTrigger(const std::string& name);
  void ResetTrigger(int nameHash);
  void SetBool(const std::string& name, bool value);
  void SetBool(int nameHash, bool value);
  bool GetBool(const std::string& name) const;
  bool GetBool(int nameHash) const;
  void SetFloat(const std::string& name, float value);
  void SetFloat(int nameHash, float value);
  float GetFloat(const std::string& name) const;
  float GetFloat(int nameHash) const;
  void SetInteger(const std::string& name, int value);
  void SetInteger(int nameHash, int value);
  int GetInteger(const std::string& name) const;
  int GetInteger(int nameHash) const;

  int layerCount() const;
  // -1 when no layer has that name.
  int GetLayerIndex(const std::string& layerName) const;
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);

  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  // Empty when the layer does not exist or has no state.
  const std::string& GetCurrentStateName(int layer) const;

  // Binds the curves again, keeping states and parameters: after objects were added or renamed
  // below the animator, or a clip of its controller was changed.
  void Rebind();
  // One evaluation, as the animation phase runs it: advances by `deltaTime` seconds (already
  // scaled), follows transitions, writes the pose.
  void Evaluate(float deltaTime);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeInfo<Animator>& t);

 private:
  struct Runtime;
  friend class AnimatorSystem;

  // Binds when the controller differs from the one bound last.
  Runtime& Bound() const;
  void Bind(bool resetStates) const;
  int ParameterIndex(int nameHash, AnimatorParameterType type, const char* op,
                     const std::string* name) const;
  void PlayHash(int stateNameHash, int layer, float normalizedTime, const std::string* name);
  void StepLayer(int layer, float deltaTime);
  void FireEvents();

  std::unique_ptr<Runtime> rt_;
  int systemIndex_ = -1;
};
