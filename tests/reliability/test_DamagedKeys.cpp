// One key of one save file damaged while the rest of the file still parses: a value of another
// type, a garbled type name, a missing key or a number out of its range, for every key of
// every store, with and without the backup copy of the launch before. A key that does not read
// back as its type makes the whole file damaged: the backup comes back (the good backup is
// never overwritten) or, without one, that key alone takes its default; the damaged bytes are
// kept aside either way. A missing key quietly keeps its default, and an out-of-range number is
// put back in range with a warning naming it.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Counts.h"
#include "support/SaveFixture.h"

namespace {

using nlohmann::json;

enum class Kind { OtherValueType, GarbledTypeName, Missing };

const char* Name(Kind kind) {
  switch (kind) {
    case Kind::OtherValueType:
      return "value of another type";
    case Kind::GarbledTypeName:
      return "garbled type name";
    case Kind::Missing:
      return "missing";
  }
  return "?";
}

void Damage(json& doc, const std::string& key, Kind kind) {
  json& entry = doc[key];
  switch (kind) {
    case Kind::OtherValueType:
      entry["value"] = entry["value"].is_string() ? json(3) : json("3");
      break;
    case Kind::GarbledTypeName:
      entry["type"] = entry["type"].get<std::string>() + "x";
      break;
    case Kind::Missing:
      doc.erase(key);
      break;
  }
}

json Grid(int rows, int cols, json values) {
  return {{"rows", rows}, {"cols", cols}, {"values", std::move(values)}};
}

struct OutOfRange {
  const char* file;
  const char* key;
  json stored;
  json loaded;
};

std::vector<OutOfRange> OutOfRangeCases() {
  std::vector<int> padded(32, -1);
  padded[0] = 2;
  std::vector<int> coins(64, 0);
  coins[0] = kMaxCount;
  json skins = json::array();
  for (int i = 0; i < 64; ++i)
    skins.push_back(i == 0 || i == 32);
  return {
      {"dataUser.es3", "days_active", -1, 0},
      {"dataUser.es3", "days_ret", 2147483647, kMaxCount},
      {"dataUser.es3", "coin_id", 32, 0},
      {"dataUser.es3", "coin_type", 2, 0},
      {"dataUser.es3", "coin_type", -1, 0},
      {"dataUser.es3", "random_thing", {2}, padded},
      {"dataUser.es3", "things_done", json(std::vector<int>(32, -3)),
       json(std::vector<int>(32, 0))},
      {"dataUser.es3", "unlock_buttons", {1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1}},
      {"dataUser.es3", "unlock_skins", Grid(2, 1, {true, true}), Grid(2, 32, skins)},
      {"dataCurrency.es3", "coins", Grid(2, 2, {2147483647, -5, -1, 0}), Grid(2, 32, coins)},
      {"dataCurrency.es3", "gems", -1, 0},
      {"dataCurrency.es3", "gems", 2147483647, kMaxCount},
      {"dataCurrency.es3", "stars", -9, 0},
      {"dataGame.es3", "difficulty", 99, 15},
      {"dataGame.es3", "difficulty", -1, 0},
      {"dataProgress.es3", "lvl_start", -1, 0},
      {"dataProgress.es3", "lvl_finish", 2147483647, kMaxCount},
      {"dataProgress.es3", "lvl_success", -4, 0},
      {"dataProgress.es3", "lvl_bonus", -2, 0},
      {"dataProgress.es3", "lvl_bonus_id", 5, -2},
      {"dataProgress.es3", "lvl_bonus_id", -3, -2},
      {"dataSettings.es3", "quality", 3, 0},
      {"dataSettings.es3", "quality", -1, 0},
      {"dataSettings.es3", "sensitivity", 9.5, 1.0},
  };
}

class DamagedKeys : public SaveFixture {
 protected:
  DamagedKeys() {
    AllowProblems();
    Launch();
    DataManager::SaveAllData();
    for (const std::string& file : kStoreFiles)
      defaults[file] = Doc(dir, file);
  }

  static json Doc(const TempDir& where, const std::string& file) {
    return json::parse(where.Read(file));
  }

  // A data directory whose files hold SetEveryField's values, each with its backup copy; the
  // backup of `file` is removed unless `withBackup`.
  void PrepareGoodSaves(const TempDir& where, const std::string& file, bool withBackup) {
    UseDirectory(where);
    Launch();
    SetEveryField();
    DataManager::SaveAllData();
    Launch();
    if (!withBackup) std::filesystem::remove(where / (file + ".bak"));
  }

