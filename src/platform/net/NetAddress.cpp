/*
 * Turns configured text into a host and port, and decides from the host text alone whether it
 * means this machine. ParseEndpoint splits the text at its brackets or colon and hands any port
 * part to ParsePort; a failure in either gives null, so a caller gets a whole endpoint or none.
 * RunScope picks a NetScope, the type UdpSocket::Connect takes.
 */
#include "platform/net/NetAddress.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <charconv>
#include <cstdlib>

namespace {

std::optional<uint16_t> ParsePort(std::string_view text) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be digits: "80x" stops early and "-1" does not parse. 65536 is refused
  // here, as the cast below would wrap it to 0.
  if (error != std::errc() || end != text.data() + text.size() || value == 0 || value > 65535)
    return std::nullopt;
  return static_cast<uint16_t>(value);
}

}  // namespace

std::optional<Endpoint> ParseEndpoint(std::string_view text, uint16_t defaultPort) {
  Endpoint out;
  out.port = defaultPort;
  if (!text.empty() && text.front() == '[') {
    const size_t close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    out.host = std::string(text.substr(1, close - 1));
    const std::string_view rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return std::nullopt;
      const auto port = ParsePort(rest.substr(1));
      if (!port) return std::nullopt;
      out.port = *port;
    }
  } else if (const size_t colon = text.find(':');
             colon != std::string_view::npos &&
             text.find(':', colon + 1) == std::string_view::npos) {
    out.host = std::string(text.substr(0, colon));
    const auto port = ParsePort(text.substr(colon + 1));
    if (!port) return std::nullopt;
    out.port = *port;
  } else {
    // Several colons without brackets: a bare IPv6 address, with no port.
    out.host = std::string(text);
    // "::1" passes this check and "a:b:c" does not; text without a colon is a plain name and skips
    // it.
    in6_addr v6{};
    if (colon != std::string_view::npos && inet_pton(AF_INET6, out.host.c_str(), &v6) != 1)
      return std::nullopt;
  }
  if (out.host.empty() || out.host.find_first_of("[] \t") != std::string::npos) return std::nullopt;
  return out;
}

bool IsLoopbackHost(std::string_view host) {
  if (host == "localhost") return true;
  const std::string text(host);
  in_addr v4{};
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (inet_pton(AF_INET6, text.c_str(), &v6) != 1) return false;
  if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
  // Byte 12 is the first octet of the IPv4 address held in the last four bytes.
  return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
}

NetScope RunScope(bool offline) {
  const char* ci = std::getenv("CI");
  const bool underCi = ci != nullptr && *ci != '\0';
  return offline || underCi ? NetScope::LoopbackOnly : NetScope::Any;
}
