// Every kind of byte-level damage to each of the five save files, with and without the backup
// copy of the launch before: the store falls back to the copy or to its defaults, the other
// stores load their own values, the damaged bytes are kept aside and nothing crashes.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "save/DataCurrency.h"
#include "save/DataGame.h"
#include "save/DataProgress.h"
#include "save/DataSettings.h"
#include "save/DataUser.h"
#include "support/SaveFixture.h"

namespace {

// One value per store that differs from its default, so a fallback shows.
struct StoreProbe {
  const char* file;
  std::function<void()> set;
  std::function<bool()> hasValue;
  std::function<bool()> hasDefault;
};

const StoreProbe kProbes[] = {
    {"dataUser.es3", [] { DataUser::data->coin_id = 7; },
     [] { return DataUser::data->coin_id == 7; }, [] { return DataUser::data->coin_id == 0; }},
    {"dataCurrency.es3", [] { DataCurrency::data->gems = 40; },
     [] { return DataCurrency::data->gems == 40; }, [] { return DataCurrency::data->gems == 0; }},
    {"dataGame.es3", [] { DataGame::data->difficulty = 3; },
     [] { return DataGame::data->difficulty == 3; },
     [] { return DataGame::data->difficulty == 0; }},
    {"dataProgress.es3", [] { DataProgress::data->lvl_finish = 9; },
     [] { return DataProgress::data->lvl_finish == 9; },
     [] { return DataProgress::data->lvl_finish == 0; }},
    {"dataSettings.es3", [] { DataSettings::data->sensitivity = 0.5f; },
     [] { return DataSettings::data->sensitivity == 0.5f; },
     [] { return DataSettings::data->sensitivity == 1.0f; }},
};

struct Damage {
  const char* name;
  std::function<std::string(const std::string&)> apply;
  bool keptAsideWithoutBackup;  // a document that still parses is rewritten in place
};

std::string EveryValueAString(const std::string& good) {
  nlohmann::json doc = nlohmann::json::parse(good);
  for (auto& [key, entry] : doc.items())
    entry["value"] = "x";
  return doc.dump();
}

const Damage kDamages[] = {
    {"truncated", [](const std::string& s) { return s.substr(0, s.size() / 2); }, true},
    {"flipped byte",
     [](const std::string& s) {
       std::string out = s;
       out[out.size() / 2] = static_cast<char>(out[out.size() / 2] ^ 0xff);
       return out;
     },
     true},
    {"wrong types", EveryValueAString, false},
    {"empty", [](const std::string&) { return std::string(); }, true},
    {"binary garbage",
     [](const std::string&) {
       std::string out;
       for (int i = 0; i < 256; ++i)
         out += static_cast<char>((i * 151 + 7) & 0xff);
       return out;
     },
     true},
};

class DamagedSaves : public SaveFixture {
 protected:
  DamagedSaves() { AllowProblems(); }
};

TEST_F(DamagedSaves, EachStoreFallsBackAloneAndKeepsTheDamagedBytes) {
  int tried = 0;
  for (const StoreProbe& target : kProbes) {
    for (const Damage& damage : kDamages) {
      for (const bool withBackup : {true, false}) {
        const std::string label = std::string(target.file) + ", " + damage.name +
                                  (withBackup ? ", with backup" : ", no backup");
        TempDir where;
        UseDirectory(where);
        Launch();
        for (const StoreProbe& probe : kProbes)
          probe.set();
        DataManager::SaveAllData();
        Launch();  // reads the saved values and backs every file up
        if (!withBackup) std::filesystem::remove(where / (std::string(target.file) + ".bak"));

        const std::string bad = damage.apply(where.Read(target.file));
        where.Write(target.file, bad);
        log.Clear();
        Launch();
        ++tried;

        for (const StoreProbe& probe : kProbes) {
          if (&probe != &target) {
            EXPECT_TRUE(probe.hasValue()) << label << ": " << probe.file << " lost its value";
          }
        }
        if (withBackup) {
          EXPECT_TRUE(target.hasValue()) << label;
          EXPECT_TRUE(
              log.Contains(LogLevel::Warning, std::string("Restore backup done: ") + target.file))
              << label << "\n"
              << log.Problems();
        } else {
          EXPECT_TRUE(target.hasDefault()) << label;
          EXPECT_TRUE(log.Contains(LogLevel::Warning, target.file)) << label;
        }
        if (withBackup || damage.keptAsideWithoutBackup) {
          EXPECT_EQ(where.Read(std::string(target.file) + ".damaged"), bad) << label;
        }
        // The file the launch left behind is good again and loads quietly next time; keys of
        // the wrong type in a document that parses last until the next save point.
        EXPECT_TRUE(SaveFile::Load<int>("backup", FileOf(target.file)).ok) << label;
        if (!withBackup && !damage.keptAsideWithoutBackup) DataManager::SaveAllData();
        log.Clear();
        Launch();
        EXPECT_EQ(log.Problems(), "") << label;
      }
    }
  }
  EXPECT_EQ(tried, 50);
}

}  // namespace
