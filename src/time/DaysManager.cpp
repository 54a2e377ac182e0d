/*
 * Decides whether the current moment falls on a new calendar day and updates the player's day
 * counters to match. Awake finds the time client and subscribes to it; a successful sync leads to
 * UpdateDaysAction, while an error resets the client so that it can try another server.
 * UpdateDaysAction classifies the stored date with CompareDays, adjusts the counters and stores
 * the new date, so running it again on the same day changes no counter. The stored date is packed
 * and unpacked by the two functions near the top.
 */
#include "time/DaysManager.h"

#include "platform/base/Debug.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "save/DataUser.h"
#include "time/NTPDate.h"

namespace {

using std::chrono::days;
using std::chrono::floor;

// This is the sign bit, so a packed date is a negative number and can't be confused with 0, the
// value for no day counted yet.
constexpr int64_t kLocalKind = int64_t{1} << 63;
constexpr int64_t kTicksMask = (int64_t{1} << 62) - 1;
// 0001-01-01 to 1970-01-01 in 100-nanosecond ticks.
constexpr int64_t kUnixEpochTicks = 621355968000000000;
constexpr int64_t kTicksPerMillisecond = 10000;
// 9999-12-31 23:59:59.9999999, the last tick of the form.
constexpr int64_t kMaxTicks = 3155378975999999999;

// Rounds down to local midnight, so two moments compare by calendar date and not by the hours
// between them.
std::chrono::local_days LocalDay(DeviceClock::UtcTime utc) {
  return floor<days>(DeviceClock::ToLocal(utc));
}

NTPDate* FindTimeClient(const Scene* scene) {
  if (scene == nullptr) return nullptr;
  for (const Transform* root : scene->roots()) {
    if (auto* found = root->gameObject()->GetComponentInChildren<NTPDate>(true)) return found;
  }
  return nullptr;
}

}  // namespace

// One day after the Unix epoch is 86400000 ms, or 864000000000 ticks, which gives
// 621356832000000000 before the flag is set. Unpacking subtracts the epoch and divides by 10000 to
// reach 86400000 ms again.
int64_t PackLocalDate(DeviceClock::UtcTime utc) {
  const int64_t ticks = utc.time_since_epoch().count() * kTicksPerMillisecond + kUnixEpochTicks;
  return kLocalKind | (ticks & kTicksMask);
}

std::optional<DeviceClock::UtcTime> UnpackLocalDate(int64_t packed) {
  const int64_t ticks = packed & kTicksMask;
  // The mask leaves room for values beyond year 9999, hence the range check. A stored 0 fails on
  // the missing flag.
  if ((packed & kLocalKind) == 0 || ticks > kMaxTicks) return std::nullopt;
  return DeviceClock::UtcTime(
      std::chrono::milliseconds((ticks - kUnixEpochTicks) / kTicksPerMillisecond));
}

DayStep CompareDays(int64_t days_prev, DeviceClock::UtcTime now) {
  if (days_prev == 0) return DayStep::first;
  const std::optional<DeviceClock::UtcTime> last = UnpackLocalDate(days_prev);
  if (!last) {
    Debug::LogWarning("DaysManager: days_prev ", days_prev,
                      " is not a date; today counts as the first day");
    return DayStep::first;
  }
  const auto lastDay = LocalDay(*last);
  const auto today = LocalDay(now);
  if (lastDay > today) return DayStep::back;
  if (lastDay == today) return DayStep::same;
  // Last counted at 23:50 on the 3rd and now 00:10 on the 4th is `next`, though only 20 minutes
  // passed; the 5th would be `gap`.
  return lastDay + days(1) == today ? DayStep::next : DayStep::gap;
}

void DaysManager::Reflect(TypeInfo<DaysManager>& t) {
  t.Method("TryUpdateDays", &DaysManager::TryUpdateDays);
}

void DaysManager::Awake() {
  Instance = this;
  ntpDate = FindTimeClient(gameObject()->scene());
  NTPDate* client = ntpDate.get();
  if (client == nullptr) {
    Debug::LogWarning("DaysManager: no NTPDate in the scene; days are not counted");
    return;
  }
  // The client may outlive this manager for a frame: the callbacks go through a Ref.
  const Ref<DaysManager> self(this);
  syncedSubscription_ = client->OnTimeInitialized.Subscribe([self] {
    if (DaysManager* days = self.get()) days->OnTimeSynced();
  });
  errorSubscription_ = client->OnTimeRequestError.Subscribe([self] {
    if (DaysManager* days = self.get()) days->OnTimeError();
  });
}

// Ids from Subscribe start at 1, so an id still at its initial 0 removes nothing.
void DaysManager::OnDestroy() {
  if (NTPDate* client = ntpDate.get()) {
    client->OnTimeInitialized.Unsubscribe(syncedSubscription_);
    client->OnTimeRequestError.Unsubscribe(errorSubscription_);
  }
}

void DaysManager::TryUpdateDays() {
  NTPDate* client = ntpDate.get();
  if (client == nullptr) return;
  // Reading the flag while unsynced already asks the next server, or leaves a request in
  // flight its wait; a second reset here would close that request at once.
  if (client->IsTimeSynced()) UpdateDaysAction();
}

// Reset clears the client's synced flag, so this can run again within a day, for example after the
// game regains focus; the `same` case absorbs the repeat.
void DaysManager::OnTimeSynced() {
  UpdateDaysAction();
}

// Runs inside the client's error event, after the failed request has been detached, so the reset
// starts a fresh one. Past the last server, the reset stops the chain instead of looping.
void DaysManager::OnTimeError() {
  if (NTPDate* client = ntpDate.get()) client->Reset();
}

// Call this only while the client is synced: after an error CurDate runs on device time, which
// must not count days.
void DaysManager::UpdateDaysAction() {
  NTPDate* client = ntpDate.get();
  DataUser* user = DataUser::data.get();
  if (client == nullptr || user == nullptr) return;
  const DeviceClock::UtcTime now = client->CurDate();
  curDateTime = DeviceClock::ToLocal(now);
  const DayStep step = CompareDays(user->days_prev, now);
  // Read before days_prev is overwritten below; a first run or an unreadable value leaves
  // dayLastDateTime as it was.
  if (const auto last = UnpackLocalDate(user->days_prev)) {
    dayLastDateTime = DeviceClock::ToLocal(*last);
  }
  // days_ret counts returns, not days. Playing on the 3rd, 4th, 5th and 7th, starting from zero,
  // takes days_active through 1, 2, 3, 4 and days_ret through 0, 1, 2, 0.
  switch (step) {
    case DayStep::first:
      user->days_ret = 0;
      NewDay();
      break;
    case DayStep::next:
      NewDay();
      user->days_ret += 1;
      break;
    case DayStep::gap:
      NewDay();
      user->days_ret = 0;
      break;
    // An earlier date ends the streak without counting a day, but days_prev still moves to it, so
    // the following day compares as `next`.
    case DayStep::back:
      user->days_ret = 0;
      break;
    case DayStep::same:
      return;
  }
  user->days_prev = PackLocalDate(now);
}

void DaysManager::NewDay() {
  if (DataUser* user = DataUser::data.get()) user->days_active += 1;
}

PT_REGISTER_COMPONENT(DaysManager, Behaviour);
