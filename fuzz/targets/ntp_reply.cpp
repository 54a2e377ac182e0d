// Replies from a time server are outside data: any bytes, any length.

#include <cstdint>
#include <cstdlib>

#include "time/NTPDate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto time = NTPDate::DecodeReply(data, size);
  if (!time) return 0;
  // A time only ever comes from a whole server-mode reply of a synchronised server.
  const int stratum = data[1];
  if (size < NTPDate::NTP_BUFFER_SIZE || (data[0] & 0x07) != 4) std::abort();
  if ((data[0] >> 6) == 3 || stratum == 0 || stratum >= 16) std::abort();
  return 0;
}
