#pragma once
// Runs one function on a thread of its own, for blocking work (a socket wait) the frame must
// never wait for. The thread ends by itself and is never joined: the function must own or
// share everything it touches, so dropping the WorkerThread at any time is safe. WaitFor lets
// shutdown and tests wait a bounded time for the end.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

class WorkerThread {
 public:
  // False (with `error` set) when the system gives no thread; the function does not run.
  bool Start(std::function<void()> body, std::string& error);
  // Started and not yet returned.
  bool running() const;
  // True once the function has returned (or when nothing was started).
  bool WaitFor(std::chrono::milliseconds timeout) const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};
