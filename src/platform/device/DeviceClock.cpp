/*
 * Reads the wall clock, the steady clock and the zone offset, each through a replaceable function:
 * a stored override answers if there is one, otherwise the system does. The readers look at the
 * override on every call, so a setter or Restore takes effect at once.
 */
#include "platform/device/DeviceClock.h"

#include <ctime>

namespace {

// An empty function means no override. As a local static it is built on first use, whatever the
// start-up order.
std::function<DeviceClock::UtcTime()>& NowOverride() {
  static std::function<DeviceClock::UtcTime()> now;
  return now;
}

DeviceClock::ZoneOffset& ZoneOverride() {
  static DeviceClock::ZoneOffset zone;
  return zone;
}

std::function<DeviceClock::SteadyTime()>& SteadyOverride() {
  static std::function<DeviceClock::SteadyTime()> now;
  return now;
}

}  // namespace

DeviceClock::UtcTime DeviceClock::UtcNow() {
  if (NowOverride()) return NowOverride()();
  return std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
}

DeviceClock::SteadyTime DeviceClock::SteadyNow() {
  if (SteadyOverride()) return SteadyOverride()();
  return std::chrono::steady_clock::now();
}

std::chrono::seconds DeviceClock::UtcOffset(UtcTime at) {
  if (ZoneOverride()) return ZoneOverride()(at);
  const std::time_t t =
      std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(at));
  std::tm local{};
  // A time that cannot be converted counts as UTC.
  if (localtime_r(&t, &local) == nullptr) return std::chrono::seconds(0);
  return std::chrono::seconds(local.tm_gmtoff);
}

DeviceClock::LocalTime DeviceClock::ToLocal(UtcTime utc) {
  // Goes through UtcOffset, so a replaced zone applies here too: 12:00 UTC with an offset of 7200
  // seconds gives 14:00.
  return LocalTime(utc.time_since_epoch() + UtcOffset(utc));
}

void DeviceClock::SetUtcNow(std::function<UtcTime()> now) {
  NowOverride() = std::move(now);
}

void DeviceClock::SetTimeZone(ZoneOffset offset) {
  ZoneOverride() = std::move(offset);
}

void DeviceClock::SetTimeZone(std::chrono::seconds fixedOffset) {
  ZoneOverride() = [fixedOffset](UtcTime) { return fixedOffset; };
}

void DeviceClock::SetSteadyNow(std::function<SteadyTime()> now) {
  SteadyOverride() = std::move(now);
}

void DeviceClock::Restore() {
  NowOverride() = nullptr;
  ZoneOverride() = nullptr;
  SteadyOverride() = nullptr;
}
