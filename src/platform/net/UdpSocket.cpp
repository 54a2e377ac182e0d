/*
 * Exchanges datagrams with one peer and reports failures as a NetResult. Connect has to succeed
 * before Send or Receive can work. Close sets closed_ and writes a byte to the wake pipe, which
 * Receive polls beside the socket; the byte is never read, so the pipe stays readable. Descriptors
 * stay open until the destructor, so no other thread may still be inside a call by then.
 */
#include "platform/net/UdpSocket.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace {

NetResult Fail(NetError error, std::string message) {
  return NetResult{error, std::move(message)};
}

NetResult FromErrno(NetError error, int code) {
  return Fail(error, std::system_category().message(code));
}

NetResult ClosedResult() {
  return Fail(NetError::Closed, "the socket was closed");
}

void CloseOnExec(int fd) {
  // Reads the flags first so that the others are kept.
  fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
}

}  // namespace

UdpSocket::UdpSocket() {
  // The wake pipe lets Close reach a Receive blocked on another thread.
  int fds[2];
  if (pipe(fds) == 0) {
    wakeRead_ = fds[0];
    wakeWrite_ = fds[1];
    CloseOnExec(wakeRead_);
    CloseOnExec(wakeWrite_);
    // Keeps Close from blocking on its write.
    fcntl(wakeWrite_, F_SETFL, fcntl(wakeWrite_, F_GETFL) | O_NONBLOCK);
  }
}

UdpSocket::~UdpSocket() {
  for (int fd : {fd_, wakeRead_, wakeWrite_}) {
    if (fd >= 0) close(fd);
  }
}

NetResult UdpSocket::Connect(const Endpoint& peer, NetScope scope) {
  if (closed_) return ClosedResult();
  // Without the wake pipe, Close could not end a waiting Receive, so no connection is made.
  if (wakeRead_ < 0) return FromErrno(NetError::Socket, EMFILE);
  if (fd_ >= 0) return Fail(NetError::Socket, "the socket is already connected");
  const bool loopback = scope == NetScope::LoopbackOnly;
  if (loopback && !IsLoopbackHost(peer.host)) {
    return Fail(NetError::Refused, peer.host + " is not on this machine and the network is off");
  }

  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  hints.ai_protocol = IPPROTO_UDP;
  // Loopback scope takes numbers only, so no name server is ever asked.
  hints.ai_flags = loopback ? AI_NUMERICHOST | AI_NUMERICSERV : AI_NUMERICSERV | AI_ADDRCONFIG;
  // AI_NUMERICHOST rejects names, so the one name IsLoopbackHost accepts is replaced by its
  // number.
  const std::string host = loopback && peer.host == "localhost" ? "127.0.0.1" : peer.host;
  const std::string port = std::to_string(peer.port);
  addrinfo* found = nullptr;
  if (const int code = getaddrinfo(host.c_str(), port.c_str(), &hints, &found); code != 0) {
    return Fail(NetError::Resolve, peer.host + ": " + gai_strerror(code));
  }

  // Stands if the list holds no address. Otherwise the caller gets the success, or the failure of
  // the last address tried.
  NetResult result = Fail(NetError::Resolve, peer.host + ": no address");
  for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
    const int fd = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
    if (fd < 0) {
      result = FromErrno(NetError::Socket, errno);
      continue;
    }
    CloseOnExec(fd);
    if (connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
      // Taken before close, which may change errno.
      result = FromErrno(NetError::Connect, errno);
      close(fd);
      continue;
    }
    // Set only after connect has worked, so a failed Connect can be tried again on the same
    // object.
    fd_ = fd;
    result = NetResult{};
    break;
  }
  freeaddrinfo(found);
  return result;
}

NetResult UdpSocket::Send(const void* data, size_t size) {
  if (closed_) return ClosedResult();
  if (fd_ < 0) return Fail(NetError::Send, "the socket is not connected");
  const ssize_t sent = send(fd_, data, size, 0);
  if (sent < 0) return FromErrno(NetError::Send, errno);
  if (static_cast<size_t>(sent) != size) return Fail(NetError::Send, "the datagram was cut");
  return {};
}

NetResult UdpSocket::Receive(void* buffer, size_t capacity, size_t& received) {
  received = 0;
  if (fd_ < 0) return Fail(NetError::Receive, "the socket is not connected");
  pollfd waits[2] = {{fd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
  for (;;) {
    if (closed_) return ClosedResult();
    if (poll(waits, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return FromErrno(NetError::Receive, errno);
    }
    // Closing wins over data: if both descriptors are ready, the datagram stays unread.
    if (closed_ || waits[1].revents != 0) return ClosedResult();
    // Accepts any event, not just POLLIN, so that a pending socket error reaches recv and is
    // reported.
    if (waits[0].revents == 0) continue;
    const ssize_t got = recv(fd_, buffer, capacity, 0);
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      // Includes ECONNREFUSED: the peer's port answered that nothing listens there.
      return FromErrno(NetError::Receive, errno);
    }
    // Datagrams may be empty, so a length of 0 is a success here and not an end of stream.
    received = static_cast<size_t>(got);
    return {};
  }
}

void UdpSocket::Close() {
  // Only the first caller gets past this. The flag is set before the byte is written, so a woken
  // Receive already sees it.
  if (closed_.exchange(true)) return;
  if (wakeWrite_ >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = write(wakeWrite_, &byte, 1);
  }
}
