/*
 * Registers the store of game flags, sets its defaults and passes its rows to DataManager for
 * loading and saving.
 */
#include "save/DataGame.h"

#include "core/StaticData.h"
#include "platform/reflect/TypeRegistry.h"
#include "save/SavedNumbers.h"

bool DataGame::Initialize() {
  return DataManager::Register(data, this);
}

void DataGame::DefaultValues() {
  difficulty = 0;
  reward_gift_show = 5;
  review_shown = 0;
  offer_no_ads_shown = false;
  skins_window_offset = 0.f;
  rooms_window_offset = 0.f;
}

template <typename Row>
void DataGame::Rows(Row&& row) {
  // Keep each key paired with its field, as loading and saving both use this list.
  row("difficulty", difficulty);
  row("reward_gift_show", reward_gift_show);
  row("review_shown", review_shown);
  row("offer_no_ads_shown", offer_no_ads_shown);
  row("skins_window_offset", skins_window_offset);
  row("rooms_window_offset", rooms_window_offset);
}

void DataGame::Load() {
  DataManager::LoadStore(*this);
  // The limit is applied after loading, since LoadStore may bring in any stored number.
  ClampCount(_path, "difficulty", difficulty, StaticData::MaxDifficulty);
}

void DataGame::Save() {
  DataManager::SaveStore(*this);
}

PT_REGISTER_COMPONENT(DataGame, Behaviour);
