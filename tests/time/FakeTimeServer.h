#pragma once
// An SNTP server on a free loopback port with a thread of its own. Each request is kept and
// handed to `answer`, which sends what the test wants (or nothing) through the server's socket.

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/net/UdpPeer.h"

// A 48-byte reply of a synchronised stratum-2 server (no leap warning, version 4, `mode`)
// whose transmit time is seconds.fraction.
inline std::vector<uint8_t> NtpReply(uint32_t seconds, uint32_t fraction, uint8_t mode = 4) {
  std::vector<uint8_t> bytes(48, 0);
  bytes[0] = static_cast<uint8_t>((4 << 3) | mode);
  bytes[1] = 2;
  for (int i = 0; i < 4; ++i) {
    bytes[40 + i] = static_cast<uint8_t>(seconds >> (24 - 8 * i));
    bytes[44 + i] = static_cast<uint8_t>(fraction >> (24 - 8 * i));
  }
  return bytes;
}

// 2019-02-02 11:39:44.500 UTC.
inline const std::vector<uint8_t> kReply2019 = NtpReply(0xE0000000u, 0x80000000u);

// `bytes` with the byte at `offset` replaced.
inline std::vector<uint8_t> WithByte(std::vector<uint8_t> bytes, size_t offset, uint8_t value) {
  bytes.at(offset) = value;
  return bytes;
}

class FakeTimeServer {
 public:
  using Answer = std::function<void(UdpPeer& self, const sockaddr_storage& client)>;

  static Answer Reply(std::vector<uint8_t> bytes) {
    return [bytes](UdpPeer& self, const sockaddr_storage& client) { self.SendTo(client, bytes); };
  }
  static Answer Silent() {
    return [](UdpPeer&, const sockaddr_storage&) {};
  }

  explicit FakeTimeServer(Answer answer) : answer_(std::move(answer)) {
    thread_ = std::thread([this] { Serve(); });
  }
  ~FakeTimeServer() {
    stop_ = true;
    thread_.join();
  }

  std::string endpoint() const { return peer_.endpoint(); }
  int requests() const { return requests_; }
  std::vector<uint8_t> firstRequest() const {
    std::lock_guard lock(mutex_);
    return first_;
  }
  // Sends to whoever asked last, whenever the test says (a late reply).
  void SendToLastClient(const std::vector<uint8_t>& bytes) {
    std::lock_guard lock(mutex_);
    peer_.SendTo(last_, bytes);
  }

 private:
  void Serve() {
    while (!stop_) {
      sockaddr_storage client{};
      const auto request = peer_.Receive(std::chrono::milliseconds(10), &client);
      if (!request) continue;
      std::lock_guard lock(mutex_);
      if (requests_ == 0) first_ = *request;
      last_ = client;
      ++requests_;
      answer_(peer_, client);
    }
  }

  UdpPeer peer_;
  Answer answer_;
  mutable std::mutex mutex_;
  std::vector<uint8_t> first_;
  sockaddr_storage last_{};
  std::atomic<int> requests_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};
