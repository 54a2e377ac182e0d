// Balances change at once; the counter ticks towards them.

#include "platform/audio/AudioRecorder.h"
#include "economy/CurrencyManager.h"
#include "economy/GameCurrencyUI.h"
#include "menus/ShopMoreCurrency.h"
#include "platform/ui/Text.h"
#include "save/DataCurrency.h"
#include "save/DataUser.h"
#include "support/GameFixture.h"

namespace {

// The fixture lets the label come to rest before a test, because CoinText() reads what the counter
// shows and not the balance. A count still running from start-up would mix into the values a test
// collects.
class Currency : public GameFixture {
 protected:
  void SetUp() override {
    Boot();
    Step(120);  // let start-up counters settle
  }
  CurrencyManager& money() { return *CurrencyManager::Instance; }
  std::string CoinText() { return GameCurrencyUI::Instance->text_coins->text; }
};

TEST_F(Currency, FortyCoinsCountByTwoThenShowTheStore) {
  DataCurrency::data->coins.At(0, 0) = 100;
  const int sounds = AudioRecorder::CountPlayed("Sounds/Currency/coins_add_");
  money().AddCoins(40, 0, 0);
  EXPECT_EQ(DataCurrency::data->coins.At(0, 0), 140);  // at once
  EXPECT_EQ(AudioRecorder::CountPlayed("Sounds/Currency/coins_add_"), sounds + 1);
  std::vector<std::string> shown;
  // Eighty frames of 0.0125 s make one second, and a text is kept only when it differs from the
  // last one. Forty coins in steps of two give twenty values, 102 up to 140.
  for (int i = 0; i < 80; ++i) {
    Step(1, 0.0125f);
    if (shown.empty() || shown.back() != CoinText()) shown.push_back(CoinText());
  }
  ASSERT_GE(shown.size(), 20u);
  EXPECT_EQ(shown.front(), "102<sprite=0>");
  EXPECT_EQ(shown[shown.size() - 2], "138<sprite=0>");
  EXPECT_EQ(shown.back(), "140<sprite=0>");
  EXPECT_FALSE(money().IsInvoking("AddCoinsHUD"));
}

TEST_F(Currency, OtherSkinsChangeTheStoreOnlyAndOneDropStepsByOne) {
  const std::string before = CoinText();
  // AddCoins takes the skin's id before its type, the reverse of coins.At, so (10, 3, 1) lands in
  // At(1, 3).
  money().AddCoins(10, 3, 1);
  Step(30);
  EXPECT_EQ(DataCurrency::data->coins.At(1, 3), 10);
  EXPECT_EQ(CoinText(), before);

  DataCurrency::data->coins.At(0, 0) = 1000;
  money().DeductCoins(1, 0, 0);
  EXPECT_EQ(money().coins_change, 1);
  Step();
  EXPECT_EQ(CoinText(), "999<sprite=0>");
  EXPECT_FALSE(money().IsInvoking("DeductCoinsHUD"));
  EXPECT_EQ(money().StepFor(400), 20);
}

TEST_F(Currency, TryDeductGemsPaysOrAsksForMore) {
  int paid = 0;
  DataCurrency::data->gems = 24;
  money().TryDeductGems(25, [&] { ++paid; });
  EXPECT_EQ(paid, 0);
  EXPECT_EQ(DataCurrency::data->gems, 24);
  EXPECT_EQ(ShopMoreCurrency::Instance->missing_gems, 1);

  DataCurrency::data->gems = 25;
  money().TryDeductGems(25, [&] { ++paid; });
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(DataCurrency::data->gems, 0);
  // Ninety frames are 1.5 s, enough for the 1.25 s that the count from 25 down to 0 takes.
  Step(90);  // 25 ticks of one gem at 0.05 s
  EXPECT_EQ(GameCurrencyUI::Instance->text_gems->text, "0<sprite=1>");
}

}  // namespace
