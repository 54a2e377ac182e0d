/*
 * Starts the game repeatedly over one data directory and compares the stores' fields in memory
 * with the keys in their files. The store objects are reached through static `data` pointers that
 * are set when the scene wakes, so a test calls Launch before it touches them and again to read
 * back what is on disk. Between launches a test either changes fields and calls SaveAllData, or
 * writes single keys straight into a file with SaveFile::Save. The launch counter under "backup"
 * shows how many times a file was loaded.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "core/SessionData.h"
#include "platform/assets/SceneManager.h"
#include "platform/locale/Localization.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "save/DataCurrency.h"
#include "save/DataGame.h"
#include "save/DataProgress.h"
#include "save/DataSettings.h"
#include "save/DataUser.h"
#include "support/SaveFixture.h"

namespace {

class DataStoresTest : public SaveFixture {};

TEST_F(DataStoresTest, FirstLaunchCountsInEveryFileAndStartsFromTheDefaults) {
  // The language default follows the localisation table, not a fixed code.
  ASSERT_TRUE(Localization::LoadFromText("term,en,fr\nplay,Play,Jouer\n", "test terms"));
  // The language has to be set before Launch, because the settings store picks its default while
  // the scene wakes.
  ASSERT_TRUE(Localization::SetLanguage("fr"));
  Launch();
  // Switching back before the checks shows that the stored default was fixed at launch: lang must
  // still read "fr" below although the current language is now "en".
  Localization::SetLanguage("en");

  ASSERT_TRUE(SessionData::data);
  EXPECT_TRUE(SessionData::data->first_launch);
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("first_launch"), 1);  // on disk, not only in memory
  // One message per store, so five for one launch.
  EXPECT_EQ(log.Count(LogLevel::Info, "First launch. Skip the backup"), 5u);

  // A hard stop, since the loop below indexes datas by the position in kStoreFiles.
  ASSERT_EQ(DataManager::datas.size(), kStoreFiles.size());
  for (size_t i = 0; i < kStoreFiles.size(); ++i) {
    SCOPED_TRACE(kStoreFiles[i]);
    ASSERT_TRUE(DataManager::datas[i]);
    EXPECT_EQ(DataManager::datas[i]->path(), kStoreFiles[i]);  // scene order
    // Counter gives -1 for a file it cannot read, so 1 proves both that the file was written and
    // that it was loaded once.
    EXPECT_EQ(Counter(FileOf(kStoreFiles[i])), 1);
    EXPECT_FALSE(SaveFile::FileExists(BackupOf(kStoreFiles[i])));
  }

  const DataUser& user = *DataUser::data;
  EXPECT_EQ(user.days_active, 0);
  EXPECT_EQ(user.days_prev, 0);
  EXPECT_FALSE(user.iap_double_reward);
  EXPECT_EQ(user.coin_id, 0);
  EXPECT_EQ(user.coin_type, 0);
  EXPECT_EQ(user.cur_room, 0);
  EXPECT_EQ(user.random_thing, std::vector<int>(32, -1));
  EXPECT_EQ(user.unlock_rooms, std::vector<int>(32, 0));
  EXPECT_EQ(user.things_done, std::vector<int>(32, 0));
  EXPECT_EQ(user.unlock_buttons, std::vector<int>(4, 0));
  BoolGrid skins(2, 32);
  // Of the 2 x 32 cells only the first starts unlocked; the whole grid is compared, so a second
  // unlocked cell or another size fails too.
  skins.At(0, 0) = 1;
  EXPECT_EQ(user.unlock_coins, skins);

  IntGrid coins(2, 32);
  coins.At(0, 0) = 500;
  EXPECT_EQ(DataCurrency::data->coins, coins);
  EXPECT_EQ(DataCurrency::data->gems, 0);

  EXPECT_EQ(DataGame::data->difficulty, 0);
  EXPECT_EQ(DataGame::data->reward_gift_show, 5);
  EXPECT_EQ(DataProgress::data->lvl_success, 0);
  EXPECT_EQ(DataProgress::data->lvl_bonus, 2);
  EXPECT_EQ(DataProgress::data->lvl_bonus_id, -2);

  const DataSettings& settings = *DataSettings::data;
  EXPECT_EQ(settings.quality, 0);
  EXPECT_FALSE(settings.haptic);
  EXPECT_FLOAT_EQ(settings.volume_sound, 1.0f);
  EXPECT_FLOAT_EQ(settings.volume_ambient, 0.75f);
  EXPECT_FLOAT_EQ(settings.sensitivity, 1.0f);
  EXPECT_EQ(settings.lang, "fr");
}

// The type a key is read back as, one value for each SaveFile::Load instantiation used in
// HoldsKey.
enum class Kind { Int, Long, Float, Bool, String, IntArray, IntGrid, BoolGrid };

// Turns a Kind known only at run time into the matching template call. True means the key is in
// the file and loads as that type; the value itself is not looked at.
bool HoldsKey(const SaveSettings& settings, const std::string& key, Kind kind) {
  switch (kind) {
    case Kind::Int:
      return SaveFile::Load<int>(key, settings).ok;
    case Kind::Long:
      return SaveFile::Load<int64_t>(key, settings).ok;
    case Kind::Float:
      return SaveFile::Load<float>(key, settings).ok;
    case Kind::Bool:
      return SaveFile::Load<bool>(key, settings).ok;
    case Kind::String:
      return SaveFile::Load<std::string>(key, settings).ok;
    case Kind::IntArray:
      return SaveFile::Load<std::vector<int>>(key, settings).ok;
    case Kind::IntGrid:
      return SaveFile::Load<IntGrid>(key, settings).ok;
    case Kind::BoolGrid:
      return SaveFile::Load<BoolGrid>(key, settings).ok;
  }
  // Reached only by a value outside the enumerators. Leaving out a default case lets the compiler
  // warn when a new Kind has no branch.
  return false;
}

// Checks persistence from both ends: first the files by key and type, then the fields after a new
// launch. In between, fields are changed without a save, so values from memory cannot pass for
// values from disk.
TEST_F(DataStoresTest, EveryFieldComesBackAfterARestartFromItsOwnKey) {
  Launch();
  SetEveryField();
  DataManager::SaveAllData();

  // The files hold every key, spelled and typed as the other versions of the game read them.
  const struct {
    const char* file;
    const char* key;
    Kind kind;
  } keys[] = {
      {"dataUser.es3", "backup", Kind::Int},
      {"dataUser.es3", "days_active", Kind::Int},
      {"dataUser.es3", "days_ret", Kind::Int},
      {"dataUser.es3", "days_prev", Kind::Long},
      {"dataUser.es3", "iap_double_reward", Kind::Bool},
      {"dataUser.es3", "coin_id", Kind::Int},
      {"dataUser.es3", "coin_type", Kind::Int},
      {"dataUser.es3", "cur_room", Kind::Int},
      {"dataUser.es3", "random_thing", Kind::IntArray},
      {"dataUser.es3", "unlock_rooms", Kind::IntArray},
      {"dataUser.es3", "things_done", Kind::IntArray},
      {"dataUser.es3", "unlock_skins", Kind::BoolGrid},
      {"dataUser.es3", "unlock_buttons", Kind::IntArray},
      {"dataCurrency.es3", "backup", Kind::Int},
      {"dataCurrency.es3", "coins", Kind::IntGrid},
      {"dataCurrency.es3", "gems", Kind::Int},
      {"dataCurrency.es3", "stars", Kind::Int},
      {"dataGame.es3", "backup", Kind::Int},
      {"dataGame.es3", "difficulty", Kind::Int},
      {"dataGame.es3", "reward_gift_show", Kind::Int},
      {"dataGame.es3", "review_shown", Kind::Int},
      {"dataGame.es3", "offer_no_ads_shown", Kind::Bool},
      {"dataGame.es3", "skins_window_offset", Kind::Float},
      {"dataGame.es3", "rooms_window_offset", Kind::Float},
      {"dataProgress.es3", "backup", Kind::Int},
      {"dataProgress.es3", "lvl_start", Kind::Int},
      {"dataProgress.es3", "lvl_finish", Kind::Int},
      {"dataProgress.es3", "lvl_success", Kind::Int},
      {"dataProgress.es3", "lvl_bonus", Kind::Int},
      {"dataProgress.es3", "lvl_bonus_id", Kind::Int},
      {"dataSettings.es3", "backup", Kind::Int},
      {"dataSettings.es3", "quality", Kind::Int},
      {"dataSettings.es3", "haptic", Kind::Bool},
      {"dataSettings.es3", "volume_sound", Kind::Float},
      {"dataSettings.es3", "volume_music", Kind::Float},
      {"dataSettings.es3", "sensitivity", Kind::Float},
      {"dataSettings.es3", "lang", Kind::String},
  };
  // EXPECT rather than ASSERT, so one run reports all the missing keys.
  for (const auto& row : keys) {
    EXPECT_TRUE(HoldsKey(FileOf(row.file), row.key, row.kind)) << row.file << ": " << row.key;
  }
  // The key differs from the field name here: volume_ambient is stored as "volume_music", just as
  // unlock_coins is stored as "unlock_skins". Renaming a key to match its field would leave
  // existing saves unread.
  EXPECT_FLOAT_EQ(SaveFile::Load<float>("volume_music", FileOf("dataSettings.es3")).value, 0.2f);
  EXPECT_EQ(SaveFile::Load<int>("coin_id", FileOf("dataUser.es3")).value, 17);

  // Changes after the last save are lost: pausing, losing focus and quitting save nothing.
  DataCurrency::data->gems = 99;
  DataSettings::data->volume_ambient = 1.0f;
  // Taken after gems became 99 in memory, so an unchanged text after the three events means none
  // of them saved the currency store.
  const std::string currencyText = dir.Read("dataCurrency.es3");
  Scene* scene = SceneManager::GetActiveScene();
  scene->SendApplicationPause(true);
  scene->SendApplicationFocus(false);
  scene->SendApplicationQuit();
  EXPECT_EQ(dir.Read("dataCurrency.es3"), currencyText);

  // The new launch must bring back the saved 12 gems and 0.2 ambient volume, not the unsaved 99
  // and 1.0.
  Launch();
  const DataUser& u = *DataUser::data;
  EXPECT_EQ(u.days_active, 30);
  EXPECT_EQ(u.days_ret, 4);
  // Larger than a 32-bit int can hold (2,147,483,647), so reading or writing this key as int would
  // lose the value.
  EXPECT_EQ(u.days_prev, int64_t{5'000'000'000});
  EXPECT_TRUE(u.iap_double_reward);
  EXPECT_EQ(u.coin_id, 17);
  EXPECT_EQ(u.coin_type, 1);
  EXPECT_EQ(u.cur_room, 4);
  EXPECT_EQ(u.random_thing[4], 2);
  EXPECT_EQ(u.unlock_rooms[1], 1);
  EXPECT_EQ(u.things_done[4], 6);
  EXPECT_TRUE(u.unlock_coins.At(1, 17));
  EXPECT_TRUE(u.unlock_coins.At(0, 0));
  EXPECT_EQ(u.unlock_buttons[2], 1);
  EXPECT_EQ(DataCurrency::data->coins.At(1, 17), 45);
  EXPECT_EQ(DataCurrency::data->coins.At(0, 0), 500);
  EXPECT_EQ(DataCurrency::data->gems, 12);
  EXPECT_EQ(DataCurrency::data->stars, 3);
  const DataGame& g = *DataGame::data;
  EXPECT_EQ(g.difficulty, 4);
  EXPECT_EQ(g.reward_gift_show, 7);
  EXPECT_EQ(g.review_shown, 1);
  EXPECT_TRUE(g.offer_no_ads_shown);
  EXPECT_FLOAT_EQ(g.skins_window_offset, 0.25f);
  EXPECT_FLOAT_EQ(g.rooms_window_offset, -1.5f);
  const DataProgress& p = *DataProgress::data;
  EXPECT_EQ(p.lvl_start, 9);
  EXPECT_EQ(p.lvl_finish, 8);
  EXPECT_EQ(p.lvl_success, 5);
  EXPECT_EQ(p.lvl_bonus, 11);
  EXPECT_EQ(p.lvl_bonus_id, 3);
  const DataSettings& s = *DataSettings::data;
  EXPECT_EQ(s.quality, 2);
  EXPECT_TRUE(s.haptic);
  EXPECT_FLOAT_EQ(s.volume_sound, 0.5f);
  EXPECT_FLOAT_EQ(s.volume_ambient, 0.2f);
  EXPECT_FLOAT_EQ(s.sensitivity, 1.3f);
  EXPECT_EQ(s.lang, "ja");
}

// Every index the game takes from the tables is in range for them, whatever length the file
// gave them: what fits is kept, the rest is cut or comes from the defaults.
TEST_F(DataStoresTest, StoredTablesArePaddedOrCutToTheirSize) {
  // The first launch creates files with a valid counter; without it the next launch would treat
  // them as damaged instead of resizing their tables.
  Launch();
  const SaveSettings user = FileOf("dataUser.es3");
  ASSERT_TRUE(SaveFile::Save("random_thing", std::vector<int>(20, 3), user));
  ASSERT_TRUE(SaveFile::Save("unlock_buttons", std::vector<int>{1, 1, 1, 1, 1, 1}, user));
  // Eight columns too wide. The marked cell is in the second row to catch a flat copy: in row
  // order (1,5) is cell 45 of a 40-wide grid, which would land on (1,13) in a 32-wide one.
  BoolGrid wideSkins(2, 40);
  wideSkins.At(1, 5) = 1;
  ASSERT_TRUE(SaveFile::Save("unlock_skins", wideSkins, user));
  IntGrid narrowCoins(2, 8);
  narrowCoins.At(1, 7) = 70;
  ASSERT_TRUE(SaveFile::Save("coins", narrowCoins, FileOf("dataCurrency.es3")));
  // A plain number beside the tables; it must load unchanged and add no warning to the four
  // counted below.
  ASSERT_TRUE(SaveFile::Save("cur_room", 4, user));

  AllowProblems();
  log.Clear();
  Launch();
  const DataUser& u = *DataUser::data;
  // The 20 stored threes stay and 12 entries of -1, the default of this table, fill it up to 32.
  std::vector<int> padded(20, 3);
  padded.resize(32, -1);
  EXPECT_EQ(u.random_thing, padded);
  EXPECT_EQ(u.unlock_buttons, std::vector<int>(4, 1));
  EXPECT_EQ(u.unlock_coins.cols, 32);
  EXPECT_TRUE(u.unlock_coins.At(1, 5));
  EXPECT_FALSE(u.unlock_coins.At(0, 0));  // the stored grid, not the default
  const IntGrid& coins = DataCurrency::data->coins;
  ASSERT_EQ(coins.cols, 32);
  EXPECT_EQ(coins.At(1, 7), 70);
  // The stored grid had 0 here, so the default 500 must not show through.
  EXPECT_EQ(coins.At(0, 0), 0);
  EXPECT_EQ(coins.At(1, 31), 0);
  EXPECT_EQ(u.cur_room, 4);
  const std::vector<std::string> warnings = Warnings();
  // Four warnings and four keys to find among them: one for each resized table, and none for the
  // tables that already fit.
  ASSERT_EQ(warnings.size(), 4u) << log.Problems();
  for (const char* key :
       {"\"random_thing\"", "\"unlock_buttons\"", "\"unlock_skins\"", "\"coins\""}) {
    EXPECT_NE(log.Problems().find(key), std::string::npos) << key;
  }
}

// The extra DataUser wakes after the first, so the first keeps the static pointer and the second
// must stay out of both the load and the save.
TEST_F(DataStoresTest, SecondStoreOfAClassRemovesItselfAndLoadsNothing) {
  Launch(/*extraUserStore=*/true);
  ASSERT_TRUE(DataUser::data);
  EXPECT_EQ(DataUser::data->gameObject()->name, "DataUser");
  EXPECT_EQ(DataManager::datas.size(), kStoreFiles.size());
  EXPECT_EQ(Counter(FileOf("dataUser.es3")), 1);  // one load, one launch counted

  // The second store is still there until the frame ends; saving all must not write its
  // defaults over the real store's values.
  DataUser::data->coin_id = 6;
  DataManager::SaveAllData();
  // Finishes the frame, which is when the second object really leaves the scene.
  Step();
  EXPECT_EQ(SceneManager::GetActiveScene()->Find("DataManager/DataUser2"), nullptr);
  EXPECT_NE(SceneManager::GetActiveScene()->Find("DataManager/DataUser"), nullptr);

  // Launched without the extra store, so the 6 can come only from the file that SaveAllData wrote
  // while both objects existed.
  Launch();
  ASSERT_TRUE(DataUser::data);
  EXPECT_EQ(DataUser::data->coin_id, 6);
  EXPECT_EQ(Counter(FileOf("dataUser.es3")), 2);
}

}  // namespace
