#include "platform/ui/CanvasGroup.h"

#include "platform/scene/GameObject.h"

PT_REGISTER_COMPONENT(CanvasGroup, Behaviour);

void CanvasGroup::Reflect(TypeInfo<CanvasGroup>& t) {
  t.Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

CanvasGroupState CanvasGroup::Apply(const CanvasGroupState& outer) const {
  if (ignoreParentGroups) return {alpha, interactable, blocksRaycasts};
  return {outer.alpha * alpha, outer.interactable && interactable,
          outer.blocksRaycasts && blocksRaycasts};
}

CanvasGroupState CanvasGroup::StateOf(const GameObject& obj) {
  CanvasGroupState state;
  for (const Transform* t = obj.transform(); t != nullptr; t = t->parent()) {
    bool stop = false;
    for (const auto& c : t->gameObject()->components()) {
      const auto* group = dynamic_cast<const CanvasGroup*>(c.get());
      if (group == nullptr || !group->enabled) continue;
      state.alpha *= group->alpha;
      state.interactable = state.interactable && group->interactable;
      state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
      stop = stop || group->ignoreParentGroups;
    }
    if (stop) break;
  }
  return state;
}
