/*
 * Start runs the body on a detached thread that shares a State with the object, and running and
 * WaitFor look only at that State. The thread holds its own reference, which keeps the mutex and
 * condition alive if the WorkerThread goes first.
 */
#include "platform/net/WorkerThread.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/base/ThreadSupport.h"

struct WorkerThread::State {
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
};

bool WorkerThread::Start(std::function<void()> body, std::string& error) {
  if constexpr (!kThreadsAvailable) {
    error = "this build has no threads";
    return false;
  }
  auto state = std::make_shared<State>();
  try {
    std::thread([state, body = std::move(body)] {
      body();
      std::lock_guard lock(state->mutex);
      state->done = true;
      state->ended.notify_all();
    }).detach();
  } catch (const std::system_error& e) {
    error = e.what();
    return false;
  }
  // Set only once the thread exists: a failed Start leaves the state of an earlier run in place.
  state_ = std::move(state);
  return true;
}

bool WorkerThread::running() const {
  if (!state_) return false;
  std::lock_guard lock(state_->mutex);
  return !state_->done;
}

bool WorkerThread::WaitFor(std::chrono::milliseconds timeout) const {
  if (!state_) return true;
  std::unique_lock lock(state_->mutex);
  // The predicate covers an end that came before the wait, and spurious wakeups.
  return state_->ended.wait_for(lock, timeout, [&] { return state_->done; });
}
