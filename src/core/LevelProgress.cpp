/*
 * Finds its Text among the children, inactive ones included, and keeps it in a static Ref, so
 * Refresh needs no instance; without label or session Refresh changes nothing.
 */
#include "core/LevelProgress.h"

#include <string>

#include "core/SessionData.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"

void LevelProgress::Awake() {
  text_progress = GetComponentInChildren<Text>(true);
}

void LevelProgress::Refresh() {
  const SessionData* s = SessionData::data.get();
  Text* label = text_progress.get();
  if (s == nullptr || label == nullptr) return;
  label->text = std::to_string(int(s->ThingsDone)) + "/" + std::to_string(int(s->ThingsTotal));
}

PT_REGISTER_COMPONENT(LevelProgress, Behaviour);
