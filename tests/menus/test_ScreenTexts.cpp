// Every worded label on every screen fits its rectangle in every language the table holds: a
// longer word in German or Russian, or a CJK line without spaces, must shrink or wrap inside
// the label, never spill over its neighbours or lose a line.

#include <string>

#include "core/UIAnimation.h"
#include "core/UIManager.h"
#include "platform/locale/Localization.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITestTools.h"
#include "support/GameFixture.h"

namespace {

class ScreenTexts : public GameFixture {
 protected:
  ScreenTexts() { Localization::Initialize(); }
  ~ScreenTexts() override { Localization::SetLanguage("en"); }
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
      for (LocalizedText* label : screen->GetComponentsInChildren<LocalizedText>(true)) {
        label->Refresh();
        const Text* text = label->GetComponent<Text>();
        if (text == nullptr) continue;
        std::string why;
        EXPECT_TRUE(UITestTools::TextFits(*text, &why))
            << screen->gameObject()->name << " in " << lang << " (term " << label->term
            << "): " << why;
        checked += 1;
      }
    }
  }
  // Every screen with words was looked at, not an empty scene.
  EXPECT_GT(checked, 12 * 50);
}

}  // namespace
