// The day counter by network time, in a time zone the test sets: the first day, same-day
// updates, the next day, gaps, a clock going back, midnight; and its answer to sync errors.

#include <gtest/gtest.h>

#include "platform/assets/SceneManager.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/PlayerPrefs.h"
#include "save/DataUser.h"
#include "support/TempDir.h"
#include "time/DaysManager.h"
#include "time/FakeTimeServer.h"
#include "time/NtpFixture.h"

namespace {

// DataUser is the only store here, because the day counter's results are kept in it.
const char* kScene = R"({ "objects": [
  { "name": "SessionData", "components": [ { "type": "SessionData" } ] },
  { "name": "DataManager", "components": [ { "type": "DataManager" } ], "children": [
    { "name": "DataUser", "components": [ { "type": "DataUser" } ] } ] },
  { "name": "Managers", "children": [
    { "name": "NTPDate", "components": [ { "type": "NTPDate" } ] },
    { "name": "DaysManager", "components": [ { "type": "DaysManager" } ] } ] } ] })";

class DaysManagerTest : public NtpFixture {
 protected:
  DaysManagerTest() {
    // The directory must be set before the reload, so that preferences come from this test's own
    // empty folder.
    DataDirectory::Set(saves.str());
    PlayerPrefs::Reload();
  }
  // The scene over servers that tests never ask, so the clock is the test's to set.
  void Boot(std::vector<std::string> servers = {"192.0.2.1"}) {
    // The fixture leaves the list empty, so it is filled before the scene wakes and its client can
    // ask for the time.
    NTPDate::NTP_SERVERS = std::move(servers);
    LoadScene(kScene);
    ASSERT_TRUE(DaysManager::Instance && DaysManager::Instance->ntpDate);
    ntp = DaysManager::Instance->ntpDate.get();
  }
  // Network time says `utc` now.
  void SyncedAt(DeviceClock::UtcTime utc) {
    // Sets the fields by hand, with updateTime at the present moment so that no elapsed time is
    // added to `utc`. No event is raised, so the test must call TryUpdateDays itself.
    ntp->isTimeSynced = true;
    ntp->ntpDate = utc;
    ntp->updateTime = Time::realtimeSinceStartup;
  }
  DataUser& user() { return *DataUser::data; }

  TempDir saves;
  NTPDate* ntp = nullptr;
};

TEST(PackedDate, KeepsTheUtcMomentAsLocalTicks) {
  // A tick is 100 ns, so the half second adds 5000000 to 636847043840000000.
  const DeviceClock::UtcTime t = Utc(2019, 2, 2, 11, 39, 44, 500);
  // Ticks since 0001-01-01 with the local mark in bit 63.
  EXPECT_EQ(PackLocalDate(t), static_cast<int64_t>(0x8000000000000000ull | 636847043845000000ull));
  EXPECT_EQ(UnpackLocalDate(PackLocalDate(t)), t);
  // The first value has the right ticks but no mark, -1 has the mark with every other bit set as
  // well, and 1 has no mark.
  for (const int64_t damaged : {int64_t{636847043845000000}, int64_t{-1}, int64_t{1}}) {
    EXPECT_FALSE(UnpackLocalDate(damaged).has_value()) << damaged;
  }
}

TEST_F(DaysManagerTest, CountsLocalCalendarDaysByNetworkTime) {
  DeviceClock::SetTimeZone(9h);  // local = UTC + 9
  Boot();
  struct Visit {
    const char* what;
    DeviceClock::UtcTime utc;
    int active, ret;
    bool sameDay;
  };
  // A visit is a new day when its local date differs from the stored one. days_ret is 1 only when
  // it is the very next date, as for 15:01 UTC, which is 00:01 on the 11th at UTC + 9. A gap sets
  // it to 0. Going back also sets it to 0, leaves days_active at 4 and stores the earlier date, so
  // the 15th then counts again as day 5.
  const Visit visits[] = {
      {"first day, 10:00 local", Utc(2026, 3, 10, 1), 1, 0, false},
      {"18:00", Utc(2026, 3, 10, 9), 1, 0, true},
      {"23:59", Utc(2026, 3, 10, 14, 59), 1, 0, true},
      {"00:01 the next day (still the 10th in UTC)", Utc(2026, 3, 10, 15, 1), 2, 1, false},
      {"23:59 that day", Utc(2026, 3, 11, 14, 59), 2, 1, true},
      {"after a gap", Utc(2026, 3, 14, 3), 3, 0, false},
      {"the next day", Utc(2026, 3, 15, 3), 4, 1, false},
      {"the clock goes back a day", Utc(2026, 3, 14, 3), 4, 0, false},
      {"the day after the back date", Utc(2026, 3, 15, 3), 5, 1, false},
  };
  for (const Visit& v : visits) {
    SCOPED_TRACE(v.what);
    SyncedAt(v.utc);
    // The whole moment is compared and not just the date: later visits on a day keep the time of
    // the first.
    const int64_t before = user().days_prev;
    DaysManager::Instance->TryUpdateDays();
    EXPECT_EQ(int(user().days_active), v.active);
    EXPECT_EQ(int(user().days_ret), v.ret);
    if (v.sameDay) {
      EXPECT_EQ(int64_t(user().days_prev), before) << "a same-day update changes nothing";
    } else {
      EXPECT_EQ(UnpackLocalDate(user().days_prev), v.utc);
    }
  }
  // The last visit was at 03:00 UTC, so the local time kept is 12:00 on the 15th.
  EXPECT_EQ(DaysManager::Instance->curDateTime, DeviceClock::ToLocal(Utc(2026, 3, 15, 3)));
}

