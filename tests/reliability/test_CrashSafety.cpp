// Kills the bot player with SIGKILL while it saves, over and over, and boots it again on the
// same data: every save file must load (old or new content, never torn), no boot may find a
// file it has to restore, and progress never goes behind what an earlier run had saved.
// A third of the kills land just after the n-th save write of the run starts (watched with
// inotify), a third inside the results save of a finished level, a third at a random moment.
// PT_KILL_RUNS sets the number of kills (60 by default).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/storage/SaveFile.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char* const kFiles[] = {"dataUser.es3", "dataCurrency.es3", "dataGame.es3",
                              "dataProgress.es3", "dataSettings.es3"};

struct ChainReport {
  std::string failures;
  int kills = 0;
  int tornWrites = 0;    // kills that left a write's temporary file behind
  int resultsKills = 0;  // kills aimed inside a level's results save
  int resultsTorn = 0;   // of those, kills that left a temporary file behind
  int levelsSaved = 0;   // lvl_finish at the end of the chain
};

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

pid_t StartSim(const fs::path& data, int seed, const fs::path& logFile) {
  const std::string dataArg = data.string(), seedArg = std::to_string(seed);
  std::vector<const char*> args = {
      PT_SIM_PATH,     "--levels",           "2",  "--seed", seedArg.c_str(), "--data-dir",
      dataArg.c_str(), "--max-wall-seconds", "30", nullptr};
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  if (posix_spawn(&pid, PT_SIM_PATH, &files, nullptr, const_cast<char**>(args.data()), environ) !=
      0)
    pid = -1;
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

// Save writes starting in a folder (each makes a temporary file), as they come, for as long as
// the run that makes them lives.
class WriteWatch {
 public:
  explicit WriteWatch(const fs::path& dir) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    inotify_add_watch(fd_, dir.c_str(), IN_CREATE);
  }
  ~WriteWatch() { close(fd_); }
  WriteWatch(const WriteWatch&) = delete;
  WriteWatch& operator=(const WriteWatch&) = delete;

  // Waits for the next write and says when it was seen; false once `deadline` passes or the
  // process `pid` has ended.
  bool Next(pid_t pid, Clock::time_point deadline, Clock::time_point& at) {
    alignas(inotify_event) char buffer[4096];
    while (pending_ == 0) {
      siginfo_t ended{};
      if (Clock::now() >= deadline ||
          waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 ||
          ended.si_pid != 0)
        return false;
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      seenAt_ = Clock::now();
      for (ssize_t offset = 0; offset < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
        if (event->len > 0 && std::string(event->name).ends_with(".tmp")) ++pending_;
        offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    --pending_;
    at = seenAt_;
    return true;
  }

 private:
  int fd_;
  int pending_ = 0;
  Clock::time_point seenAt_;
};

// Until the `writes`-th write of the run has started.
void WaitForWrite(WriteWatch& watch, pid_t pid, int writes, Clock::time_point deadline) {
  Clock::time_point at;
  for (int seen = 0; seen < writes && watch.Next(pid, deadline, at); ++seen) {
  }
}

// Until the `write`-th write of level `level`'s results save has started (false if it never
// does). Saves come in bursts a few milliseconds long (the boot's, then one per finished
// level): a write a quiet second after the one before starts the next.
bool WaitForResultsSave(WriteWatch& watch, pid_t pid, int level, int write,
                        Clock::time_point deadline) {
  Clock::time_point at, last;
  int burst = -1, inBurst = 0;
  while (watch.Next(pid, deadline, at)) {
    if (burst < 0 || at - last > std::chrono::seconds(1)) {
      ++burst;
      inBurst = 0;
    }
    last = at;
    if (burst == level && ++inBurst == write) return true;
  }
  return false;
}

int LevelsFinished(const fs::path& data) {
  SaveSettings progress;
  progress.path = "dataProgress.es3";
  progress.directory = data.string();
  const LoadResult<int> finished = SaveFile::Load<int>("lvl_finish", progress);
  return finished.ok ? finished.value : 0;
}

// Checks what a killed run left behind; `problems` gets one line per fault.
void CheckFiles(const fs::path& data, std::vector<bool>& existed, int& finishedBefore,
                std::string& problems) {
  for (size_t i = 0; i < std::size(kFiles); ++i) {
    SaveSettings settings;
    settings.path = kFiles[i];
    settings.directory = data.string();
    if (!SaveFile::FileExists(settings)) {
      if (existed[i]) problems += std::string(kFiles[i]) + " vanished\n";
      continue;
    }
    existed[i] = true;
    const LoadResult<int> counter = SaveFile::Load<int>("backup", settings);
    if (!counter.ok) problems += std::string(kFiles[i]) + " is torn: " + counter.error + "\n";
    if (fs::exists(data / (std::string(kFiles[i]) + ".damaged")))
      problems += std::string(kFiles[i]) + " was found damaged at a boot\n";
  }
  const int finished = LevelsFinished(data);
  if (finished < finishedBefore)
    problems += "lvl_finish went back from " + std::to_string(finishedBefore) + " to " +
                std::to_string(finished) + "\n";
  finishedBefore = std::max(finishedBefore, finished);
}

ChainReport RunChain(int chain, int kills) {
  ChainReport report;
  TempDir data;
  std::mt19937 random(static_cast<unsigned>(1000 + chain));
  std::vector<bool> existed(std::size(kFiles), false);
  int finishedBefore = 0;
  for (int run = 0; run < kills; ++run) {
    const std::vector<bool> existedBefore = existed;
    const fs::path logFile = data / ("run" + std::to_string(run) + ".log");
    WriteWatch watch(data.path());
    const fs::file_time_type started = fs::file_time_type::clock::now();
    const pid_t pid = StartSim(data.path(), run, logFile);
    if (pid < 0) {
      report.failures += "cannot start " PT_SIM_PATH "\n";
      return report;
    }
    const auto deadline = Clock::now() + std::chrono::seconds(40);
    std::string moment;
    bool inResults = false;
    if (run % 3 == 2) {
      const int millis = std::uniform_int_distribution<int>(100, 14000)(random);
      usleep(static_cast<useconds_t>(millis) * 1000);
      moment = "at " + std::to_string(millis) + " ms";
    } else {
      if (run % 3 == 0) {
        // Boot writes ten temporary files (counter and copy per store); a results save five more.
        const int writes = std::uniform_int_distribution<int>(1, 15)(random);
        WaitForWrite(watch, pid, writes, deadline);
        moment = "after write " + std::to_string(writes);
      } else {
        // Level 2's save comes after level 1's is on disk: progress the next boot must keep.
        const int level = std::uniform_int_distribution<int>(1, 2)(random);
        const int write = std::uniform_int_distribution<int>(1, 5)(random);
        inResults = WaitForResultsSave(watch, pid, level, write, deadline);
        moment = "after write " + std::to_string(write) + " of level " + std::to_string(level) +
                 "'s results save" + (inResults ? "" : " (which never came)");
      }
      const int micros = std::uniform_int_distribution<int>(0, 3000)(random);
      usleep(static_cast<useconds_t>(micros));
      moment += " + " + std::to_string(micros) + " us";
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ++report.kills;
    report.resultsKills += inResults ? 1 : 0;
    for (const auto& entry : fs::directory_iterator(data.path())) {
      if (entry.path().extension() == ".tmp" && entry.last_write_time() >= started) {
        ++report.tornWrites;
        report.resultsTorn += inResults ? 1 : 0;
      }
    }
    std::string problems;
    CheckFiles(data.path(), existed, finishedBefore, problems);
    // The boot of this run read what the run before it left: a file that was there must have
    // been whole. (A kill before a file's first write leaves nothing to restore.)
    std::istringstream log(ReadAll(logFile));
    for (std::string line; std::getline(log, line);) {
      for (size_t i = 0; i < std::size(kFiles); ++i) {
        if (existedBefore[i] && line.find("Verify backup failed") != std::string::npos &&
            line.find(kFiles[i]) != std::string::npos)
          problems += "the boot could not read a file: " + line + "\n";
      }
    }
    if (!problems.empty()) {
      report.failures += "chain " + std::to_string(chain) + ", run " + std::to_string(run) +
                         " killed " + moment + ":\n" + problems;
      return report;
    }
  }
  report.levelsSaved = finishedBefore;
  return report;
}

TEST(CrashSafety, KilledWhileSavingEveryFileLoadsAndProgressNeverGoesBack) {
  const char* asked = std::getenv("PT_KILL_RUNS");
  const int runs = asked != nullptr ? std::max(1, std::atoi(asked)) : 60;
  constexpr int kChains = 10;
  std::vector<std::future<ChainReport>> chains;
  for (int c = 0; c < kChains; ++c) {
    const int kills = runs / kChains + (c < runs % kChains ? 1 : 0);
    chains.push_back(std::async(std::launch::async, RunChain, c, kills));
  }
  ChainReport total;
  for (auto& chain : chains) {
    const ChainReport report = chain.get();
    EXPECT_EQ(report.failures, "");
    total.kills += report.kills;
    total.tornWrites += report.tornWrites;
    total.resultsKills += report.resultsKills;
    total.resultsTorn += report.resultsTorn;
    total.levelsSaved += report.levelsSaved;
  }
  EXPECT_EQ(total.kills, runs);
  std::printf(
      "%d kills, %d inside a write; %d aimed at a results save, %d of them inside a "
      "write; %d levels saved\n",
      total.kills, total.tornWrites, total.resultsKills, total.resultsTorn, total.levelsSaved);
}

}  // namespace
