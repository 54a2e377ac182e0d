#pragma once
// Counts the calendar days the player has played and the days in a row they came back, by the
// network clock only: a day counts when NTPDate is synced, never by device time. Its values
// live in the user store (days_active, days_ret, days_prev) and are saved at its save points.

#include <cstdint>
#include <optional>

#include "platform/device/DeviceClock.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

template <typename T>
class TypeInfo;
class NTPDate;

// days_prev's form: bit 63 marks a local time, bits 0 to 61 hold it converted to UTC as
// 100-nanosecond ticks since 0001-01-01. Decoding gives the UTC moment back (null for a value
// that is not such a date); local dates follow from the device's current time zone.
int64_t PackLocalDate(DeviceClock::UtcTime utc);
std::optional<DeviceClock::UtcTime> UnpackLocalDate(int64_t packed);

// How today relates to the last counted day, both as local calendar dates.
enum class DayStep { first, same, next, gap, back };
DayStep CompareDays(int64_t days_prev, DeviceClock::UtcTime now);

class DaysManager : public Behaviour {
 public:
  static inline Ref<DaysManager> Instance;

  Ref<NTPDate> ntpDate;
  DeviceClock::LocalTime curDateTime{};
  DeviceClock::LocalTime dayLastDateTime{};

  static void Reflect(TypeInfo<DaysManager>& t);

  void Awake() override;
  void OnDestroy() override;

  // Each time the main menu is prepared: counts when synced, else asks for another request
  // unless one is in flight.
  void TryUpdateDays();
  void OnTimeSynced();
  void OnTimeError();
  void UpdateDaysAction();
  void NewDay();

 private:
  int syncedSubscription_ = 0;
  int errorSubscription_ = 0;
};
