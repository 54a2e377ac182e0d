#pragma once
// The "more currency" window that opens when the player cannot afford something: it says how
// much is missing and offers the shop's three gem packs (or coin packs) at the store's prices.

#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class Button;
class GameObject;
class Text;
template <typename T>
class TypeInfo;

class ShopMoreCurrency : public Behaviour {
 public:
  static inline Ref<ShopMoreCurrency> Instance;

  Ref<Text> text_header;
  std::vector<Ref<Button>> but_coins;
  std::vector<Ref<Button>> but_gems;
  std::vector<std::vector<Ref<Text>>> text_coins;
  std::vector<std::vector<Ref<Text>>> text_gems;
  Ref<GameObject> obj_more_coins;
  Ref<GameObject> obj_more_gems;
  bool isActive = false;
  // The last shortfall asked for, and how often the window opened.
  int missing_gems = 0;
  int shown = 0;

  void Awake() override;
  void ShowMoreGems(int missing);
  void ShowMoreCoins(int missing);
  void CloseMoreCurrency();
  void HideMoreCurrency();
  void PurchaseCoinsPack(int id);
  void PurchaseGemsPack(int id);
  void RefreshMoreCurrency(bool result);

  // The header: the term's text, then " <color=red>-", the missing amount and the icon.
  static std::string HeaderText(const char* term, int missing, int sprite);

  static void Reflect(TypeInfo<ShopMoreCurrency>& t);

 private:
  void Open(bool gems, int missing);
};
