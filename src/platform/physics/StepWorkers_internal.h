#pragma once
// A few threads that help the physics step: with work split into independent items (the
// contact tests of coin pairs), or with one task that every thread runs at once (the contact
// solver). `Run` hands the items out in small batches; the calling thread works too and returns
// when every item is done. The rounds of one step are a fraction of a millisecond apart, so a
// helper watches for the next one for a while and the caller for the helpers' end, rather than
// sleeping and waiting to be woken; between steps the helpers sleep (`Rest`), so that a phone
// spends no power on them outside the step. A step may take fewer helpers than were started
// (`Use`): the others sleep until a step asks for them again. Phones have four to eight cores;
// the step used one.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace physics_detail {

class StepWorkers {
 public:
  using Work = void (*)(void* context, int item);
  using Task = void (*)(void* context);

  StepWorkers() = default;
  ~StepWorkers();
  StepWorkers(const StepWorkers&) = delete;
  StepWorkers& operator=(const StepWorkers&) = delete;

  // Starts or stops helpers so that `helpers` run (0: the caller does everything), and uses
  // them all.
  void Resize(int helpers);
  int started() const { return static_cast<int>(threads_.size()); }
  // Between steps only: the next rounds take the first `helpers` of those started; the others
  // sleep.
  void Use(int helpers);
  // The helpers that take part in rounds now.
  int helpers() const { return active_.load(std::memory_order_relaxed); }
  int threads() const { return helpers() + 1; }

  // Calls work(context, i) once for every i in [0, count).
  void Run(int count, Work work, void* context);
  // As Run, but the calling thread first calls own(ownContext), unless it is null, while the
  // helpers start on the items: work that must stay on that thread, done beside theirs.
  void RunBeside(int count, Work work, void* context, Task own, void* ownContext);
  // Calls work(context, t) for every t in [0, threads()), each on its own thread and all at
  // once (t 0 on the caller, t on the same helper every time), so that they may wait for each
  // other.
  void RunTogether(Work work, void* context);
  // Says that a round comes after a stage longer than the helpers' usual watch: they watch
  // for it longer, and sleeping ones wake to watch, so that the round need not wake them.
  void Expect();
  // Says that the step is over: the helpers sleep at once instead of watching for a round.
  void Rest();

 private:
  // Hands a round to the helpers and wakes them.
  void Begin(Work work, void* context, int count, bool together);
  void WaitForHelpers();
  // Helper `thread` (1, 2, ...): always the same thread of a task run together, so that each
  // step's part of the task finds its memory in the same core's cache as the step before.
  void Help(uint64_t seen, int thread);
  // Waits for a new round; false when the helpers stop. `expected` is the last Expect seen.
  bool AwaitRound(uint64_t& seen, unsigned& expected, int thread);
  void Share();
  void Stop();

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  std::condition_variable unused_;  // helpers the step does not use wait here
  bool stopping_ = false;
  std::atomic<int> active_{0};        // changes under mutex_, between steps
  uint64_t roundAtUse_ = 0;           // round_ when Use last took more helpers
  std::atomic<bool> resting_{true};   // Rest since the last round or Expect
  std::atomic<unsigned> expects_{0};  // changes under mutex_ with each Expect
  // The round's number times 256 plus the helpers it takes, read together: a helper slow to
  // wake may find a later round than the one it woke for.
  std::atomic<uint64_t> round_{0};
  std::atomic<int> busy_{0};  // helpers still in the current round

  Work work_ = nullptr;
  void* context_ = nullptr;
  int count_ = 0;
  bool together_ = false;
  std::atomic<int> next_{0};
};

}  // namespace physics_detail
