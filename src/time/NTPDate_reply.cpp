// Reading a server's reply, apart from the client so that it builds on its own (the fuzz
// target links only this file).

#include <cmath>

#include "time/NTPDate.h"

namespace {

// Seconds from 1900-01-01, where NTP counts from, to 1970-01-01.
constexpr int64_t kNtpToUnixSeconds = 2208988800;

uint32_t ReadBigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

}  // namespace

std::optional<NTPDate::UtcTime> NTPDate::DecodeReply(const uint8_t* data, size_t size) {
  if (size < static_cast<size_t>(NTP_BUFFER_SIZE)) return std::nullopt;
  if ((data[0] & 0x07) != 4) return std::nullopt;
  const uint32_t seconds = ReadBigEndian32(data + 40);
  const uint32_t fraction = ReadBigEndian32(data + 44);
  if (seconds == 0 && fraction == 0) return std::nullopt;
  // The fraction over 2^32 - 1, in double precision, kept to the millisecond.
  const double total = static_cast<double>(seconds) + fraction / 4294967295.0;
  const auto sinceUnix = std::llround(total * 1000.0) - kNtpToUnixSeconds * 1000;
  return UtcTime(std::chrono::milliseconds(sinceUnix));
}
