#include "platform/physics/StepWorkers_internal.h"

#include <algorithm>
#include <chrono>

#include "platform/base/ThreadSupport.h"
#include "platform/physics/SpinBarrier_internal.h"

namespace physics_detail {

namespace {

// Items taken at a time: a coin pair's test is about a microsecond, so one at a time would
// spend as long on the shared counter.
constexpr int kBatch = 16;

// How long to watch before sleeping: about as long as the stages between a step's rounds,
// far shorter than the gap between steps. Timed, since a pause lasts some 40 ns on one core
// and a cycle on another. Longer watches were slower: spinning threads take time from the
// step's thread where cores are shared.
constexpr auto kWatch = std::chrono::microseconds(60);
// After Expect: the longest serial stage before a round (the islands and the solver's set-up,
// about 150 microseconds on a full machine), with room to spare.
constexpr auto kExpectedWatch = std::chrono::microseconds(300);
// Pauses between looks at the clock, which costs more than a pause.
constexpr int kPausesPerLook = 16;

template <typename Done>
bool Watch(Done&& done, std::chrono::microseconds watch = kWatch) {
  const auto until = std::chrono::steady_clock::now() + watch;
  for (;;) {
    for (int spins = 0; spins < kPausesPerLook; ++spins) {
      if (done()) return true;
      SpinPause();
    }
    if (std::chrono::steady_clock::now() >= until) return false;
  }
}

}  // namespace

StepWorkers::~StepWorkers() {
  Stop();
}

void StepWorkers::Resize(int helpers) {
  // The caller alone gives the same poses as with helpers.
  helpers = kThreadsAvailable ? std::max(0, helpers) : 0;
  if (helpers == started()) {
    Use(helpers);
    return;
  }
  Stop();
  stopping_ = false;
  active_.store(helpers, std::memory_order_relaxed);
  // A helper counts rounds from now: one that started late would otherwise skip the first
  // round, which then waits for it forever.
  for (int i = 0; i < helpers; ++i)
    threads_.emplace_back([this, seen = round_.load(), i] { Help(seen, i + 1); });
}

void StepWorkers::Use(int helpers) {
  helpers = std::clamp(helpers, 0, started());
  if (helpers == this->helpers()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Helpers taken on now count rounds from here, like helpers just started.
    if (helpers > this->helpers()) roundAtUse_ = round_.load(std::memory_order_relaxed);
    active_.store(helpers, std::memory_order_relaxed);
  }
  unused_.notify_all();
}

void StepWorkers::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  unused_.notify_all();
  for (std::thread& t : threads_)
    t.join();
  threads_.clear();
}

void StepWorkers::Run(int count, Work work, void* context) {
  RunBeside(count, work, context, nullptr, nullptr);
}

void StepWorkers::RunBeside(int count, Work work, void* context, Task own, void* ownContext) {
  const bool shared = helpers() > 0 && count > kBatch;
  if (shared) Begin(work, context, count, false);
  if (own != nullptr) own(ownContext);
  if (!shared) {
    for (int i = 0; i < count; ++i)
      work(context, i);
    return;
  }
  Share();
  WaitForHelpers();
}

void StepWorkers::RunTogether(Work work, void* context) {
  if (helpers() == 0) {
    work(context, 0);
    return;
  }
  Begin(work, context, threads(), true);
  work(context, 0);
  WaitForHelpers();
}

void StepWorkers::Expect() {
  if (helpers() == 0) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    resting_.store(false, std::memory_order_relaxed);
    expects_.fetch_add(1, std::memory_order_relaxed);
  }
  wake_.notify_all();
}

void StepWorkers::Rest() {
  resting_.store(true, std::memory_order_relaxed);
}

void StepWorkers::Begin(Work work, void* context, int count, bool together) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    work_ = work;
    context_ = context;
    count_ = count;
    together_ = together;
    next_.store(0, std::memory_order_relaxed);
    busy_.store(helpers(), std::memory_order_relaxed);
    resting_.store(false, std::memory_order_relaxed);
    const uint64_t number = (round_.load(std::memory_order_relaxed) >> 8) + 1;
    round_.store(number << 8 | static_cast<uint64_t>(helpers()), std::memory_order_release);
  }
  wake_.notify_all();
}

void StepWorkers::WaitForHelpers() {
  auto done = [this] { return busy_.load(std::memory_order_acquire) == 0; };
  if (Watch(done)) return;
  std::unique_lock<std::mutex> lock(mutex_);
  finished_.wait(lock, done);
}

void StepWorkers::Share() {
  for (;;) {
    const int first = next_.fetch_add(kBatch, std::memory_order_relaxed);
    if (first >= count_) return;
    const int last = std::min(count_, first + kBatch);
    for (int i = first; i < last; ++i)
      work_(context_, i);
  }
}

bool StepWorkers::AwaitRound(uint64_t& seen, unsigned& expected, int thread) {
  auto fresh = [&] { return round_.load(std::memory_order_acquire) != seen; };
  auto watching = [&] { return fresh() || resting_.load(std::memory_order_relaxed); };
  auto used = [&] { return thread <= active_.load(std::memory_order_relaxed); };
  for (auto watch = kWatch;;) {
    if (!used()) {
      std::unique_lock<std::mutex> lock(mutex_);
      unused_.wait(lock, [&] { return stopping_ || used(); });
      if (stopping_) return false;
      // Rounds before the step took this helper again were not its own.
      seen = roundAtUse_;
      expected = expects_.load(std::memory_order_relaxed);
      watch = kWatch;
      continue;
    }
    if (!Watch(watching, watch) || !fresh()) {
      std::unique_lock<std::mutex> lock(mutex_);
      auto expectedAnew = [&] { return expects_.load(std::memory_order_relaxed) != expected; };
      wake_.wait(lock, [&] { return stopping_ || fresh() || expectedAnew(); });
      if (stopping_) return false;
      if (!fresh()) {
        expected = expects_.load(std::memory_order_relaxed);
        watch = kExpectedWatch;
        continue;
      }
    }
    seen = round_.load(std::memory_order_acquire);
    // An Expect before this round was for it; the caller expects again only after the round.
    expected = expects_.load(std::memory_order_relaxed);
    if (static_cast<uint64_t>(thread) <= (seen & 0xff)) return true;
  }
}

void StepWorkers::Help(uint64_t seen, int thread) {
  unsigned expected = expects_.load(std::memory_order_relaxed);
  while (AwaitRound(seen, expected, thread)) {
    if (together_)
      work_(context_, thread);
    else
      Share();
    if (busy_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      // Under the lock, so that a caller about to sleep sees the count first.
      std::lock_guard<std::mutex> lock(mutex_);
      finished_.notify_one();
    }
  }
}

}  // namespace physics_detail
