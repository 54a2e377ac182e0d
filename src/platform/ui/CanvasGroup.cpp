/*
 * Combines the alpha and input switches of nested groups in two ways: Apply works downwards, one
 * group at a time, while StateOf climbs from an object to the root. A shared list of enabled
 * groups lets AnyIgnoresParents answer without searching the scene.
 */
#include "platform/ui/CanvasGroup.h"

#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

PT_REGISTER_COMPONENT(CanvasGroup, Behaviour);

namespace {

std::vector<Ref<CanvasGroup>>& EnabledGroups() {
  static std::vector<Ref<CanvasGroup>> groups;
  return groups;
}

}  // namespace

void CanvasGroup::OnEnable() {
  EnabledGroups().push_back(this);
}

void CanvasGroup::OnDisable() {
  std::vector<Ref<CanvasGroup>>& groups = EnabledGroups();
  // Dead references go out together with this group.
  std::erase_if(groups, [this](const Ref<CanvasGroup>& g) { return g.get() == this || !g; });
}

bool CanvasGroup::AnyIgnoresParents() {
  for (const Ref<CanvasGroup>& ref : EnabledGroups()) {
    const CanvasGroup* group = ref.get();
    if (group != nullptr && group->enabled && group->ignoreParentGroups) return true;
  }
  return false;
}

void CanvasGroup::Reflect(TypeInfo<CanvasGroup>& t) {
  t.Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

// An outer alpha of 0.5 and an own alpha of 0.5 give 0.25; with `ignoreParentGroups` the result is
// 0.5.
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
      const auto* group = TypeRegistry::As<const CanvasGroup>(*c);
      if (group == nullptr || !group->enabled) continue;
      state.alpha *= group->alpha;
      state.interactable = state.interactable && group->interactable;
      state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
      // The climb ends only after the whole object is read, so other groups beside the ignoring
      // one still count.
      stop = stop || group->ignoreParentGroups;
    }
    if (stop) break;
  }
  return state;
}