  // The file's values after a launch over it, as the next save writes them.
  json LaunchAndSave(const TempDir& where, const std::string& file) {
    log.Clear();
    Launch();
    launchProblems = log.Problems();
    DataManager::SaveAllData();
    return Doc(where, file);
  }
  bool LaunchWarned(const std::string& part) const {
    return launchProblems.find(part) != std::string::npos;
  }

  // Every key but the launch counter and `except` holds the same value in both documents.
  static void ExpectSameValues(const json& expected, const json& actual, const std::string& except,
                               const std::string& label) {
    for (const auto& [key, entry] : expected.items()) {
      if (key == "backup" || key == except) continue;
      EXPECT_EQ(actual.value(key, json())["value"], entry["value"]) << label << ": " << key;
    }
  }

  std::map<std::string, json> defaults;
  std::string launchProblems;  // the warnings of the last LaunchAndSave
};

TEST_F(DamagedKeys, AKeyOfTheWrongTypeRestoresTheBackupOrDropsThatKeyAlone) {
  for (const std::string& file : kStoreFiles) {
    for (const auto& [key, entry] : defaults[file].items()) {
      if (key == "backup") continue;
      for (const Kind kind : {Kind::OtherValueType, Kind::GarbledTypeName}) {
        for (const bool withBackup : {true, false}) {
          const std::string label = file + " \"" + key + "\", " + Name(kind) +
                                    (withBackup ? ", with backup" : ", no backup");
          TempDir where;
          PrepareGoodSaves(where, file, withBackup);
          const json good = Doc(where, file);
          const std::string goodBackup = withBackup ? where.Read(file + ".bak") : "";
          json bad = good;
          Damage(bad, key, kind);
          where.Write(file, bad.dump());

          const json after = LaunchAndSave(where, file);
          EXPECT_EQ(where.Read(file + ".damaged"), bad.dump()) << label;
          if (withBackup) {
            ExpectSameValues(good, after, "", label);
            EXPECT_TRUE(LaunchWarned("Restore backup done: " + file)) << label;
            EXPECT_EQ(where.Read(file + ".bak"), goodBackup) << label;
          } else {
            EXPECT_EQ(after[key]["value"], defaults[file][key]["value"]) << label;
            ExpectSameValues(good, after, key, label);
            EXPECT_TRUE(LaunchWarned("\"" + key + "\"")) << label;
          }
          log.Clear();
          Launch();
          EXPECT_EQ(log.Problems(), "") << label;
        }
      }
    }
  }
}

TEST_F(DamagedKeys, AMissingKeyQuietlyKeepsItsDefault) {
  for (const std::string& file : kStoreFiles) {
    for (const auto& [key, entry] : defaults[file].items()) {
      if (key == "backup") continue;
      const std::string label = file + " \"" + key + "\"";
      TempDir where;
      PrepareGoodSaves(where, file, true);
      const json good = Doc(where, file);
      json bad = good;
      Damage(bad, key, Kind::Missing);
      where.Write(file, bad.dump());

      const json after = LaunchAndSave(where, file);
      EXPECT_EQ(launchProblems, "") << label;
      EXPECT_EQ(after[key]["value"], defaults[file][key]["value"]) << label;
      ExpectSameValues(good, after, key, label);
      EXPECT_FALSE(std::filesystem::exists(where / (file + ".damaged"))) << label;
    }
  }
}

TEST_F(DamagedKeys, ANumberOutOfRangeIsPutBackInRangeWithAWarningNamingIt) {
  for (const OutOfRange& c : OutOfRangeCases()) {
    const std::string label = std::string(c.file) + " \"" + c.key + "\" = " + c.stored.dump();
    TempDir where;
    PrepareGoodSaves(where, c.file, true);
    const json good = Doc(where, c.file);
    json bad = good;
    bad[c.key]["value"] = c.stored;
    where.Write(c.file, bad.dump());

    const json after = LaunchAndSave(where, c.file);
    EXPECT_EQ(after[c.key]["value"], c.loaded) << label;
    ExpectSameValues(good, after, c.key, label);
    EXPECT_TRUE(LaunchWarned(std::string(c.file) + ": key \"" + c.key + "\"")) << label << "\n"
                                                                               << launchProblems;
    EXPECT_FALSE(std::filesystem::exists(where / (std::string(c.file) + ".damaged"))) << label;
  }
}

}  // namespace
