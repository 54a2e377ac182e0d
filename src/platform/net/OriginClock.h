#pragma once
// The clock of the server a page came from: the Date header of a HEAD request for the page
// itself, never cached. A page cannot send the datagrams a time server needs, but it can always
// ask its own origin. Only a browser build has an origin; elsewhere a query cannot start.

#include <optional>
#include <string>

#include "platform/device/DeviceClock.h"

class OriginClockQuery {
 public:
#ifdef __EMSCRIPTEN__
  static constexpr bool kAvailable = true;
#else
  static constexpr bool kAvailable = false;
#endif

  OriginClockQuery() = default;
  // An answer still to come is dropped.
  ~OriginClockQuery();
  OriginClockQuery(const OriginClockQuery&) = delete;
  OriginClockQuery& operator=(const OriginClockQuery&) = delete;

  // False, with the reason, when no request can be sent.
  bool Start(std::string& error);
  // The request was sent and neither its answer nor its failure has come back.
  bool waiting() const;
  // The origin's time, once answered with a readable Date header; null while waiting or after
  // a failure.
  std::optional<DeviceClock::UtcTime> time() const;

 private:
  int id_ = 0;
};
