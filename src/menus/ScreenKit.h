#pragma once
// What every screen does to the parts the scene set on it: texts, terms, buttons, objects,
// animator states and the interface sounds. Each helper passes over a part the scene left
// unset, so a screen missing a label or a button still works.

#include <string>

#include "sound/InterfaceSound.h"

template <typename T>
class Ref;
class Animator;
class Button;
class GameObject;
class LocalizedText;
class Text;

void SetText(const Ref<Text>& label, std::string value);
// A label with a localiser of its own is given the term and keeps following language changes;
// any other label gets the term's text now. Returns that localiser, or null.
LocalizedText* SetTerm(const Ref<Text>& label, const std::string& term);
void SetInteractable(const Ref<Button>& button, bool value);
// The same, and the button's look follows on `look` ("Normal" or "Disabled", from the start).
// A button already in that state is left alone, so its look is not replayed.
void SetInteractable(const Ref<Button>& button, bool value, const Ref<Animator>& look);
void SetActive(const Ref<GameObject>& obj, bool value);
// `state` from its start; layer -1 is whichever layer holds it.
void PlayFromStart(const Ref<Animator>& anim, const char* state, int layer = -1);
// The sound and its light haptic pulse, when the scene has an AudioManager.
void PlayInterface(InterfaceSound sound);
