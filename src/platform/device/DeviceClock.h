#pragma once
// The device's own wall clock (UTC) and its time zone. The application's real-time clock is
// Time::realtimeSinceStartup, which the application advances every frame. Tests put a fixed
// clock or zone in place of the device's and call Restore afterwards.

#include <chrono>
#include <functional>

class DeviceClock {
 public:
  using UtcTime = std::chrono::sys_time<std::chrono::milliseconds>;
  using LocalTime = std::chrono::local_time<std::chrono::milliseconds>;
  using ZoneOffset = std::function<std::chrono::seconds(UtcTime)>;

  static UtcTime UtcNow();
  // The local zone's distance from UTC at that moment, summer time included.
  static std::chrono::seconds UtcOffset(UtcTime at);
  static LocalTime ToLocal(UtcTime utc);

  static void SetUtcNow(std::function<UtcTime()> now);
  static void SetTimeZone(ZoneOffset offset);
  static void SetTimeZone(std::chrono::seconds fixedOffset);
  // Back to the device's clock and zone.
  static void Restore();
};
