// The network time client against fake servers on loopback ports: the decode, the 3 s wait,
// replies that cannot be used, server rotation, and the resets on resume and focus.

#include <gtest/gtest.h>

#include "platform/app/Application.h"
#include "support/TempDir.h"
#include "time/FakeTimeServer.h"
#include "time/NtpFixture.h"

namespace {

// Runs the network time client against scripted UDP servers on loopback and checks which time the
// game then goes by. Tests with a client fill the static NTP_SERVERS list first and add the client
// second, because adding it already asks the first entry if that may be asked. The outcome shows
// in the initialized and errors counters, so tests wait on those before they read the clock or the
// server index. Tests that provoke warnings call AllowProblems() beforehand.
class NTPDateTest : public NtpFixture {};

// Pure decode, no sockets. Bytes 40-47 hold seconds since 1900 and a 32-bit fraction: 0xE0000000
// is 3758096384 s, less the 2208988800 s from 1900 to 1970 leaves 1549107584, which is 2019-02-02
// 11:39:44; 0x80000000 / 2^32 adds 500 ms.
TEST(NTPDateDecode, UsesOnlyFullRepliesOfSynchronisedServersWithATransmitTime) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::optional<DeviceClock::UtcTime> time;
  };
  std::vector<uint8_t> longer = kReply2019;
  longer.resize(68, 0xAB);  // extension fields are ignored
  // The top bit of the seconds picks the era: from 0x80000000 up they count from 1900, below that
  // another 2^32 s is added, which lands after the 2036 wrap. Zero seconds are therefore valid,
  // and the transmit time counts as missing when the fraction is zero too. In byte 0, 0x64 is leap
  // 1, version 4, mode 4; 0xE4 differs just in leap 3.
  const Case cases[] = {
      {"bytes 40-47 E0000000 80000000", kReply2019, Utc(2019, 2, 2, 11, 39, 44, 500)},
      {"longer than 48 bytes", longer, Utc(2019, 2, 2, 11, 39, 44, 500)},
      {"seconds only", NtpReply(0xE0000000u, 0), Utc(2019, 2, 2, 11, 39, 44)},
      {"today", NtpReply(0xEED63640u, 0), Utc(2026, 12, 23, 12)},
      {"top bit set is still era 0", NtpReply(0x80000000u, 0), Utc(1968, 1, 20, 3, 14, 8)},
      {"last second before the wrap", NtpReply(0xFFFFFFFFu, 0x80000000u),
       Utc(2036, 2, 7, 6, 28, 15, 500)},
      {"first second of era 1", NtpReply(0, 0x80000000u), Utc(2036, 2, 7, 6, 28, 16, 500)},
      {"after the wrap", NtpReply(1, 0), Utc(2036, 2, 7, 6, 28, 17)},
      {"top bit clear: era 1, up to 2104", NtpReply(0x7FFFFFFFu, 0), Utc(2104, 2, 26, 9, 42, 23)},
      {"47 bytes", std::vector<uint8_t>(kReply2019.begin(), kReply2019.end() - 1), std::nullopt},
      {"client mode", NtpReply(0xE0000000u, 0, 3), std::nullopt},
      {"broadcast mode", NtpReply(0xE0000000u, 0, 5), std::nullopt},
      {"no transmit time", NtpReply(0, 0), std::nullopt},
      // Byte 0's top two bits are the leap indicator, byte 1 the stratum.
      {"leap second announced", WithByte(kReply2019, 0, 0x64), Utc(2019, 2, 2, 11, 39, 44, 500)},
      {"stratum 1", WithByte(kReply2019, 1, 1), Utc(2019, 2, 2, 11, 39, 44, 500)},
      {"stratum 15", WithByte(kReply2019, 1, 15), Utc(2019, 2, 2, 11, 39, 44, 500)},
      {"leap indicator 3: not synchronised", WithByte(kReply2019, 0, 0xE4), std::nullopt},
      {"stratum 0: kiss-of-death", WithByte(kReply2019, 1, 0), std::nullopt},
      {"stratum 16: not synchronised", WithByte(kReply2019, 1, 16), std::nullopt},
      {"stratum 255", WithByte(kReply2019, 1, 255), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NTPDate::DecodeReply(c.bytes.data(), c.bytes.size()), c.time);
  }
}

