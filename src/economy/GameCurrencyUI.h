#pragma once
// The currency overlay: the coins of the skin in use and the gems, each a label that bounces
// ("show3") whenever it changes.

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class Animator;
class Text;
template <typename T>
class TypeInfo;

class GameCurrencyUI : public Behaviour {
 public:
  static inline Ref<GameCurrencyUI> Instance;

  Ref<Animator> anim_coins;
  Ref<Animator> anim_gems;
  Ref<Text> text_coins;
  Ref<Text> text_gems;

  void Awake() override;
  void ShowCurrency();
  void HideCurrency();
  void UpdateCoins();
  void UpdateCoins(int value);
  void UpdateGems();
  void UpdateGems(int value);

  static void Reflect(TypeInfo<GameCurrencyUI>& t);
};
