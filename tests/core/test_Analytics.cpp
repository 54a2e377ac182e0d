// Level events as the analytics record receives them.

#include <fstream>

#include <nlohmann/json.hpp>

#include "analytics/ServiceManager.h"
#include "core/IngameLogic.h"
#include "save/DataProgress.h"
#include "save/DataUser.h"
#include "support/GameFixture.h"

namespace {

// Sends level events through ServiceManager and reads them back from the record file, which holds
// one JSON object per line in the order written. Events parses the whole file again on each call,
// and LastCustom keeps the latest custom event from it. Progress is set directly in the save data,
// so the expected names can be worked out by hand.
class Analytics : public GameFixture {
 protected:
  void SetUp() override { Boot(); }
  // Names of the custom events recorded so far, in order.
  std::vector<nlohmann::json> Events() {
    std::vector<nlohmann::json> out;
    std::ifstream in(saves / "analytics.jsonl");
    for (std::string line; std::getline(in, line);)
      out.push_back(nlohmann::json::parse(line));
    return out;
  }
  const nlohmann::json* LastCustom() {
    // Static, because the list from Events is gone when the function returns. Each call writes to
    // the same object, so a pointer from an earlier call shows the newer event.
    static nlohmann::json last;
    for (const auto& e : Events()) {
      if (e.value("event", "") == "TrackCustomEvent") last = e;
    }
    return last.is_null() ? nullptr : &last;
  }
};

TEST_F(Analytics, ProgressEventsNameRoomThingAndLevel) {
  DataUser::data->cur_room = 3;
  DataUser::data->things_done[3] = 17;
  DataProgress::data->lvl_finish = 41;
  ServiceManager::Instance->GameStart();
  const nlohmann::json* e = LastCustom();
  ASSERT_NE(e, nullptr);
  // Room 3 is padded to two digits and the 17 things done to five, giving Room03 and Thing00017.
  EXPECT_EQ(e->dump().find("Progress:Room03:Start:Thing00017") != std::string::npos, true)
      << e->dump();
  EXPECT_NE(e->dump().find("\"level_number\":41"), std::string::npos) << e->dump();
  EXPECT_NE(e->dump().find("Progress"), std::string::npos);

  ServiceManager::Instance->GameCancel();
  EXPECT_NE(LastCustom()->dump().find("Progress:Room03:Cancel:Thing00017"), std::string::npos);

  // The result must be set before GameFinish, which reports not_all as Fail.
  IngameLogic::Instance->gameResult = IngameLogic::FinishResult::not_all;
  ServiceManager::Instance->GameFinish();
  EXPECT_NE(LastCustom()->dump().find("Progress:Room03:Fail:Thing00017"), std::string::npos);
}

TEST(AnalyticsFormat, PaddingKeepsLongNumbersWhole) {
  // The width is a minimum: 3 becomes 03, while 100 keeps its three digits.
  EXPECT_EQ(ServiceManager::Padded(12, 2), "12");
  EXPECT_EQ(ServiceManager::Padded(100, 2), "100");
  EXPECT_EQ(ServiceManager::Padded(1234, 5), "01234");
  EXPECT_EQ(ServiceManager::Padded(3, 2), "03");
}

}  // namespace
