// Reading a server's reply, apart from the client so that it builds on its own (the fuzz
// target links only this file).

#include <cmath>

#include "time/NTPDate.h"

namespace {

// Seconds from 1900-01-01, where NTP era 0 counts from, to 1970-01-01.
constexpr int64_t kNtpToUnixSeconds = 2208988800;
// The 32-bit seconds wrap on 2036-02-07 06:28:16 UTC, where era 1 begins.
constexpr int64_t kEraSeconds = int64_t{1} << 32;

uint32_t ReadBigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

}  // namespace

std::optional<NTPDate::UtcTime> NTPDate::DecodeReply(const uint8_t* data, size_t size) {
  if (size < static_cast<size_t>(NTP_BUFFER_SIZE)) return std::nullopt;
  if ((data[0] & 0x07) != 4) return std::nullopt;
  // A server with no good clock of its own says so: leap indicator 3 (alarm), stratum 0 (a
  // kiss-of-death, "go away") or stratum 16 and up. Its transmit time is no time at all.
  const int leap = data[0] >> 6;
  const int stratum = data[1];
  if (leap == 3 || stratum == 0 || stratum >= 16) return std::nullopt;
  const uint32_t seconds = ReadBigEndian32(data + 40);
  const uint32_t fraction = ReadBigEndian32(data + 44);
  if (seconds == 0 && fraction == 0) return std::nullopt;
  // Top bit set: 1968 to 2036 (era 0); clear: 2036 to 2104 (era 1). No server time this game
  // sees lies before 1968, so 32 bits stay unambiguous until 2104.
  const int64_t sinceEra0 = seconds + ((seconds & 0x80000000u) != 0 ? 0 : kEraSeconds);
  // The fraction over 2^32 - 1, in double precision, kept to the millisecond.
  const double total = static_cast<double>(sinceEra0) + fraction / 4294967295.0;
  const auto sinceUnix = std::llround(total * 1000.0) - kNtpToUnixSeconds * 1000;
  return UtcTime(std::chrono::milliseconds(sinceUnix));
}
