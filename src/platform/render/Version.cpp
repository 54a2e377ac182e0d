#include "platform/render/Version.h"

#include <atomic>

uint64_t NextRenderDataVersion() {
  // Assets may be built on a loading worker.
  static std::atomic<uint64_t> counter{0};
  return ++counter;
}
