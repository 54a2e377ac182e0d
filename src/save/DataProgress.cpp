/*
 * Loads, checks and saves the level counters. Load has DataManager::LoadStore set the defaults and
 * read the rows that Rows names, and only then bounds the values; Save hands the same rows to
 * SaveStore.
 */
#include "save/DataProgress.h"

#include "core/Counts.h"
#include "core/StaticData.h"
#include "platform/reflect/TypeRegistry.h"
#include "save/SavedNumbers.h"

bool DataProgress::Initialize() {
  return DataManager::Register(data, this);
}

void DataProgress::DefaultValues() {
  lvl_start = 0;
  lvl_finish = 0;
  lvl_success = 0;
  lvl_bonus = 2;
  lvl_bonus_id = -2;
}

// A key is the value's name in the file: after a rename here, an existing save no longer finds it
// and the field keeps its default.
template <typename Row>
void DataProgress::Rows(Row&& row) {
  row("lvl_start", lvl_start);
  row("lvl_finish", lvl_finish);
  row("lvl_success", lvl_success);
  row("lvl_bonus", lvl_bonus);
  row("lvl_bonus_id", lvl_bonus_id);
}

void DataProgress::Load() {
  DataManager::LoadStore(*this);
  ClampCount(_path, "lvl_start", lvl_start, kMaxCount);
  ClampCount(_path, "lvl_finish", lvl_finish, kMaxCount);
  ClampCount(_path, "lvl_success", lvl_success, kMaxCount);
  ClampCount(_path, "lvl_bonus", lvl_bonus, kMaxCount);
  // -2 and -1 say that no bonus level is chosen yet; the others pick a bonus level resource.
  CheckIndex(_path, "lvl_bonus_id", lvl_bonus_id, -2, StaticData::MaxBonusLvl, -2);
}

void DataProgress::Save() {
  DataManager::SaveStore(*this);
}

PT_REGISTER_COMPONENT(DataProgress, Behaviour);