TEST_F(DaysManagerTest, WithoutNetworkTimeNothingIsCountedAndTheNextServerIsAsked) {
  Boot({"192.0.2.1", "192.0.2.2", "192.0.2.3", "192.0.2.4"});
  // Two days before the device's clock: if device time were used for counting, this would be a new
  // day and days_active would rise.
  user().days_prev = PackLocalDate(kDeviceTime - 48h);
  DaysManager::Instance->TryUpdateDays();
  EXPECT_EQ(int(user().days_active), 0);
  EXPECT_EQ(int64_t(user().days_prev), PackLocalDate(kDeviceTime - 48h));
  EXPECT_EQ(ntp->NTP_SERVER_ID, 1) << "one server on, none skipped";
}

TEST_F(DaysManagerTest, AMenuWhileARequestIsInFlightLetsEachServerWaitItsTurn) {
  AllowProblems();
  FakeTimeServer silent(FakeTimeServer::Silent());
  FakeTimeServer first(FakeTimeServer::Reply(kReply2019));
  FakeTimeServer second(FakeTimeServer::Reply(NtpReply(0xE0015180u, 0)));  // a day later
  Boot({silent.endpoint(), first.endpoint(), second.endpoint()});
  // Waits with the clocks held until the request has really arrived, so that the menu below finds
  // it in flight with its whole wait left.
  ASSERT_TRUE(WaitFor([&] { return silent.requests() > 0; }));

  // The menu comes up while the start-up request still waits.
  Step();
  // With a request running, the call must neither move to another server nor start a second
  // request.
  DaysManager::Instance->TryUpdateDays();
  EXPECT_EQ(ntp->NTP_SERVER_ID, 0);
  EXPECT_TRUE(ntp->requestRunning());
  // The wait for a silent server ends between 2.9 s and 3.1 s, so the two steps check it from both
  // sides.
  PassRealTime(2.9f);
  EXPECT_EQ(first.requests(), 0) << "the silent server still has its wait";

  PassRealTime(0.2f);
  ASSERT_TRUE(WaitFor([&] { return ntp->isTimeSynced; }));
  EXPECT_EQ(ntp->NTP_SERVER_ID, 1);
  EXPECT_EQ(first.requests(), 1);
  EXPECT_EQ(second.requests(), 0);
  // The second server's reply is a day later, so the stored date also proves which reply was used.
  // The sync itself counted the day, with no further call from the test.
  EXPECT_EQ(int(user().days_active), 1);
  EXPECT_EQ(UnpackLocalDate(user().days_prev), Utc(2019, 2, 2, 11, 39, 44, 500));
}

TEST_F(DaysManagerTest, AOneServerListIsAskedAgainAtTheNextMenu) {
  AllowProblems();
  // Silent at start-up, then answering.
  FakeTimeServer server([asked = 0](UdpPeer& self, const sockaddr_storage& client) mutable {
    if (asked++ > 0) self.SendTo(client, kReply2019);
  });
  Boot({server.endpoint()});
  ASSERT_TRUE(WaitFor([&] { return server.requests() > 0; }));
  // Past the wait of about 3 s. With a single entry there is no other server to go on to, so the
  // index stays 0 and nothing is asked until the next TryUpdateDays.
  PassRealTime(3.1f);
  EXPECT_FALSE(ntp->requestRunning()) << "the failure ends the chain";
  EXPECT_EQ(ntp->NTP_SERVER_ID, 0);

  DaysManager::Instance->TryUpdateDays();
  EXPECT_TRUE(ntp->requestRunning());
  ASSERT_TRUE(WaitFor([&] { return ntp->isTimeSynced; }));
  EXPECT_EQ(server.requests(), 2);
  EXPECT_EQ(int(user().days_active), 1);
}

