/*
 * Thin wrappers that turn a reference into a pointer and act only when it is not null, which
 * spares the menus that test at each call.
 */
#include "menus/ScreenKit.h"

#include "platform/anim/Animator.h"
#include "platform/locale/Localization.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/Text.h"
#include "sound/AudioManager.h"

void SetText(const Ref<Text>& label, std::string value) {
  // The value arrives by copy and is moved in, so a temporary string is not copied again.
  if (Text* t = label.get()) t->text = std::move(value);
}

LocalizedText* SetTerm(const Ref<Text>& label, const std::string& term) {
  Text* t = label.get();
  if (t == nullptr) return nullptr;
  LocalizedText* loc = t->GetComponent<LocalizedText>();
  if (loc != nullptr) {
    loc->SetTerm(term);
  } else {
    // Looked up once in the current language; after a language change the caller has to set the
    // term again.
    t->text = Localization::Get(term);
  }
  return loc;
}

void SetInteractable(const Ref<Button>& button, bool value) {
  if (Button* b = button.get()) b->interactable = value;
}

void SetInteractable(const Ref<Button>& button, bool value, const Ref<Animator>& look) {
  Button* b = button.get();
  if (b == nullptr || b->interactable == value) return;
  b->interactable = value;
  // Names layer 0 outright, where the default of -1 would leave the layer to be found.
  PlayFromStart(look, value ? "Normal" : "Disabled", 0);
}

void SetActive(const Ref<GameObject>& obj, bool value) {
  if (GameObject* o = obj.get()) o->SetActive(value);
}

void PlayFromStart(const Ref<Animator>& anim, const char* state, int layer) {
  // The last argument is the start time, so a state that is already playing begins again.
  if (Animator* a = anim.get()) a->Play(state, layer, 0.0f);
}

void PlayInterface(InterfaceSound sound) {
  if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayInterface(sound);
}
