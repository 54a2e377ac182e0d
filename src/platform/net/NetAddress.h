#pragma once
// Where a datagram goes: a host and a port, parsed from configuration ("host", "host:port",
// "[v6]:port"), and the scope a socket may reach. Loopback scope never resolves a name and
// never leaves this machine: tests, headless runs and CI use it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class NetScope { LoopbackOnly, Any };

struct Endpoint {
  std::string host;
  uint16_t port = 0;
};

// Null for an empty host, a bad port or stray brackets.
std::optional<Endpoint> ParseEndpoint(std::string_view text, uint16_t defaultPort);

// "localhost", 127.0.0.0/8, ::1 and ::ffff:127.x.y.z; no name is looked up.
bool IsLoopbackHost(std::string_view host);

// What a run may reach. Other machines only when it is online (the window, or --online) and
// the CI variable is not set: any CI job stays on this machine whichever target it starts.
NetScope RunScope(bool offline);
