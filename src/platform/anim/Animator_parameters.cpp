// Parameters: the triggers, bools, floats and ints that transitions test, by name or hash.

#include <string>
#include <string_view>

#include "platform/anim/Animator.h"
#include "platform/anim/Animator_internal.h"
#include "platform/base/Debug.h"

using PT = AnimatorParameterType;

// Turns a parameter hash into its index in the bound controller. No controller, an unknown hash
// and a wrong type all end in one warning and -1, which setters treat as nothing to do and getters
// as false or zero. The op text is more than a label: it also decides whether a trigger may be
// read. A null name makes the warning print the hash instead.
int Animator::ParameterIndex(int nameHash, AnimatorParameterType type, const char* op,
                             const std::string* name) const {
  const Runtime& rt = Bound();
  const AnimatorController* c = rt.bound.get();
  const int index = c != nullptr ? c->FindParameter(nameHash) : -1;
  if (index >= 0) {
    // The type must match exactly, with one exception: GetBool on a trigger gets its index, while
    // SetBool on the same trigger is refused. An int parameter is likewise refused to SetFloat,
    // with no conversion.
    const AnimatorParameterType actual = c->parameters[index].type;
    // A trigger reads as a bool (whether it is set).
    const bool readsTrigger = actual == AnimatorParameterType::Trigger &&
                              type == AnimatorParameterType::Bool &&
                              std::string_view(op) == "GetBool";
    if (actual == type || readsTrigger) return index;
  }
  Debug::LogWarning("Animator on \"", field_detail::PathOf(gameObject()), "\": ", op, " ",
                    name != nullptr ? "\"" + *name + "\"" : std::to_string(nameHash), ": ",
                    index < 0 ? "no such parameter" : "the parameter is of another type");
  return -1;
}

// Latches the trigger. It stays set until ResetTrigger or until a transition that tests it fires
// in StepLayer, so setting it twice before then counts once.
void Animator::SetTrigger(const std::string& name) {
  if (const int i = ParameterIndex(StringToHash(name), PT::Trigger, "SetTrigger", &name); i >= 0)
    rt_->params[i].b = true;
}
void Animator::SetTrigger(int hash) {
  if (const int i = ParameterIndex(hash, PT::Trigger, "SetTrigger", nullptr); i >= 0)
    rt_->params[i].b = true;
}
// Withdraws a trigger that no transition has used yet; on one already clear it changes nothing.
void Animator::ResetTrigger(const std::string& name) {
  if (const int i = ParameterIndex(StringToHash(name), PT::Trigger, "ResetTrigger", &name); i >= 0)
    rt_->params[i].b = false;
}
void Animator::ResetTrigger(int hash) {
  if (const int i = ParameterIndex(hash, PT::Trigger, "ResetTrigger", nullptr); i >= 0)
    rt_->params[i].b = false;
}
void Animator::SetBool(const std::string& name, bool value) {
  if (const int i = ParameterIndex(StringToHash(name), PT::Bool, "SetBool", &name); i >= 0)
    rt_->params[i].b = value;
}
void Animator::SetBool(int hash, bool value) {
  if (const int i = ParameterIndex(hash, PT::Bool, "SetBool", nullptr); i >= 0)
    rt_->params[i].b = value;
}
bool Animator::GetBool(const std::string& name) const {
  // The literal "GetBool" is compared inside ParameterIndex, so changing it here would make
  // triggers unreadable.
  const int i = ParameterIndex(StringToHash(name), PT::Bool, "GetBool", &name);
  // The index test comes first, so -1 never reaches params.
  return i >= 0 && rt_->params[i].b;
}
bool Animator::GetBool(int hash) const {
  const int i = ParameterIndex(hash, PT::Bool, "GetBool", nullptr);
  return i >= 0 && rt_->params[i].b;
}
void Animator::SetFloat(const std::string& name, float value) {
  if (const int i = ParameterIndex(StringToHash(name), PT::Float, "SetFloat", &name); i >= 0)
    rt_->params[i].f = value;
}
void Animator::SetFloat(int hash, float value) {
  if (const int i = ParameterIndex(hash, PT::Float, "SetFloat", nullptr); i >= 0)
    rt_->params[i].f = value;
}
float Animator::GetFloat(const std::string& name) const {
  const int i = ParameterIndex(StringToHash(name), PT::Float, "GetFloat", &name);
  // A failed lookup reads as 0, which a caller can tell from a stored 0 only by the warning.
  return i >= 0 ? rt_->params[i].f : 0.0f;
}
float Animator::GetFloat(int hash) const {
  const int i = ParameterIndex(hash, PT::Float, "GetFloat", nullptr);
  return i >= 0 ? rt_->params[i].f : 0.0f;
}
// Ints are kept in the field i, apart from the f of floats, and ConditionHolds picks the field by
// the parameter's type.
void Animator::SetInteger(const std::string& name, int value) {
  if (const int i = ParameterIndex(StringToHash(name), PT::Int, "SetInteger", &name); i >= 0)
    rt_->params[i].i = value;
}
void Animator::SetInteger(int hash, int value) {
  if (const int i = ParameterIndex(hash, PT::Int, "SetInteger", nullptr); i >= 0)
    rt_->params[i].i = value;
}
int Animator::GetInteger(const std::string& name) const {
  const int i = ParameterIndex(StringToHash(name), PT::Int, "GetInteger", &name);
  return i >= 0 ? rt_->params[i].i : 0;
}
int Animator::GetInteger(int hash) const {
  const int i = ParameterIndex(hash, PT::Int, "GetInteger", nullptr);
  return i >= 0 ? rt_->params[i].i : 0;
}