TEST_F(NTPDateTest, AServerReplySyncsTheClockWhichThenRunsOnRealTime) {
  FakeTimeServer server(FakeTimeServer::Reply(kReply2019));
  NTPDate::NTP_SERVERS = {server.endpoint()};
  NTPDate* ntp = AddClient();
  ASSERT_TRUE(WaitFor([&] { return initialized > 0; }));

  const std::vector<uint8_t> request = server.firstRequest();
  ASSERT_EQ(request.size(), 48u);
  EXPECT_EQ(request[0], 0x23);
  EXPECT_EQ(std::count(request.begin(), request.end(), 0), 47);
  EXPECT_TRUE(ntp->isTimeSynced);
  EXPECT_FALSE(ntp->requestRunning());
  EXPECT_EQ(ntp->CurDate(), Utc(2019, 2, 2, 11, 39, 44, 500));

  // Ten seconds of real time later, whatever the device clock does meanwhile.
  DeviceClock::SetUtcNow([] { return kDeviceTime - 24h * 400; });
  // The device clock has just been thrown back 400 days, so a CurDate() that leaned on it would
  // miss by that much.
  PassRealTime(10.0f);
  EXPECT_NEAR(duration<double>(ntp->CurDate() - Utc(2019, 2, 2, 11, 39, 44, 500)).count(), 10.0,
              0.02);
  // IsTimeSynced() is more than a getter: while unsynced it moves on to the next server. Here the
  // clock is synced, so the index has to stay at 0.
  EXPECT_TRUE(ntp->IsTimeSynced());
  EXPECT_EQ(ntp->NTP_SERVER_ID, 0) << "reading while synced resets nothing";
  EXPECT_EQ(initialized, 1);
  EXPECT_EQ(errors, 0);
}

