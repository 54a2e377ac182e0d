/*
 * Builds event names from the save stores and reports each level phase both to PublisherSdk and to
 * PublisherAnalytics. The SDK's custom events carry the provider list GA, which is empty until
 * Awake fills it, so Awake has to come before the first event. A store that is not there reads as
 * zero, so events still go out without a save.
 */
#include "analytics/ServiceManager.h"

#include "core/IngameLogic.h"
#include "core/SessionData.h"
#include "platform/reflect/TypeRegistry.h"
#include "publisher/PublisherAnalytics.h"
#include "save/DataProgress.h"
#include "save/DataUser.h"

namespace {

constexpr const char* kProgress = "Progress";

int LevelsFinished() {
  return DataProgress::data ? int(DataProgress::data->lvl_finish) : 0;
}

// With no IngameLogic instance this is false, so GameFinish then reports a fail.
bool LastLevelWon() {
  return IngameLogic::Instance &&
         IngameLogic::Instance->gameResult == IngameLogic::FinishResult::win;
}

}  // namespace

void ServiceManager::Awake() {
  Instance = this;
  GA = {PublisherSdk::AnalyticsProvider::game_analytics};
}

// The sign is set aside before padding and does not count towards `digits`: -3 with two digits
// gives "-03".
std::string ServiceManager::Padded(int value, int digits) {
  std::string text = std::to_string(value < 0 ? -value : value);
  // Longer numbers stay whole; without this test the unsigned subtraction would wrap, as for 123
  // with two digits.
  if (static_cast<int>(text.size()) < digits)
    text.insert(0, static_cast<size_t>(digits) - text.size(), '0');
  return value < 0 ? "-" + text : text;
}

// `phase` brings its own colons: ":Start:" in room 3 with 17 things done gives
// "Progress:Room03:Start:Thing00017".
std::string ServiceManager::ProgressEvent(const char* phase) {
  int room = 0;
  int things = 0;
  if (const DataUser* user = DataUser::data.get()) {
    room = user->cur_room;
    things = user->ThingsDoneIn(room);
  }
  return "Progress:Room" + Padded(room, 2) + phase + "Thing" + Padded(things, 5);
}

PublisherSdk::EventProperties ServiceManager::LevelProperties() {
  return {{"level_number", LevelsFinished()}};
}

std::string ServiceManager::LevelNumber() {
  return Padded(LevelsFinished(), 5);
}

float ServiceManager::Score() {
  return SessionData::data ? static_cast<float>(int(SessionData::data->UsedCoins)) : 0.0f;
}

void ServiceManager::GameStart() {
  const PublisherSdk::EventProperties properties = LevelProperties();
  PublisherSdk::OnGameStarted(LevelNumber());
  PublisherSdk::TrackCustomEvent(ProgressEvent(":Start:"), properties, kProgress, GA);
  PublisherAnalytics::OnGameStarted(LevelNumber());
}

void ServiceManager::GameFinish() {
  const PublisherSdk::EventProperties properties = LevelProperties();
  // Read once, so the event name and both finish reports agree on the result.
  const bool won = LastLevelWon();
  PublisherSdk::OnGameFinished(won, Score());
  PublisherSdk::TrackCustomEvent(ProgressEvent(won ? ":Complete:" : ":Fail:"), properties,
                                 kProgress, GA);
  PublisherAnalytics::OnGameFinished(won, Score(), LevelNumber());
}

// The SDK is told the level was lost, whatever gameResult still holds.
void ServiceManager::GameCancel() {
  const PublisherSdk::EventProperties properties = LevelProperties();
  PublisherSdk::OnGameFinished(false, Score());
  PublisherSdk::TrackCustomEvent(ProgressEvent(":Cancel:"), properties, kProgress, GA);
  // This entry point is told how the last finished level went, not that this one was left.
  PublisherAnalytics::OnGameFinished(LastLevelWon(), Score(), LevelNumber());
}

void ServiceManager::GameCustom(const std::string& event_data) {
  const std::string name = "Ingame:" + event_data;
  PublisherSdk::TrackCustomEvent(name, std::nullopt, std::nullopt, GA);
  PublisherAnalytics::TrackCustomEvent(name);
}

// Goes to PublisherSdk alone, unlike the level and in-game events.
void ServiceManager::RewardAnalytic(StaticData::rewardType rw_type, bool isDone) {
  PublisherSdk::TrackCustomEvent(
      std::string("Reward:") + (isDone ? "Done:" : "Shown:") + StaticData::RewardTypeName(rw_type),
      std::nullopt, std::nullopt, GA);
}

PT_REGISTER_COMPONENT(ServiceManager, Behaviour);
