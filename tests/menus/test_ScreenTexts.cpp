// Every worded label on every screen fits its rectangle in every language the table holds: a
// longer word in German or Russian, or a CJK line without spaces, must wrap or shrink inside
// the label, never spill over its neighbours or lose a line, and never shrink below the
// smallest size a phone reads.

#include <string>
#include <vector>

#include "core/UIAnimation.h"
#include "core/UIManager.h"
#include "economy/GameResults.h"
#include "menus/RestorePurchasesLogic.h"
#include "platform/locale/Localization.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITestTools.h"
#include "support/GameFixture.h"

namespace {

class ScreenTexts : public GameFixture {
 protected:
  ScreenTexts() { Localization::Initialize(); }
  ~ScreenTexts() override { Localization::SetLanguage("en"); }

  // Words `label` with `term` in every language and checks that it fits each time.
  static void ExpectFitsWorded(Text* label, const std::string& term) {
    ASSERT_NE(label, nullptr) << term;
    for (const std::string& lang : Localization::languages()) {
      label->text = Localization::Get(term, lang);
      std::string why;
      EXPECT_TRUE(UITestTools::TextFits(*label, &why)) << lang << " (term " << term << "): " << why;
    }
  }
};

TEST_F(ScreenTexts, EveryLabelFitsInEveryLanguage) {
  Boot();
  ASSERT_EQ(UIManager::uiAnim.size(), static_cast<size_t>(UIManager::kScreenCount));
  ASSERT_EQ(Localization::languages().size(), 12u);
  int checked = 0;
  for (const std::string& lang : Localization::languages()) {
    ASSERT_TRUE(Localization::SetLanguage(lang)) << lang;
    Step();
    for (const Ref<UIAnimation>& screen : UIManager::uiAnim) {
      ASSERT_TRUE(screen);
      // Hidden panels too: a label is worded again only when it is enabled, so word it here.
      for (LocalizedText* label : screen->GetComponentsInChildren<LocalizedText>(true))
        label->Refresh();
      // The labels the game fills itself (amounts, prices, names) are checked as they stand.
      for (Text* text : screen->GetComponentsInChildren<Text>(true)) {
        const LocalizedText* label = text->GetComponent<LocalizedText>();
        std::string why;
        EXPECT_TRUE(UITestTools::TextFits(*text, &why))
            << screen->gameObject()->name << " in " << lang << " (term "
            << (label != nullptr ? label->term : "none") << "): " << why;
        checked += 1;
      }
    }
  }
  // Every screen with words was looked at, not an empty scene.
  EXPECT_GT(checked, 12 * 50);
}

// The labels the game words again as it goes: the results' title by outcome and its skip button,
// the restore notice.
TEST_F(ScreenTexts, RewordedLabelsFitInEveryLanguage) {
  Boot();
  ASSERT_TRUE(GameResults::Instance && RestorePurchasesLogic::Instance);
  struct Case {
    Text* label;
    std::vector<std::string> terms;
  };
  const Case cases[] = {
      {GameResults::Instance->text_result.get(),
       {"res_done0", "res_done1", "res_done2", "res_done3", "res_done4", "res_done5", "res_done6",
        "res_done7", "res_no_coins", "res_thing_loosed"}},
      {GameResults::Instance->text_offer_skip.get(), {"Continue", "reward_skip_no"}},
      {RestorePurchasesLogic::Instance->text_restore_info.get(), {"restore_auto", "restore_fail"}},
  };
  for (const Case& c : cases) {
    for (const std::string& term : c.terms)
      ExpectFitsWorded(c.label, term);
  }
}

// A list's options are shown in its caption and in each item of the opened list.
TEST_F(ScreenTexts, ListOptionsFitTheirCaptionAndItems) {
  Boot();
  int lists = 0;
  for (const Ref<UIAnimation>& screen : UIManager::uiAnim) {
    for (Dropdown* list : screen->GetComponentsInChildren<Dropdown>(true)) {
      ++lists;
      for (Text* label : {list->captionText.get(), list->itemText.get()}) {
        ASSERT_NE(label, nullptr) << list->gameObject()->name;
        for (const std::string& option : list->options) {
          label->text = option;
          std::string why;
          EXPECT_TRUE(UITestTools::TextFits(*label, &why)) << why;
        }
      }
    }
  }
  EXPECT_GT(lists, 0);
}

}  // namespace
