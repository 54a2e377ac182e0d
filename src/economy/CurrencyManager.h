#pragma once
// The one place where gameplay changes balances: adds and deducts coins of a skin and gems,
// plays the sound, changes the stored balance at once and lets the on-screen counter count
// from the old value to the new one in small steps (repeating delayed calls).

#include <functional>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

template <typename T>
class TypeInfo;

class CurrencyManager : public Behaviour {
 public:
  using CurrencyCallBack = std::function<void()>;

  static inline Ref<CurrencyManager> Instance;

  int coins_cur = 0;
  int coins_end = 0;
  int coins_change = 1;
  int gems_cur = 0;
  int gems_end = 0;
  int gems_change = 1;
  float updateHUD = 0.05f;
  CurrencyCallBack currencyCallBack;

  void Awake() override;

  void AddCoins(int count, int id, int type, bool playSnd = true);
  void DeductCoins(int count, int id, int type);
  void AddGems(int count);
  void DeductGems(int count);
  void TryDeductGems(int value, CurrencyCallBack success);
  void NotEnoughSuccess();

  void AddCoinsHUD();
  void DeductCoinsHUD();
  void AddGemsHUD();
  void DeductGemsHUD();

  // Counter step for a change of `count`: count × updateHUD without the fraction, at least 1.
  int StepFor(int count) const;

  static void Reflect(TypeInfo<CurrencyManager>& t);

 private:
  // The stored count of skin [type, id], or null (with a warning) outside the stored grid.
  int* Coins(int type, int id);
};
