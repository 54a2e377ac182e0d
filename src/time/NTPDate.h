#pragma once
// The game's clock from a network time server rather than the device. One SNTP request at a
// time runs on a worker thread (in a page, which sends no datagrams, a request for the Date of
// the page's own origin instead); a waiting routine in Update gives it 3 s of real time (the
// steady clock: a headless frame's simulated length says nothing of a datagram's way), then
// applies the server's time (with the real-time clock of that moment, so CurDate keeps
// advancing) or falls back to the device's UTC time and reports an error. The day counter
// answers errors with Reset, which moves to the next server.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/DeviceClock.h"
#include "platform/net/NetAddress.h"
#include "platform/net/OriginClock.h"
#include "platform/net/UdpSocket.h"
#include "platform/net/WorkerThread.h"
#include "platform/scene/Behaviour.h"

template <typename T>
class TypeInfo;

// Callbacks with no arguments. Subscribing and unsubscribing are safe from any thread; the
// time client raises on the frame thread.
class TimeEvent {
 public:
  int Subscribe(std::function<void()> callback);
  void Unsubscribe(int id);
  void Raise();

 private:
  std::mutex mutex_;
  std::vector<std::pair<int, std::function<void()>>> callbacks_;
  int nextId_ = 1;
};

class NTPDate : public Behaviour {
 public:
  using UtcTime = DeviceClock::UtcTime;

  // Servers in the order of use; read from kServerSettings (under the assets folder) by the
  // first client that wakes with the list empty. Tests put loopback servers here first.
  static inline std::vector<std::string> NTP_SERVERS;
  static constexpr const char* kServerSettings = "settings/time_servers.json";
  static constexpr int NTP_SERVER_PORT = 123;
  static constexpr int NTP_BUFFER_SIZE = 48;
  static constexpr uint8_t NTP_HEADER = 0x23;
  static constexpr float NTP_TIMEOUT = 3.0f;

  int NTP_SERVER_ID = 0;
  TimeEvent OnTimeInitialized;
  TimeEvent OnTimeRequestError;
  bool isTimeSynced = false;
  UtcTime ntpDate{};
  float updateTime = 0.0f;

  static void Reflect(TypeInfo<NTPDate>& t);

  // ntpDate plus the real time elapsed since it was obtained.
  UtcTime CurDate() const;
  // Reading while not synced answers false; with no request in flight it resets first (the
  // next server is asked), while one is in flight it leaves it its wait.
  bool IsTimeSynced();
  void Reset();
  void RefreshNetworkTimeAsync();
  // A request is in flight: its worker runs and its routine waits.
  bool requestRunning() const { return request_ != nullptr; }

  // The server's transmit time from a reply, in era 1 (from 2036) when the seconds' top bit is
  // clear; null unless the reply is at least 48 bytes, in server mode (4), from a synchronised
  // server (leap indicator 0 to 2, stratum 1 to 15) and carries a transmit time.
  static std::optional<UtcTime> DecodeReply(const uint8_t* data, size_t size);
  // Replaces the list with a settings file's; false, with a warning naming the file, when it
  // cannot be read. Entries that do not parse are left out with a warning.
  static bool LoadServers(const std::string& path);

  void Awake() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

 private:
  // Shared by the frame thread and one worker. The worker writes the reply first and clears
  // threadRunning last; a replaced request keeps its own, so it can never touch the next one.
  struct TimeRequest {
    Endpoint server;
    NetScope scope = NetScope::LoopbackOnly;
    UdpSocket udpClient;
    std::vector<uint8_t> recivedTimeData;
    std::atomic<bool> threadRunning{true};
    WorkerThread timeRequestThread;
    OriginClockQuery origin;
    DeviceClock::SteadyTime start{};

    bool running() const { return threadRunning || origin.waiting(); }
    std::optional<UtcTime> answer() const {
      if constexpr (OriginClockQuery::kAvailable) return origin.time();
      return DecodeReply(recivedTimeData.data(), recivedTimeData.size());
    }
  };

  static void Request(const std::shared_ptr<TimeRequest>& request);
  void AskOrigin();
  void WaitForRequest();
  void UseDeviceTime();
  // Closes the in-flight request's socket; its worker ends on its own.
  void CloseRequest();

  std::shared_ptr<TimeRequest> request_;
  // Closed requests whose workers have not ended yet; waited for when the client goes.
  std::vector<std::shared_ptr<TimeRequest>> closing_;
  bool localOnlyNoted_ = false;
  // The last reset wrapped past the last server and started nothing.
  bool chainEnded_ = false;
};
