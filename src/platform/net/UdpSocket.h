#pragma once
// A UDP socket connected to one peer (IPv4 or IPv6, through getaddrinfo). Being connected,
// it only ever receives datagrams from the address it sent to: the kernel drops the rest.
// Close may come from any thread and ends a blocked Receive at once; the descriptors are
// released when the object goes, so a worker can never use a number the system reissued.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/net/NetAddress.h"

enum class NetError { None, Socket, Resolve, Refused, Connect, Send, Receive, Closed };

struct NetResult {
  NetError error = NetError::None;
  std::string message;
  explicit operator bool() const { return error == NetError::None; }
};

class UdpSocket {
 public:
  UdpSocket();
  ~UdpSocket();
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;

  // Resolves the host, opens a socket on any local address and port and connects it to the
  // first address that takes it. With LoopbackOnly, a host that is not a loopback address is
  // Refused before anything is looked up or sent.
  NetResult Connect(const Endpoint& peer, NetScope scope);
  NetResult Send(const void* data, size_t size);
  // Waits for one datagram from the peer (no time limit: Close ends the wait). `received` is
  // its length, cut to `capacity`.
  NetResult Receive(void* buffer, size_t capacity, size_t& received);
  // Any thread, any time, more than once.
  void Close();
  bool closed() const { return closed_.load(); }

 private:
  int fd_ = -1;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::atomic<bool> closed_{false};
};
