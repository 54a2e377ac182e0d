/*
 * Drives one screen through its own Animator and CanvasGroup and the components cached from its
 * children. InitUIAnimation has to run first, since the other methods work on what it collected.
 * The show variants meet in Show and the hide variants in Hide; both cancel the pending
 * switch-off, start a clip, set whether taps are taken and schedule a new switch-off after
 * disableAnimTime.
 */
#include "core/UIAnimation.h"

#include "platform/anim/Animator.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace {

template <typename T>
std::vector<Ref<T>> RefsOf(const std::vector<T*>& found) {
  // The range constructor turns each raw pointer into a Ref, so later loops can test whether the
  // component still exists.
  return std::vector<Ref<T>>(found.begin(), found.end());
}

}  // namespace

void UIAnimation::InitUIAnimation() {
  anim = GetComponent<Animator>();
  group = GetComponent<CanvasGroup>();
  childAnims = RefsOf(GetComponentsInChildren<Animator>(true));
  childTexts = RefsOf(GetComponentsInChildren<Text>(true));
  childScrolls = RefsOf(GetComponentsInChildren<ScrollRect>(true));
  rectMask = GetComponentInChildren<RectMask2D>(true);
  masks = RefsOf(GetComponentsInChildren<Mask>(true));
}

void UIAnimation::ShowUI(bool prewarmed) {
  // Prewarmed starts the clip at 1.0, its end, so the screen appears without animating.
  Show("show", prewarmed ? 1.0f : 0.0f);
}
void UIAnimation::HideUI(bool prewarmed) {
  Hide("hide", prewarmed ? 1.0f : 0.0f);
}
void UIAnimation::ShowUI_left() {
  Show("show_l", 0.0f);
}
void UIAnimation::ShowUI_right() {
  Show("show_r", 0.0f);
}
void UIAnimation::HideUI_left() {
  Hide("hide_l", 0.0f);
}
void UIAnimation::HideUI_right() {
  Hide("hide_r", 0.0f);
}

// The show and hide clips switch the group at their first key too; doing it here as well means
// a hidden screen lets a tap through in the very frame it starts to hide.
void UIAnimation::TakeTaps(bool on) {
  if (CanvasGroup* g = group.get()) {
    g->blocksRaycasts = on;
    g->interactable = on;
  }
}

void UIAnimation::Show(const char* state, float normalizedTime) {
  // A hide still waiting to switch things off must not undo this show.
  CancelInvoke();
  if (Animator* a = anim.get()) {
    // The last switch-off left the animator disabled, and it has to be on to play the clip.
    a->enabled = true;
    a->Play(state, -1, normalizedTime);
  }
  // An earlier hide may have switched off texts, scroll views and masks, which the show clip needs
  // visible.
  SetComponents(true);
  TakeTaps(true);
  Invoke("DisableAnim", disableAnimTime);
}

void UIAnimation::Hide(const char* state, float normalizedTime) {
  CancelInvoke();
  if (Animator* a = anim.get()) {
    a->enabled = true;
    a->Play(state, -1, normalizedTime);
  }
  // Child animators run along with the hide clip; texts, scroll views and masks are left as they
  // are until DisableAnims turns everything off.
  for (const Ref<Animator>& a : childAnims) {
    if (a) a->enabled = true;
  }
  TakeTaps(false);
  Invoke("DisableAnims", disableAnimTime);
}

void UIAnimation::SetComponents(bool on) {
  for (const Ref<Animator>& a : childAnims) {
    if (a) a->enabled = on;
  }
  for (const Ref<Text>& t : childTexts) {
    if (t) t->enabled = on;
  }
  for (const Ref<ScrollRect>& s : childScrolls) {
    if (s) s->enabled = on;
  }
  for (const Ref<Mask>& m : masks) {
    if (m) m->enabled = on;
  }
  if (rectMask) rectMask->enabled = on;
}

void UIAnimation::DisableAnims() {
  SetComponents(false);
  if (anim) anim->enabled = false;
}

// After a show only the screen's own animator stops; the child animators keep running.
void UIAnimation::DisableAnim() {
  if (anim) anim->enabled = false;
}

void UIAnimation::Reflect(TypeInfo<UIAnimation>& t) {
  // ShowUI and HideUI are bound to wrappers without parameters, because a member function pointer
  // carries no default arguments. DisableAnims and DisableAnim are listed because Invoke asks for
  // them by name.
  t.Field("disableAnimTime", &UIAnimation::disableAnimTime)
      .Method("ShowUI", &UIAnimation::ShowDefault)
      .Method("HideUI", &UIAnimation::HideDefault)
      .Method("ShowUI_left", &UIAnimation::ShowUI_left)
      .Method("ShowUI_right", &UIAnimation::ShowUI_right)
      .Method("HideUI_left", &UIAnimation::HideUI_left)
      .Method("HideUI_right", &UIAnimation::HideUI_right)
      .Method("DisableAnims", &UIAnimation::DisableAnims)
      .Method("DisableAnim", &UIAnimation::DisableAnim);
}

PT_REGISTER_COMPONENT(UIAnimation, Behaviour);
