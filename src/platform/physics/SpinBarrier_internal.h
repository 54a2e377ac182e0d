#pragma once
// Holds the threads of one task until all of them have arrived. The contact solver's rounds
// are a few microseconds long, far shorter than a sleep and a wake, so waiters spin; after a
// while they yield, in case a thread of the task is not running.

#include <atomic>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace physics_detail {

// Tells the core that this thread is spinning, so that it spends less power and lets its
// sibling run.
inline void SpinPause() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#elif defined(__aarch64__) || defined(__arm__)
  asm volatile("yield");
#endif
}

constexpr int kSpinsBeforeYield = 4000;

// Spins until `ready()`, then yields, in case the thread it waits for is not running.
template <typename Ready>
void SpinUntil(Ready&& ready) {
  for (int spins = 0; !ready(); ++spins) {
    if (spins < kSpinsBeforeYield)
      SpinPause();
    else
      std::this_thread::yield();
  }
}

class SpinBarrier {
 public:
  // Before the task starts, on the thread that starts it.
  void Reset(int parties) {
    parties_ = parties;
    arrived_.store(0, std::memory_order_relaxed);
  }

  void Wait() {
    const unsigned generation = generation_.load(std::memory_order_acquire);
    if (arrived_.fetch_add(1, std::memory_order_acq_rel) + 1 == parties_) {
      arrived_.store(0, std::memory_order_relaxed);
      generation_.fetch_add(1, std::memory_order_release);
      return;
    }
    SpinUntil([&] { return generation_.load(std::memory_order_acquire) != generation; });
  }

 private:
  int parties_ = 1;
  std::atomic<int> arrived_{0};
  std::atomic<unsigned> generation_{0};
};

}  // namespace physics_detail
