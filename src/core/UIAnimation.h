#pragma once
// One screen of the user interface: plays its show or hide animation and, once the animation
// has had time to run, switches off its animator (after a show) or everything that costs
// frame time (after a hide: animators, texts, scroll views, masks).

#include <string>
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class Animator;
class Text;
class ScrollRect;
class RectMask2D;
class Mask;
class CanvasGroup;
template <typename T>
class TypeInfo;

class UIAnimation : public Behaviour {
 public:
  Ref<Animator> anim;
  // The screen's own group: a hiding or hidden screen takes no taps.
  Ref<CanvasGroup> group;
  std::vector<Ref<Animator>> childAnims;
  std::vector<Ref<Text>> childTexts;
  std::vector<Ref<ScrollRect>> childScrolls;
  Ref<RectMask2D> rectMask;
  std::vector<Ref<Mask>> masks;
  float disableAnimTime = 1.5f;

  void InitUIAnimation();
  void ShowUI(bool prewarmed = false);
  void HideUI(bool prewarmed = false);
  void ShowUI_left();
  void ShowUI_right();
  void HideUI_left();
  void HideUI_right();
  void DisableAnims();
  void DisableAnim();

  static void Reflect(TypeInfo<UIAnimation>& t);

 private:
  void Show(const char* state, float normalizedTime);
  void Hide(const char* state, float normalizedTime);
  void SetComponents(bool on);
  void TakeTaps(bool on);
  void ShowDefault() { ShowUI(); }
  void HideDefault() { HideUI(); }
};
