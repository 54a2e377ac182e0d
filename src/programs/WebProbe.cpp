// What the browser tests read of a running page (Module.probe in web/loader.js): the purse,
// the coins in play, the things left, the level's end and its results, and the last physics
// step. Read only; built into the page alone.

#include <emscripten.h>

#include <string>

#include <nlohmann/json.hpp>

#include "core/IngameLogic.h"
#include "economy/GameResults.h"
#include "level/CoinsInstance.h"
#include "level/GameLevel.h"
#include "level/RoomThing.h"
#include "platform/physics/Physics.h"
#include "save/SkinInUse.h"

extern "C" EMSCRIPTEN_KEEPALIVE const char* pt_test_probe() {
  static std::string text;
  nlohmann::json state;
  state["coins"] = CoinsOfSkinInUse();
  const CoinsInstance* pool = CoinsInstance::Instance.get();
  state["coinsInPlay"] = pool != nullptr ? pool->CoinsInPlay() : 0;
  const IngameLogic* level = IngameLogic::Instance.get();
  state["levelFinished"] = level != nullptr && level->isFinished;
  state["outcome"] =
      level != nullptr && level->isFinished ? IngameLogic::FinishResultName(level->gameResult) : "";
  const GameResults* results = GameResults::Instance.get();
  state["resultsReady"] = results != nullptr && results->isReadyToNext;
  // Where the things still in play stand: a thing that leaves the machine shows here.
  nlohmann::json things = nlohmann::json::array();
  if (const GameLevel* stage = GameLevel::Instance.get()) {
    for (const Ref<RoomThing>& ref : stage->things) {
      const RoomThing* thing = ref.get();
      if (thing == nullptr || thing->isCatch) continue;
      const Vector3 at = thing->transform()->position();
      things.push_back({at.x, at.y, at.z});
    }
  }
  state["things"] = things;
  // The last physics step: its wall time and how many steps so far, for measurements by hand.
  state["stepMs"] = Physics::lastStep().milliseconds;
  state["steps"] = Physics::lastStep().count;
  text = state.dump();
  return text.c_str();
}