TEST_F(DaysManagerTest, AFailedRefreshOfASyncedClockMovesOneServerOn) {
  AllowProblems();
  FakeTimeServer flaky([asked = 0](UdpPeer& self, const sockaddr_storage& client) mutable {
    // The first request gets a good reply and each later one gets 3 bytes, far short of the 48 of
    // a time reply, so the refresh fails at once without a wait.
    self.SendTo(client, asked++ == 0 ? kReply2019 : std::vector<uint8_t>{1, 2, 3});
  });
  FakeTimeServer first(FakeTimeServer::Reply(kReply2019));
  FakeTimeServer second(FakeTimeServer::Reply(kReply2019));
  Boot({flaky.endpoint(), first.endpoint(), second.endpoint()});
  ASSERT_TRUE(WaitFor([&] { return ntp->isTimeSynced; }));

  ntp->RefreshNetworkTimeAsync();
  // The refresh asks the current server again, hence its second request. The loss of sync is
  // awaited first, because otherwise the next wait could end on the old sync.
  ASSERT_TRUE(WaitFor([&] { return flaky.requests() == 2 && !ntp->isTimeSynced; }));
  ASSERT_TRUE(WaitFor([&] { return ntp->isTimeSynced; }));
  EXPECT_EQ(ntp->NTP_SERVER_ID, 1);
  EXPECT_EQ(first.requests(), 1);
  EXPECT_EQ(second.requests(), 0);
}

TEST_F(DaysManagerTest, ADamagedLastDayIsReplacedWithAWarning) {
  AllowProblems();
  Boot();
  // The unreadable date is treated as no earlier visit, so days_active goes from 0 to 1 and the
  // value is replaced by today's.
  user().days_prev = 12345;  // no local mark
  SyncedAt(Utc(2026, 3, 10, 1));
  DaysManager::Instance->TryUpdateDays();
  EXPECT_EQ(int(user().days_active), 1);
  EXPECT_EQ(UnpackLocalDate(user().days_prev), Utc(2026, 3, 10, 1));
  EXPECT_EQ(log.Count(LogLevel::Warning, "days_prev 12345 is not a date"), 1u);
}

// Nothing here calls TryUpdateDays, so the count comes from the sync alone. Problems are not
// allowed either, so a good sync must log no warning.
TEST_F(DaysManagerTest, TheFirstSyncCountsTheDay) {
  FakeTimeServer server(FakeTimeServer::Reply(kReply2019));
  Boot({server.endpoint()});
  ASSERT_TRUE(WaitFor([&] { return ntp->isTimeSynced; }));
  EXPECT_EQ(int(user().days_active), 1);
  EXPECT_EQ(int(user().days_ret), 0);
  EXPECT_EQ(UnpackLocalDate(user().days_prev), Utc(2019, 2, 2, 11, 39, 44, 500));
}

TEST_F(DaysManagerTest, SevenFailuresFromStartUpEndTheChainAtServerZero) {
  AllowProblems();
  // 0x24 is (4 << 3) | 4, the same first byte that NtpReply writes, so the reply is wrong only in
  // its length. One server stands in all seven places and so counts every request.
  FakeTimeServer server(FakeTimeServer::Reply({0x24}));
  Boot(std::vector<std::string>(7, server.endpoint()));
  int errors = 0;
  ntp->OnTimeRequestError.Subscribe([&errors] { ++errors; });
  ASSERT_TRUE(WaitFor([&] { return errors == 7; }));
  // A few more frames give an eighth request the chance to show itself if the chain had not ended.
  Step(3);
  EXPECT_EQ(errors, 7);
  EXPECT_EQ(server.requests(), 7);
  EXPECT_EQ(ntp->NTP_SERVER_ID, 0);
  EXPECT_FALSE(ntp->requestRunning());
  EXPECT_FALSE(ntp->isTimeSynced);
  // Without a sync, CurDate falls back to the device's clock, yet no day is counted from it.
  EXPECT_EQ(ntp->CurDate(), kDeviceTime);
  EXPECT_EQ(int(user().days_active), 0);
  EXPECT_EQ(log.Count(LogLevel::Warning, "NTP is using device time."), 7u);

  // The next reset starts again with server 1.
  ntp->Reset();
  EXPECT_EQ(ntp->NTP_SERVER_ID, 1);
  EXPECT_TRUE(ntp->requestRunning());
}

}  // namespace
