// The connected datagram socket: round trips on both loopback families, only the peer's
// datagrams arrive, Close ends a blocked wait, and loopback scope refuses everything else.

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "platform/net/UdpPeer.h"
#include "platform/net/UdpSocket.h"
#include "platform/net/WorkerThread.h"

namespace {

using namespace std::chrono_literals;

// Each socket test connects a UdpSocket with NetScope::LoopbackOnly and, where traffic is needed,
// plays the other end with a UdpPeer in the same process. The socket has to send first: the peer
// learns its address from that datagram and needs it to answer with SendTo. Waits that might not
// end run under std::async with a time limit, and failures are told apart by the NetError in the
// result. The last test leaves sockets aside and holds a WorkerThread busy with a promise, so that
// its running state can be checked at known moments.
const std::vector<uint8_t> kPing = {'p', 'i', 'n', 'g'};

// Blocks in Receive and returns just the bytes that came: the buffer is cut to `got`, which starts
// at 0, so a failure that leaves it alone yields an empty vector. The outcome goes out through
// `result`.
std::vector<uint8_t> ReceiveOn(UdpSocket& socket, NetResult& result) {
  std::vector<uint8_t> buffer(64);
  size_t got = 0;
  result = socket.Receive(buffer.data(), buffer.size(), got);
  buffer.resize(got);
  return buffer;
}

TEST(UdpSocket, RoundTripOnEachLoopbackFamily) {
  for (const char* address : {"127.0.0.1", "::1"}) {
    SCOPED_TRACE(address);
    UdpPeer peer(address);
    if (!peer.ok()) {
      // For the IPv4 address this assertion fails and ends the test, so only "::1" can get to the
      // continue.
      ASSERT_STRNE(address, "127.0.0.1") << "no IPv4 loopback";
      continue;  // a machine without IPv6
    }
    UdpSocket socket;
    ASSERT_TRUE(socket.Connect({peer.host(), peer.port()}, NetScope::LoopbackOnly));
    ASSERT_TRUE(socket.Send(kPing.data(), kPing.size()));
    sockaddr_storage client{};
    const auto request = peer.Receive(2s, &client);
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(*request, kPing);
    ASSERT_TRUE(peer.SendTo(client, {1, 2, 3}));
    NetResult result;
    EXPECT_EQ(ReceiveOn(socket, result), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(result) << result.message;
  }
}

TEST(UdpSocket, DatagramsFromAnyOtherSenderAreDropped) {
  UdpPeer peer, stranger;
  UdpSocket socket;
  ASSERT_TRUE(socket.Connect({"localhost", peer.port()}, NetScope::LoopbackOnly));
  ASSERT_TRUE(socket.Send(kPing.data(), kPing.size()));
  sockaddr_storage client{};
  ASSERT_TRUE(peer.Receive(2s, &client).has_value());
  // Same host, another port: the kernel never hands it to a connected socket.
  ASSERT_TRUE(stranger.SendTo(client, {6, 6, 6}));
  // Sent after the stranger's datagram: had that one been let through, the single Receive below
  // would return {6, 6, 6} first.
  ASSERT_TRUE(peer.SendTo(client, {7}));
  NetResult result;
  EXPECT_EQ(ReceiveOn(socket, result), std::vector<uint8_t>{7});
  EXPECT_TRUE(result) << result.message;
}

TEST(UdpSocket, CloseFromAnotherThreadEndsABlockedReceive) {
  UdpPeer peer;
  auto socket = std::make_shared<UdpSocket>();
  ASSERT_TRUE(socket->Connect({peer.host(), peer.port()}, NetScope::LoopbackOnly));
  // The lambda copies the shared pointer, so the socket lasts as long as the task that waits on
  // it.
  auto waiting = std::async(std::launch::async, [socket] {
    NetResult result;
    ReceiveOn(*socket, result);
    return result;
  });
  EXPECT_EQ(waiting.wait_for(50ms), std::future_status::timeout) << "returned with nothing sent";
  socket->Close();
  ASSERT_EQ(waiting.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(waiting.get().error, NetError::Closed);
  EXPECT_EQ(socket->Send(kPing.data(), kPing.size()).error, NetError::Closed);
}

TEST(UdpSocket, APortWithNoListenerIsAnErrorNotAHang) {
  // A freed port may be taken at once by a test running beside this one, whose server then
  // answers; such a try says nothing, and the next takes another port.
  NetResult result;
  for (int attempt = 0; attempt < 5; ++attempt) {
    uint16_t port = 0;
    {
      // The peer lives only in this block; its port has lost its listener before the socket
      // connects.
      UdpPeer gone;
      port = gone.port();
    }
    UdpSocket socket;
    ASSERT_TRUE(socket.Connect({"127.0.0.1", port}, NetScope::LoopbackOnly));
    ASSERT_TRUE(socket.Send(kPing.data(), kPing.size()));
    auto waiting = std::async(std::launch::async, [&socket] {
      NetResult received;
      ReceiveOn(socket, received);
      return received;
    });
    // Close ends a wait that is still blocked, so get() cannot hang. The result is then Closed,
    // which leaves the loop and fails the final check.
    if (waiting.wait_for(5s) != std::future_status::ready) socket.Close();
    result = waiting.get();
    // Only an answered try goes round again; five of those leave None in `result`, and the test
    // fails.
    if (result.error != NetError::None) break;
  }
  EXPECT_EQ(result.error, NetError::Receive) << result.message;
}

TEST(UdpSocket, LoopbackScopeRefusesOtherHostsBeforeAnyLookup) {
  for (const char* host : {"192.0.2.1", "2001:db8::1", "time.example.com"}) {
    SCOPED_TRACE(host);
    UdpSocket socket;
    const NetResult result = socket.Connect({host, 123}, NetScope::LoopbackOnly);
    EXPECT_EQ(result.error, NetError::Refused);
    EXPECT_NE(result.message.find(host), std::string::npos) << result.message;
    // A refused Connect leaves the socket unconnected, not closed, so the error is Send where a
    // closed socket gives Closed.
    EXPECT_EQ(socket.Send(kPing.data(), kPing.size()).error, NetError::Send);
  }
}

TEST(WorkerThread, RunsOnItsOwnThreadAndCanBeWaitedFor) {
  WorkerThread worker;
  EXPECT_TRUE(worker.WaitFor(0ms)) << "nothing started";
  std::promise<void> release;
  // The job blocks on this gate until set_value, which keeps the worker running through the checks
  // between. If the test leaves early, destroying the promise also makes the future ready, so the
  // job still ends.
  auto gate = std::make_shared<std::shared_future<void>>(release.get_future().share());
  std::string error;
  ASSERT_TRUE(worker.Start([gate] { gate->wait(); }, error)) << error;
  EXPECT_TRUE(worker.running());
  EXPECT_FALSE(worker.WaitFor(20ms));
  release.set_value();
  EXPECT_TRUE(worker.WaitFor(5s));
  EXPECT_FALSE(worker.running());
}

}  // namespace
