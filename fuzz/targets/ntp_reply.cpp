// Replies from a time server are outside data: any bytes, any length.

#include <cstdint>
#include <cstdlib>

#include "time/NTPDate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto time = NTPDate::DecodeReply(data, size);
  if (time && (size < NTPDate::NTP_BUFFER_SIZE || (data[0] & 0x07) != 4)) std::abort();
  return 0;
}
