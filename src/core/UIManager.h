#pragma once
// The screen switcher: every screen is a UIAnimation under this object, numbered by `id` in
// hierarchy order. Screens are shown and hidden only through ShowUI and HideUI.

#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

class CanvasScaler;
class UIAnimation;

class UIManager : public Behaviour {
 public:
  enum class id {
    MenuMain = 0,
    GameHUD = 1,
    GameCurrencyUI = 2,
    SkinsManager = 3,
    IngameHUD = 4,
    Room = 5,
    SkinsUnlockd = 6,
    RoomUnlocked = 7,
    RewardGift = 8,
    RewardCountry = 9,
    GameResults = 10,
    Settings = 11,
    RestoreResult = 12,
    Loading = 13,
    Help = 14,
    ShopMenu = 15,
    ShopOffer = 16,
    ShopMoreCurrency = 17,
    Overlay = 18,
  };
  static constexpr int kScreenCount = 19;

  static inline std::vector<Ref<UIAnimation>> uiAnim;
  static inline std::vector<Ref<CanvasScaler>> uiScale;

  void Awake() override;

  static void ShowUI(id uiID, bool prewarmed = false);
  static void HideUI(id uiID, bool prewarmed = false);
  // Tablets match the reference height, phones the width.
  static void SetScreen(bool isTab);
};
