#include "time/NTPDate.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/app/Application.h"
#include "platform/assets/FileWorker.h"
#include "platform/assets/Resources.h"
#include "platform/base/Debug.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Time.h"

namespace {

// A closed request's worker ends at once; the bound only covers a name lookup in progress.
constexpr std::chrono::milliseconds kWorkerEndWait{1000};

}  // namespace

// Ids start at 1 and are not reused, so an id of 0 matches no subscription.
int TimeEvent::Subscribe(std::function<void()> callback) {
  std::lock_guard lock(mutex_);
  callbacks_.emplace_back(nextId_, std::move(callback));
  return nextId_++;
}

void TimeEvent::Unsubscribe(int id) {
  std::lock_guard lock(mutex_);
  std::erase_if(callbacks_, [id](const auto& entry) { return entry.first == id; });
}

// Since the copy is what runs, a callback that an earlier one unsubscribes during this raise is
// still called once. Callbacks must therefore check that their target still exists.
void TimeEvent::Raise() {
  // Called outside the lock: a callback may subscribe, unsubscribe or reset the client.
  std::vector<std::pair<int, std::function<void()>>> copy;
  {
    std::lock_guard lock(mutex_);
    copy = callbacks_;
  }
  for (auto& entry : copy)
    entry.second();
}

void NTPDate::Reflect(TypeInfo<NTPDate>& t) {
  t.Method("Reset", &NTPDate::Reset)
      .Method("RefreshNetworkTimeAsync", &NTPDate::RefreshNetworkTimeAsync);
}

// With updateTime 10.0 and the real-time clock at 12.5, the result is ntpDate plus 2500 ms. The
// two fields must be set together, or the elapsed time is counted from the wrong moment.
NTPDate::UtcTime NTPDate::CurDate() const {
  const double elapsed = static_cast<double>(Time::realtimeSinceStartup) - updateTime;
  return ntpDate + std::chrono::milliseconds(std::llround(elapsed * 1000.0));
}

bool NTPDate::IsTimeSynced() {
  if (isTimeSynced) return true;
  // A request in flight keeps its whole wait: its answer or its error moves on from there.
  if (!requestRunning()) Reset();
  return false;
}

void NTPDate::Reset() {
  ++NTP_SERVER_ID;
  if (NTP_SERVER_ID >= static_cast<int>(NTP_SERVERS.size())) {
    // After the last server the chain stops; the next reset starts again with server 1, or
    // with server 0 when it is the only one.
    NTP_SERVER_ID = 0;
    if (!chainEnded_) {
      chainEnded_ = true;
      return;
    }
  }
  isTimeSynced = false;
  CloseRequest();
  RefreshNetworkTimeAsync();
}

void NTPDate::RefreshNetworkTimeAsync() {
  CloseRequest();
  chainEnded_ = false;
  if (NTP_SERVER_ID < 0 || NTP_SERVER_ID >= static_cast<int>(NTP_SERVERS.size())) {
    UseDeviceTime();
    return;
  }
  if constexpr (OriginClockQuery::kAvailable) {
    AskOrigin();
    return;
  }
  const std::string& entry = NTP_SERVERS[static_cast<size_t>(NTP_SERVER_ID)];
  const std::optional<Endpoint> server = ParseEndpoint(entry, NTP_SERVER_PORT);
  const NetScope scope = RunScope(Application::isOffline());
  if (server && scope == NetScope::LoopbackOnly && !IsLoopbackHost(server->host)) {
    // A run kept on this machine never looks a server up: device time, and no error to chain on.
    if (!localOnlyNoted_) {
      Debug::Log("NTP stays on this machine; ", entry,
                 " is not asked (the window, or a run with --online, asks it)");
    }
    localOnlyNoted_ = true;
    UseDeviceTime();
    return;
  }

  auto request = std::make_shared<TimeRequest>();
  request->start = DeviceClock::SteadyNow();
  request_ = request;
  // A request that cannot start ends at once; the waiting routine reports it next frame.
  if (!server) {
    Debug::LogWarning("Cannot get time via NTP: \"", entry, "\" is not a host or host:port");
    request->threadRunning = false;
    return;
  }
  request->server = *server;
  request->scope = scope;
  std::string error;
  if (!request->timeRequestThread.Start([request] { Request(request); }, error)) {
    Debug::LogWarning("Cannot get time via NTP: ", error);
    request->threadRunning = false;
  }
}

// Every server of the list stands for the page's origin: the same chain of tries and resets.
void NTPDate::AskOrigin() {
  auto request = std::make_shared<TimeRequest>();
  request->start = DeviceClock::SteadyNow();
  request->threadRunning = false;
  request_ = request;
  std::string error;
  if (!request->origin.Start(error)) Debug::LogWarning("Cannot get time from the origin: ", error);
}

