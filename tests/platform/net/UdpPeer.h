/*
 * Opens a UDP socket on a loopback address, lets the system choose the port and reads it back, so
 * tests can run side by side without agreeing on numbers. A test gives endpoint() to the code it
 * exercises, waits in Receive and answers with SendTo, using the sender address Receive filled in.
 * Setup failures do not throw: they leave ok() false, so check it first.
 */
#pragma once
// The far side of a datagram socket in tests: a UDP socket bound to a free loopback port.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class UdpPeer {
 public:
  // "127.0.0.1" or "::1"; ok() is false where that family is missing.
  explicit UdpPeer(const std::string& address = "127.0.0.1")
      : v6_(address.find(':') != std::string::npos) {
    // Large enough for either family, and zeroed so that the port stays 0, which asks bind for any
    // free one.
    sockaddr_storage bound{};
    socklen_t length = 0;
    if (v6_) {
      auto& a = reinterpret_cast<sockaddr_in6&>(bound);
      a.sin6_family = AF_INET6;
      inet_pton(AF_INET6, address.c_str(), &a.sin6_addr);
      length = sizeof(a);
    } else {
      auto& a = reinterpret_cast<sockaddr_in&>(bound);
      a.sin_family = AF_INET;
      inet_pton(AF_INET, address.c_str(), &a.sin_addr);
      length = sizeof(a);
    }
    fd_ = socket(bound.ss_family, SOCK_DGRAM, 0);
    // getsockname overwrites `bound` with the real address, which is where the chosen port comes
    // from.
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&bound), length) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
      Close();
      return;
    }
    // The port is stored in network byte order and must be converted before use.
    port_ = ntohs(v6_ ? reinterpret_cast<sockaddr_in6&>(bound).sin6_port
                      : reinterpret_cast<sockaddr_in&>(bound).sin_port);
    host_ = address;
  }
  ~UdpPeer() { Close(); }
  // A copy would close the same descriptor twice.
  UdpPeer(const UdpPeer&) = delete;
  UdpPeer& operator=(const UdpPeer&) = delete;

  bool ok() const { return fd_ >= 0; }
  uint16_t port() const { return port_; }
  const std::string& host() const { return host_; }
  // As configuration writes it: "127.0.0.1:5000", "[::1]:5000".
  std::string endpoint() const {
    return (v6_ ? "[" + host_ + "]" : host_) + ":" + std::to_string(port_);
  }

  // One datagram within `timeout`, with its sender in `from`.
  std::optional<std::vector<uint8_t>> Receive(std::chrono::milliseconds timeout,
                                              sockaddr_storage* from = nullptr) {
    pollfd wait{fd_, POLLIN, 0};
    // A timeout and a poll error look the same to the caller: no datagram.
    if (poll(&wait, 1, static_cast<int>(timeout.count())) <= 0) return std::nullopt;
    // Room for 2048 bytes; anything beyond that in a datagram is cut off.
    std::vector<uint8_t> bytes(2048);
    sockaddr_storage sender{};
    socklen_t length = sizeof(sender);
    const ssize_t got =
        recvfrom(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&sender), &length);
    if (got < 0) return std::nullopt;
    // An empty datagram is valid and gives an empty vector, not nullopt.
    bytes.resize(static_cast<size_t>(got));
    if (from != nullptr) *from = sender;
    return bytes;
  }

  bool SendTo(const sockaddr_storage& to, const std::vector<uint8_t>& bytes) {
    // The length must be that of the actual address family, not of the whole storage.
    const socklen_t length = to.ss_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
    return sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                  length) == static_cast<ssize_t>(bytes.size());
  }

 private:
  void Close() {
    if (fd_ >= 0) close(fd_);
    // Marks the socket closed, so ok() turns false and the destructor can call this again after a
    // failed setup.
    fd_ = -1;
  }

  bool v6_;
  int fd_ = -1;
  uint16_t port_ = 0;
  std::string host_;
};
