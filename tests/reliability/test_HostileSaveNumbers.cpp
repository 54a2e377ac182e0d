// Saved numbers that a damaged or edited file can hold: each one that picks a room, a thing, a
// skin, a bonus level or a setting falls back with a warning naming its key, counts stay in
// their range, and the game still reaches the menu and plays a level.

#include <functional>
#include <string>
#include <vector>

#include "core/Counts.h"
#include "economy/CurrencyManager.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/SaveFile.h"
#include "save/DataCurrency.h"
#include "save/DataManager.h"
#include "save/DataProgress.h"
#include "save/DataUser.h"
#include "support/GameFixture.h"

namespace {

SaveSettings FileOf(const char* name) {
  return DataManager::GetSettings(SaveLocation::File, name);
}

std::vector<int> PerRoom(int first) {
  std::vector<int> values(32, 0);
  values[0] = first;
  return values;
}

struct Hostile {
  const char* key;
  std::function<void()> write;
};

const Hostile kHostile[] = {
    {"cur_room", [] { SaveFile::Save("cur_room", 5, FileOf("dataUser.es3")); }},
    {"cur_room", [] { SaveFile::Save("cur_room", 31, FileOf("dataUser.es3")); }},
    {"cur_room", [] { SaveFile::Save("cur_room", -1, FileOf("dataUser.es3")); }},
    {"cur_room", [] { SaveFile::Save("cur_room", 1'000'000'000, FileOf("dataUser.es3")); }},
    {"things_done", [] { SaveFile::Save("things_done", PerRoom(-1), FileOf("dataUser.es3")); }},
    {"things_done", [] { SaveFile::Save("things_done", PerRoom(99), FileOf("dataUser.es3")); }},
    {"random_thing",
     [] {
       SaveFile::Save("things_done", PerRoom(12), FileOf("dataUser.es3"));
       SaveFile::Save("random_thing", PerRoom(40), FileOf("dataUser.es3"));
     }},
    {"coin_type", [] { SaveFile::Save("coin_type", 7, FileOf("dataUser.es3")); }},
    {"coin_id", [] { SaveFile::Save("coin_id", 99, FileOf("dataUser.es3")); }},
    // Inside the balance grid, but type 0 has 16 skins.
    {"coin_id", [] { SaveFile::Save("coin_id", 20, FileOf("dataUser.es3")); }},
    {"lvl_bonus_id",
     [] {
       SaveFile::Save("lvl_success", 4, FileOf("dataProgress.es3"));
       SaveFile::Save("lvl_bonus_id", 9, FileOf("dataProgress.es3"));
     }},
    {"quality", [] { SaveFile::Save("quality", 9, FileOf("dataSettings.es3")); }},
    {"sensitivity", [] { SaveFile::Save("sensitivity", -40.0f, FileOf("dataSettings.es3")); }},
    {"lang", [] { SaveFile::Save("lang", std::string("xx"), FileOf("dataSettings.es3")); }},
    {"gems", [] { SaveFile::Save("gems", -5, FileOf("dataCurrency.es3")); }},
    {"lvl_finish", [] { SaveFile::Save("lvl_finish", 2147483647, FileOf("dataProgress.es3")); }},
};

class HostileSaveNumbers : public GameFixture {
 protected:
  HostileSaveNumbers() { AllowProblems(); }
};

TEST_F(HostileSaveNumbers, EachFallsBackNamingItsKeyAndTheGameReachesTheMenuAndPlays) {
  for (const Hostile& hostile : kHostile) {
    SCOPED_TRACE(hostile.key);
    TempDir where;
    DataDirectory::Set(where.str());
    PlayerPrefs::Reload();
    hostile.write();
    log.Clear();
    Boot();
    const int started = DataProgress::data->lvl_start;
    StartLevel();
    Step(30);
    EXPECT_EQ(DataProgress::data->lvl_start, started + 1) << log.Problems();
    EXPECT_FALSE(log.Contains(LogLevel::Error, "no level could be loaded")) << log.Problems();
    // Things per room are known once the room has loaded, so some are checked as play begins.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, std::string("\"") + hostile.key + "\""))
        << log.Problems();
  }
}

TEST_F(HostileSaveNumbers, BalancesAndCountsSaturateInsteadOfWrapping) {
  Boot();
  CurrencyManager& money = *CurrencyManager::Instance;
  DataCurrency::data->gems = kMaxCount - 5;
  money.AddGems(10);
  EXPECT_EQ(DataCurrency::data->gems, kMaxCount);
  money.AddGems(2147483647);
  EXPECT_EQ(DataCurrency::data->gems, kMaxCount);

  DataCurrency::data->coins.At(0, 0) = kMaxCount - 1;
  money.AddCoins(2147483647, 0, 0, false);
  EXPECT_EQ(DataCurrency::data->coins.At(0, 0), kMaxCount);
  money.DeductCoins(2147483647, 0, 0);
  money.DeductCoins(2147483647, 0, 0);
  EXPECT_EQ(DataCurrency::data->coins.At(0, 0), -kMaxCount);
  Step(60);
}

}  // namespace