// Runs on the worker and touches only its own request. A failure leaves the reply empty, which
// DecodeReply turns into null, so the frame thread needs no separate error state.
void NTPDate::Request(const std::shared_ptr<TimeRequest>& request) {
  TimeRequest& r = *request;
  r.recivedTimeData.clear();
  NetResult result = r.udpClient.Connect(r.server, r.scope);
  if (result.error == NetError::Socket) {
    Debug::LogWarning("Cannot open UDP port: ", result.message);
    r.threadRunning = false;
    return;
  }
  if (result) {
    std::array<uint8_t, NTP_BUFFER_SIZE> query{};
    query[0] = NTP_HEADER;
    result = r.udpClient.Send(query.data(), query.size());
  }
  if (result) {
    // Room for a reply with extension fields; anything past it is not read anyway.
    std::array<uint8_t, 512> reply{};
    size_t received = 0;
    result = r.udpClient.Receive(reply.data(), reply.size(), received);
    if (result) r.recivedTimeData.assign(reply.begin(), reply.begin() + received);
  }
  if (!result) Debug::LogWarning("Cannot get time via NTP: ", result.message);
  r.udpClient.Close();
  // Clearing this atomic flag hands the reply over. Cleared any earlier, it would let
  // WaitForRequest read the bytes while they are still being written.
  r.threadRunning = false;
}

bool NTPDate::LoadServers(const std::string& path) {
  std::string text, error;
  DataDocument doc;
  if (!ReadWholeFile(path, text, error)) {
    Debug::LogWarning("NTPDate: ", error);
    return false;
  }
  if (!ParseJsonText(text, doc, error)) {
    Debug::LogWarning("NTPDate: ", path, ": ", error);
    return false;
  }
  const DataView servers = doc.view().Member("servers");
  if (!servers.IsArray()) {
    Debug::LogWarning("NTPDate: ", path, ": expected { \"servers\": [ host, ... ] }");
    return false;
  }
  NTP_SERVERS.clear();
  for (size_t i = 0; i < servers.size(); ++i) {
    const DataView entry = servers[i];
    if (!entry.IsString() || !ParseEndpoint(entry.String(), NTP_SERVER_PORT)) {
      Debug::LogWarning("NTPDate: ", path, ": /servers/", i, ": expected a host or host:port");
      continue;
    }
    NTP_SERVERS.push_back(entry.String());
  }
  return true;
}

void NTPDate::Awake() {
  NTP_SERVER_ID = 0;
  if (NTP_SERVERS.empty()) LoadServers(Resources::assetDirectory() + "/" + kServerSettings);
  if (!requestRunning()) RefreshNetworkTimeAsync();
}

void NTPDate::Update() {
  if (request_) WaitForRequest();
  std::erase_if(closing_, [](const auto& r) { return !r->timeRequestThread.running(); });
}

void NTPDate::WaitForRequest() {
  const auto waited = DeviceClock::SteadyNow() - request_->start;
  if (request_->running() && waited < std::chrono::duration<float>(NTP_TIMEOUT)) return;
  // This request's routine ends here; what the handlers below start is a new one.
  std::shared_ptr<TimeRequest> done = std::move(request_);
  std::optional<UtcTime> time;
  if (done->running()) {
    done->udpClient.Close();
    closing_.push_back(done);
  } else {
    time = done->answer();
  }

  if (time) {
    ntpDate = *time;
    updateTime = Time::realtimeSinceStartup;
    if (!isTimeSynced) {
      isTimeSynced = true;
      OnTimeInitialized.Raise();
    }
    return;
  }
  UseDeviceTime();
  // Only marked: the error's answer (the day counter's reset) asks the next server, and a
  // reset here as well would start a request that answer closes at once.
  isTimeSynced = false;
  Debug::LogWarning("NTP is using device time.");
  OnTimeRequestError.Raise();
}

void NTPDate::UseDeviceTime() {
  ntpDate = DeviceClock::UtcNow();
  updateTime = Time::realtimeSinceStartup;
}

void NTPDate::CloseRequest() {
  if (!request_) return;
  request_->udpClient.Close();
  closing_.push_back(std::move(request_));
}

void NTPDate::OnApplicationPause(bool paused) {
  if (!paused) Reset();
}

void NTPDate::OnApplicationFocus(bool focused) {
  if (focused) Reset();
}

void NTPDate::OnApplicationQuit() {
  CloseRequest();
}

// Closing first moves a request in flight into closing_, so its worker is waited for as well. All
// workers share one deadline: if the first takes 700 ms, about 300 ms remain for the rest, and
// once the time is used up the wait is 0.
void NTPDate::OnDestroy() {
  CloseRequest();
  const auto deadline = std::chrono::steady_clock::now() + kWorkerEndWait;
  for (const auto& r : closing_) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    r->timeRequestThread.WaitFor(std::max(left, std::chrono::milliseconds(0)));
  }
  closing_.clear();
}

PT_REGISTER_COMPONENT(NTPDate, Behaviour);
