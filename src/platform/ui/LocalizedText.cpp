/*
 * Enabled labels sit in one static list, which each joins in OnEnable and leaves in OnDisable. The
 * first to be enabled hooks RefreshAll to the language change if no handler is set, and RefreshAll
 * then walks the list.
 */
#include "platform/ui/LocalizedText.h"

#include <algorithm>
#include <vector>

#include "platform/locale/Localization.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"

namespace {

std::vector<LocalizedText*>& Live() {
  static std::vector<LocalizedText*> live;
  return live;
}

}  // namespace

void LocalizedText::OnEnable() {
  if (!Localization::languageChanged) Localization::languageChanged = &LocalizedText::RefreshAll;
  Live().push_back(this);
  Refresh();
}

void LocalizedText::OnDisable() {
  auto& live = Live();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void LocalizedText::SetTerm(const std::string& newTerm) {
  term = newTerm;
  Refresh();
}

void LocalizedText::Refresh() {
  // An empty term leaves whatever the Text already shows.
  if (term.empty()) return;
  if (Text* text = GetComponent<Text>()) text->text = Localization::Get(term);
}

void LocalizedText::RefreshAll() {
  // Refreshing must not enable or disable a label, as that would invalidate this iteration.
  for (LocalizedText* label : Live())
    label->Refresh();
}

void LocalizedText::Reflect(TypeInfo<LocalizedText>& t) {
  t.Field("term", &LocalizedText::term);
}

PT_REGISTER_COMPONENT(LocalizedText, Behaviour);