TEST_F(NTPDateTest, RepliesThatCannotBeUsedFallBackToDeviceTimeOnce) {
  AllowProblems();
  struct Case {
    const char* name;
    std::vector<uint8_t> reply;
  };
  const Case cases[] = {
      {"short reply", std::vector<uint8_t>(10, 0x24)},
      {"empty datagram", {}},
      {"client mode", NtpReply(0xE0000000u, 0, 3)},
      {"zero transmit time", NtpReply(0, 0)},
      {"kiss-of-death", WithByte(kReply2019, 1, 0)},
      {"unsynchronised server", WithByte(kReply2019, 0, 0xE4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture. A leftover error count of 1 would end the wait below before
    // this case's server had answered.
    log.Clear();
    initialized = errors = 0;
    FakeTimeServer server(FakeTimeServer::Reply(c.reply));
    NTPDate::NTP_SERVERS = {server.endpoint()};
    NTPDate* ntp = AddClient();
    ASSERT_TRUE(WaitFor([&] { return errors > 0; }));
    Step(3);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(initialized, 0);
    EXPECT_FALSE(ntp->isTimeSynced);
    EXPECT_FALSE(ntp->requestRunning());
    EXPECT_EQ(ntp->CurDate(), kDeviceTime);
    EXPECT_EQ(Warnings(), std::vector<std::string>{"NTP is using device time."});
    Object::DestroyImmediate(ntp->gameObject());
  }
}

TEST_F(NTPDateTest, ASilentServerGetsThreeSecondsThenDeviceTimeAndALateReplyIsIgnored) {
  AllowProblems();
  FakeTimeServer server(FakeTimeServer::Silent());
  NTPDate::NTP_SERVERS = {server.endpoint()};
  NTPDate* ntp = AddClient();
  ASSERT_TRUE(WaitFor([&] { return server.requests() > 0; }));

  // Brackets the 3 s limit: at 2.9 s the request still runs, at 2.9 + 0.15 = 3.05 s it has ended
  // with one error and device time.
  PassRealTime(2.9f);
  EXPECT_TRUE(ntp->requestRunning());
  EXPECT_EQ(errors, 0);
  PassRealTime(0.15f);
  EXPECT_FALSE(ntp->requestRunning());
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(ntp->ntpDate, kDeviceTime);
  EXPECT_EQ(log.Count(LogLevel::Warning, "NTP is using device time."), 1u);

  // The wait's end closed the socket, so the reply finds no one listening.
  ASSERT_TRUE(WaitFor([&] {
    return log.Count(LogLevel::Warning, "Cannot get time via NTP: the socket was closed") == 1;
  }));
  server.SendToLastClient(kReply2019);
  PassRealTime(0.5f);
  EXPECT_FALSE(ntp->isTimeSynced);
  EXPECT_EQ(initialized, 0);
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(ntp->ntpDate, kDeviceTime);
}

TEST_F(NTPDateTest, TheWaitIsRealTimeSoFastHeadlessFramesDoNotCutItShort) {
  FakeTimeServer server([](UdpPeer& self, const sockaddr_storage& client) {
    std::this_thread::sleep_for(200ms);
    self.SendTo(client, kReply2019);
  });
  NTPDate::NTP_SERVERS = {server.endpoint()};
  AddClient();
  // Headless frames: each adds 1/60 s to the application's clock and runs as fast as it can,
  // so several seconds of that clock pass while the reply is on its way.
  const auto deadline = steady_clock::now() + 5s;
  // At 1/60 s a pass, about 180 passes take the application's clock over 3 s, while the reply
  // needs 200 ms of real time. The 5 s deadline keeps a client that reports nothing from hanging
  // the test.
  while (initialized + errors == 0 && steady_clock::now() < deadline) {
    Time::realtimeSinceStartup += 1.0f / 60.0f;
    Step();
  }
  // Guards the test itself: had too few frames run to carry this clock past the timeout, a sync
  // would prove nothing.
  EXPECT_GT(Time::realtimeSinceStartup, NTPDate::NTP_TIMEOUT);
  EXPECT_EQ(initialized, 1);
  EXPECT_EQ(errors, 0);
}

TEST_F(NTPDateTest, AReplyFromAnotherPortIsDropped) {
  // Declared ahead of the server, whose handler holds a reference to it: locals are destroyed in
  // reverse order, so the server goes first.
  UdpPeer stranger;
  FakeTimeServer server([&stranger](UdpPeer& self, const sockaddr_storage& client) {
    stranger.SendTo(client, NtpReply(0xE1000000u, 0));  // would read as 2019-08-03
    self.SendTo(client, kReply2019);
  });
  NTPDate::NTP_SERVERS = {server.endpoint()};
  NTPDate* ntp = AddClient();
  ASSERT_TRUE(WaitFor([&] { return initialized > 0; }));
  EXPECT_EQ(ntp->CurDate(), Utc(2019, 2, 2, 11, 39, 44, 500));
}

TEST_F(NTPDateTest, ReadingTheSyncFlagWhileUnsyncedAsksTheNextServer) {
  AllowProblems();
  FakeTimeServer broken(FakeTimeServer::Reply({1, 2, 3}));
  FakeTimeServer good(FakeTimeServer::Reply(kReply2019));
  NTPDate::NTP_SERVERS = {broken.endpoint(), good.endpoint()};
  NTPDate* ntp = AddClient();
  ASSERT_TRUE(WaitFor([&] { return errors > 0; }));
  EXPECT_FALSE(ntp->requestRunning()) << "with nobody answering the error, the chain stops";

  // The read returns false and, as a side effect, steps the index from 0 to 1 and starts the next
  // request.
  EXPECT_FALSE(ntp->IsTimeSynced());
  EXPECT_EQ(ntp->NTP_SERVER_ID, 1);
  EXPECT_TRUE(ntp->requestRunning());
  ASSERT_TRUE(WaitFor([&] { return initialized > 0; }));
  EXPECT_TRUE(ntp->IsTimeSynced());
  EXPECT_EQ(ntp->CurDate(), Utc(2019, 2, 2, 11, 39, 44, 500));
  EXPECT_EQ(good.requests(), 1);
}

TEST_F(NTPDateTest, ResumingOrRegainingFocusResetsToTheNextServer) {
  // Server i answers with a time i days after the first.
  std::vector<std::unique_ptr<FakeTimeServer>> servers;
  // Appending puts server i at index i provided the list starts out empty; the index and date
  // checks below rely on that match. 86400 s is one day, so server 2 answers 4 February.
  for (uint32_t i = 0; i < 3; ++i) {
    servers.push_back(std::make_unique<FakeTimeServer>(
        FakeTimeServer::Reply(NtpReply(0xE0000000u + i * 86400, 0x80000000u))));
    NTPDate::NTP_SERVERS.push_back(servers.back()->endpoint());
  }
  NTPDate* ntp = AddClient();
  ASSERT_TRUE(WaitFor([&] { return initialized == 1; }));
  PassRealTime(5.0f);

  // Each entry is a full leave-and-return pair. The index must go up by exactly one per pair, so
  // leaving and returning may not both cause a reset.
  const std::function<void()> returns[] = {
      [] {
        Application::NotifyPause(true);
        Application::NotifyPause(false);
      },
      [] {
        Application::NotifyFocus(false);
        Application::NotifyFocus(true);
      },
  };
  for (int i = 1; i <= 2; ++i) {
    SCOPED_TRACE(i == 1 ? "resume" : "focus");
    const DeviceClock::UtcTime before = ntp->CurDate();
    returns[i - 1]();
    EXPECT_FALSE(ntp->isTimeSynced);
    EXPECT_EQ(ntp->NTP_SERVER_ID, i);
    // The stored time keeps running until the new answer replaces it.
    PassRealTime(1.0f / 60.0f);
    EXPECT_GT(ntp->CurDate(), before);
    ASSERT_TRUE(WaitFor([&] { return initialized == i + 1; }));
    EXPECT_EQ(ntp->CurDate(), Utc(2019, 2, 2 + i, 11, 39, 44, 500));
  }
  EXPECT_EQ(errors, 0);
}

TEST_F(NTPDateTest, QuickResetsCloseEachWorkerWhereverItIsAndOnlyTheLastAnswerCounts) {
  AllowProblems();
  // Server i answers i days after the first, some at once and some a little later, so the
  // resets close workers before they connect, while they wait and after their reply is in.
  std::vector<std::unique_ptr<FakeTimeServer>> servers;
  for (uint32_t i = 0; i < 8; ++i) {
    const std::vector<uint8_t> reply = NtpReply(0xE0000000u + i * 86400, 0x80000000u);
    servers.push_back(
        std::make_unique<FakeTimeServer>([reply, i](UdpPeer& self, const sockaddr_storage& client) {
          std::this_thread::sleep_for(microseconds(300 * (i % 3)));
          self.SendTo(client, reply);
        }));
    NTPDate::NTP_SERVERS.push_back(servers.back()->endpoint());
  }
  NTPDate* ntp = AddClient();
  const microseconds gaps[] = {0us, 200us, 1ms, 3ms};
  for (size_t round = 0; round < std::size(gaps); ++round) {
    SCOPED_TRACE(round);
    // Round 0 uses the request AddClient() started. Later rounds must ask for themselves, since
    // the reset that ended the round before went back to server 0 without a request.
    if (round > 0) ntp->RefreshNetworkTimeAsync();
    // Seven resets walk the index from 0 to 7, so server 7 is left to answer: 2 February plus 7
    // days is the 9 February expected below.
    for (int next = 1; next < 8; ++next) {
      std::this_thread::sleep_for(gaps[round]);
      ntp->Reset();
      ASSERT_EQ(ntp->NTP_SERVER_ID, next);
    }
    ASSERT_TRUE(WaitFor([&] { return initialized == static_cast<int>(round) + 1; }));
    EXPECT_EQ(ntp->CurDate(), Utc(2019, 2, 9, 11, 39, 44, 500));
    ntp->Reset();  // past the last server: back to the first, nothing asked
  }
  EXPECT_FALSE(ntp->requestRunning());
  EXPECT_EQ(errors, 0);
  // Destroying the client first lets the last worker finish, so the log is complete when read. How
  // many closed-socket warnings it holds depends on timing, so their text is checked and not their
  // number.
  Object::DestroyImmediate(ntp->gameObject());
  for (const LogEntry& entry : log.Entries()) {
    EXPECT_EQ(entry.message, "Cannot get time via NTP: the socket was closed");
  }
}

TEST_F(NTPDateTest, OfflineItNeverAsksAServerOffThisMachine) {
  // A precondition rather than a result: if the run were not limited to loopback, this test would
  // send requests off the machine.
  ASSERT_EQ(RunScope(Application::isOffline()), NetScope::LoopbackOnly);
  FakeTimeServer local(FakeTimeServer::Reply(kReply2019));
  NTPDate::NTP_SERVERS = {"time.example.com", "192.0.2.1:123", local.endpoint()};
  NTPDate* ntp = AddClient();
  EXPECT_FALSE(ntp->requestRunning());
  EXPECT_EQ(ntp->CurDate(), kDeviceTime);
  // Two resets step the index from 0 to 2. Entry 1 is passed over like entry 0, without counting
  // an error; entry 2 is local and gets asked.
  ntp->Reset();
  EXPECT_FALSE(ntp->requestRunning());
  ntp->Reset();
  ASSERT_TRUE(WaitFor([&] { return initialized > 0; })) << "loopback servers are still asked";
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(log.Count(LogLevel::Info, "NTP stays on this machine"), 1u);
}

TEST_F(NTPDateTest, DestroyingTheClientEndsItsWaitingWorker) {
  AllowProblems();
  FakeTimeServer server(FakeTimeServer::Silent());
  NTPDate::NTP_SERVERS = {server.endpoint()};
  NTPDate* ntp = AddClient();
  ASSERT_TRUE(WaitFor([&] { return server.requests() > 0; }));
  // No wait follows before the log is checked, so destruction has to block until the worker has
  // ended.
  Object::DestroyImmediate(ntp->gameObject());
  // The worker's last word is in before the client is gone.
  EXPECT_EQ(log.Count(LogLevel::Warning, "Cannot get time via NTP: the socket was closed"), 1u);
  EXPECT_EQ(errors, 0);
}

TEST_F(NTPDateTest, ServerListComesFromTheSettingsFile) {
  AllowProblems();
  ASSERT_TRUE(NTPDate::LoadServers(std::string(PT_ASSET_DIR) + "/" + NTPDate::kServerSettings));
  // The settings file lists seven servers; adding or removing one there means changing this number
  // too.
  ASSERT_EQ(NTPDate::NTP_SERVERS.size(), 7u);
  for (const std::string& host : NTPDate::NTP_SERVERS) {
    EXPECT_FALSE(IsLoopbackHost(host)) << host;
  }
  EXPECT_EQ(log.Problems(), "");

  TempDir dir;
  const std::string file = dir.str() + "/servers.json";
  // Entry 1 is a number and entry 2 has no usable port. Both are skipped with a warning that names
  // their JSON path, and the good entries replace the seven loaded before instead of joining them.
  dir.Write("servers.json", R"({ "servers": ["127.0.0.1:9", 5, "bad:port:x", "[::1]:9"] })");
  ASSERT_TRUE(NTPDate::LoadServers(file));
  EXPECT_EQ(NTPDate::NTP_SERVERS, (std::vector<std::string>{"127.0.0.1:9", "[::1]:9"}));
  EXPECT_EQ(log.Count(LogLevel::Warning, "/servers/1"), 1u);
  EXPECT_EQ(log.Count(LogLevel::Warning, "/servers/2"), 1u);

  // A broken file leaves the list as it was.
  log.Clear();
  dir.Write("servers.json", "{ \"servers\": [");
  EXPECT_FALSE(NTPDate::LoadServers(file));
  // These are the two entries of the load before, so a failed parse must not have touched the
  // list.
  EXPECT_EQ(NTPDate::NTP_SERVERS.size(), 2u);
  EXPECT_EQ(log.Count(LogLevel::Warning, file), 1u);
}

}  // namespace
