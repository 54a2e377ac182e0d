#pragma once
// The device's own wall clock (UTC), its time zone and its steady clock. The application's
// real-time clock is Time::realtimeSinceStartup, which the application advances every frame
// (simulated in headless runs); waits on the outside world use the steady clock instead.
// Tests put fixed clocks or a zone in place of the device's and call Restore afterwards.

#include <chrono>
#include <functional>

class DeviceClock {
 public:
  using UtcTime = std::chrono::sys_time<std::chrono::milliseconds>;
  using LocalTime = std::chrono::local_time<std::chrono::milliseconds>;
  using ZoneOffset = std::function<std::chrono::seconds(UtcTime)>;
  using SteadyTime = std::chrono::steady_clock::time_point;

  static UtcTime UtcNow();
  // Real time that neither frame lengths nor changes of the wall clock move.
  static SteadyTime SteadyNow();
  // The local zone's distance from UTC at that moment, summer time included.
  static std::chrono::seconds UtcOffset(UtcTime at);
  static LocalTime ToLocal(UtcTime utc);

  static void SetUtcNow(std::function<UtcTime()> now);
  static void SetTimeZone(ZoneOffset offset);
  static void SetTimeZone(std::chrono::seconds fixedOffset);
  static void SetSteadyNow(std::function<SteadyTime()> now);
  // Back to the device's clocks and zone.
  static void Restore();
};
