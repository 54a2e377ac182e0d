/*
 * Asks the page's own server for the time and keeps the answer on the JavaScript side until C++
 * polls for it. Start sends the request and stores its id; waiting and time look that id up, and
 * the destructor or a second Start forgets it. The answer table in Module is shared by all
 * queries, so the ids keep them apart. Outside a browser build Start fails and time stays null.
 */
#include "platform/net/OriginClock.h"

#include <chrono>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// Answers by query id: -1 while waiting, -2 on failure, else the milliseconds since 1970.
EM_JS(int, pt_origin_clock_start, (), {
  var queries = Module['pushtopiaClockQueries'] ||
                (Module['pushtopiaClockQueries'] = {next : 1, answers : {}});
  var id = queries.next++;
  queries.answers[id] = -1;
  var answer = function(value) {
    // A query forgotten before its reply has no entry left, and the late answer must not create
    // one that nobody would delete.
    if (id in queries.answers) queries.answers[id] = value;
  };
  fetch(location.href, {method : 'HEAD', cache : 'no-store'})
      .then(function(reply) {
        var date = Date.parse(reply.headers.get("Date") || "");
        answer(isNaN(date) || date <= 0 ? -2 : date);
      })
      .catch(function() { answer(-2); });
  return id;
});

EM_JS(double, pt_origin_clock_answer, (int id), {
  var queries = Module['pushtopiaClockQueries'];
  return queries && id in queries.answers ? queries.answers[id] : -2;
});

EM_JS(void, pt_origin_clock_forget, (int id), {
  var queries = Module['pushtopiaClockQueries'];
  if (queries) delete queries.answers[id];
});

OriginClockQuery::~OriginClockQuery() {
  // Ids start at 1, so 0 means that no request was made.
  if (id_ != 0) pt_origin_clock_forget(id_);
}

bool OriginClockQuery::Start(std::string&) {
  if (id_ != 0) pt_origin_clock_forget(id_);
  id_ = pt_origin_clock_start();
  return true;
}

bool OriginClockQuery::waiting() const {
  return id_ != 0 && pt_origin_clock_answer(id_) == -1;
}

std::optional<DeviceClock::UtcTime> OriginClockQuery::time() const {
  if (id_ == 0) return std::nullopt;
  const double answer = pt_origin_clock_answer(id_);
  // Covers waiting (-1) and failure (-2) alike; waiting() tells them apart.
  if (answer <= 0) return std::nullopt;
  return DeviceClock::UtcTime(std::chrono::milliseconds(static_cast<long long>(answer)));
}
#else
OriginClockQuery::~OriginClockQuery() = default;

bool OriginClockQuery::Start(std::string& error) {
  error = "this build is no page and has no origin to ask";
  return false;
}

bool OriginClockQuery::waiting() const {
  return false;
}

std::optional<DeviceClock::UtcTime> OriginClockQuery::time() const {
  return std::nullopt;
}
#endif
