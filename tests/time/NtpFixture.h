#pragma once
// A fresh engine with the device's clock fixed at kDeviceTime, the real-time and steady clocks
// held and no time servers configured. Helpers step frames the way a window run does (both
// clocks advance with them) or wait, in bounded wall time, for a worker with the clocks held.

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/device/DeviceClock.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Time.h"
#include "support/EngineFixture.h"
#include "time/NTPDate.h"

using namespace std::chrono;
using namespace std::chrono_literals;

// What the device's own clock says throughout: 2030-06-15 12:00 UTC.
inline const DeviceClock::UtcTime kDeviceTime{sys_days{year{2030} / 6 / 15} + 12h};

inline DeviceClock::UtcTime Utc(int y, unsigned m, unsigned d, int hour = 0, int minute = 0,
                                int second = 0, int ms = 0) {
  return DeviceClock::UtcTime{sys_days{year{y} / m / d} + hours{hour} + minutes{minute} +
                              seconds{second} + milliseconds{ms}};
}

class NtpFixture : public EngineFixture {
 protected:
  NtpFixture() {
    DeviceClock::SetUtcNow([] { return kDeviceTime; });
    DeviceClock::SetSteadyNow([this] { return steadyNow; });
    Time::realtimeSinceStartup = 0.0f;
    NTPDate::NTP_SERVERS.clear();
  }
  ~NtpFixture() override {
    DeviceClock::Restore();
    NTPDate::NTP_SERVERS.clear();
  }

  // A client on its own object, with its events counted.
  NTPDate* AddClient() {
    NTPDate* client = GameObject::Create("NTPDate")->AddComponent<NTPDate>();
    client->OnTimeInitialized.Subscribe([this] { ++initialized; });
    client->OnTimeRequestError.Subscribe([this] { ++errors; });
    return client;
  }

  // Frames of 1/60 s until `seconds` of real time have passed.
  void PassRealTime(float seconds) {
    const float end = Time::realtimeSinceStartup + seconds;
    while (Time::realtimeSinceStartup < end) {
      Time::realtimeSinceStartup += 1.0f / 60.0f;
      steadyNow += duration_cast<steady_clock::duration>(duration<float>(1.0f / 60.0f));
      Step();
    }
  }

  // Frames with the clocks held, until `done` (at most 5 s of wall time).
  template <typename Done>
  bool WaitFor(Done done) {
    const auto deadline = steady_clock::now() + 5s;
    while (!done()) {
      if (steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(1ms);
      Step();
    }
    return true;
  }

  std::vector<std::string> Warnings() const {
    std::vector<std::string> lines;
    for (const LogEntry& entry : log.Entries()) {
      if (entry.level >= LogLevel::Warning) lines.push_back(entry.message);
    }
    return lines;
  }

  int initialized = 0;
  int errors = 0;
  DeviceClock::SteadyTime steadyNow{};
};
