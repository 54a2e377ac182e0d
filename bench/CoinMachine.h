#pragma once
// The coin scenes of the physics benchmarks. All share the game's coins (r 2.4 h 0.6 mass 1000,
// drag 0.25, angular drag 2, swept against tunnelling) and gravity 100:
// - "machine": the game's machine layout (floor 60 x 62 ending at z 52, side walls, a
//   58 x 4 x 20 kinematic plate stroking z 0..27.5 with the game's ease-out), coins starting as
//   flat layers in front of the plate;
// - "pile": a walled 50 x 50 bed holding layers of 9 x 9 coins, a 10-wide bar stroking across
//   x over the top layers of the near half, the far half out of its reach;
// - "drop": the same bed with 64 stacks holding half the coins, the other half dropped onto
//   them one after another over the first four fifths of the run.
// Coins that fall over an edge are parked and dropped back in every 0.15 s, so the count in play
// stays steady. `Run` steps any world through a scene and times only the step. `RunPlainBullet`
// does it with a plain default Bullet world (btDiscreteDynamicsWorld, default solver,
// btCylinderShape), the yardstick our physics module is measured against.

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <deque>
#include <thread>
#include <vector>

namespace coin_machine {

inline constexpr float kStep = 0.02f;
inline constexpr float kGravity = 100.0f;
inline constexpr float kCoinRadius = 2.4f;
inline constexpr float kCoinHeight = 0.6f;
inline constexpr float kCoinMass = 1000.0f;
inline constexpr float kDrag = 0.25f;
inline constexpr float kAngularDrag = 2.0f;
inline constexpr float kDropInterval = 0.15f;
inline constexpr int kWarmSteps = 150;
// Coins in this band of the machine are far beyond the plate's reach (its front edge stops at
// 37.5): they should lie still, and their mean speed is the jitter figure.
inline constexpr float kRestZ = 45.0f;
inline constexpr float kRestTopY = 0.7f;
// The rest figure takes coins lying flat (their axis within 10 degrees of upright) that have
// been no faster than the touch speed for two seconds: nothing has pushed or hit them since.
inline constexpr float kFlatUp = 0.985f;
inline constexpr float kTouchSpeed = 0.5f;
inline constexpr int kUntouchedSteps = 100;
inline constexpr auto kBetweenSteps = std::chrono::milliseconds(1);

// The game's plate motion at a fixed 0.02 s: each stroke's lerp factor grows as it goes.
class PusherPath {
 public:
  float Next() {
    if (newDirection_) {
      newDirection_ = false;
      speed_ = 1.0f;
      target_ = forward_ ? 0.0f : 27.5f;
      forward_ = !forward_;
    }
    speed_ += 2.5f * kStep;
    z_ = z_ + (target_ - z_) * std::clamp(speed_ * kStep, 0.0f, 1.0f);
    if (std::fabs(z_ - target_) < 0.1f) newDirection_ = true;
    return z_;
  }

 private:
  float z_ = 0, target_ = 0, speed_ = 0;
  bool forward_ = false, newDirection_ = true;
};

struct Vec {
  float x, y, z;
};

struct Box {
  Vec at, half;
};

enum class PlateMotion { None, MachineStroke, SweepX };

struct CoinScene {
  const char* name = "";
  std::vector<Box> statics;
  PlateMotion plate = PlateMotion::None;
  Box plateBox{};             // the plate at its start
  std::vector<Vec> starts;    // coins in play from the start, lying flat
  int streamed = 0;           // coins dropped one after another from the park
  Vec dropLow{}, dropHigh{};  // where fallen and streamed coins are dropped (y from dropLow)
  int coins() const { return static_cast<int>(starts.size()) + streamed; }
};

// Deterministic drop spots over the scene's drop area.
struct Dropper {
  uint32_t state = 12345u;
  float Unit() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 16777216.0f;
  }
  Vec Next(const CoinScene& s) {
    const float x = s.dropLow.x + (s.dropHigh.x - s.dropLow.x) * Unit();
    const float z = s.dropLow.z + (s.dropHigh.z - s.dropLow.z) * Unit();
    return {x, s.dropLow.y, z};
  }
};

inline Vec ParkPoint(int i) {
  return {1000.0f + static_cast<float>(i % 32) * 8.0f, 0.0f,
          1000.0f + static_cast<float>(i / 32) * 8.0f};
}

inline constexpr float kLayerHeight = kCoinHeight + 0.02f;

// Resting layers of `columns` x `rows` coins 5.1 apart from (x0, z0), odd layers shifted by
// `shift` in x and z.
inline std::vector<Vec> Layers(int coins, int columns, int rows, float x0, float z0, float shiftX,
                               float shiftZ) {
  std::vector<Vec> points;
  for (int i = 0; i < coins; ++i) {
    const int layer = i / (columns * rows), cell = i % (columns * rows);
    const float odd = (layer % 2) ? 1.0f : 0.0f;
    points.push_back({x0 + static_cast<float>(cell % columns) * 5.1f + odd * shiftX,
                      kCoinHeight * 0.5f + static_cast<float>(layer) * kLayerHeight,
                      z0 + static_cast<float>(cell / columns) * 5.1f + odd * shiftZ});
  }
  return points;
}

inline CoinScene MachineScene(int coins) {
  CoinScene s;
  s.name = "machine";
  s.statics = {{{0, -1, 21}, {30, 1, 31}},
               {{-30.5f, 10, 21}, {0.5f, 10, 31}},
               {{30.5f, 10, 21}, {0.5f, 10, 31}}};
  s.plate = PlateMotion::MachineStroke;
  s.plateBox = {{0, 2, 0}, {29, 2, 10}};
  s.starts = Layers(coins, 11, 8, -25.5f, 13.0f, 1.25f, 2.5f);
  s.dropLow = {-24.0f, 14.0f, 15.0f};
  s.dropHigh = {24.0f, 14.0f, 30.0f};
  return s;
}

// A walled 50 x 50 bed centred on the origin.
inline std::vector<Box> Bed() {
  return {{{0, -1, 0}, {25, 1, 25}},
          {{-25.5f, 10, 0}, {0.5f, 10, 25}},
          {{25.5f, 10, 0}, {0.5f, 10, 25}},
          {{0, 10, -25.5f}, {25, 10, 0.5f}},
          {{0, 10, 25.5f}, {25, 10, 0.5f}}};
}

inline CoinScene PileScene(int coins) {
  CoinScene s;
  s.name = "pile";
  s.statics = Bed();
  s.starts = Layers(coins, 9, 9, -20.4f, -20.4f, 1.2f, 1.2f);
  const int layers = (coins + 80) / 81;
  // The bar's underside one and a half layers below the top, so it scrapes the top layers.
  const float top = static_cast<float>(layers) * kLayerHeight;
  s.plate = PlateMotion::SweepX;
  s.plateBox = {{0, top - 1.5f * kLayerHeight + 2.0f, -12.5f}, {5, 2, 12.5f}};
  s.dropLow = {-20.0f, top + 10.0f, -20.0f};
  s.dropHigh = {20.0f, top + 10.0f, 20.0f};
  return s;
}

inline CoinScene DropScene(int coins) {
  CoinScene s;
  s.name = "drop";
  s.statics = Bed();
  const int perStack = std::max(1, coins / 2 / 64);
  for (int i = 0; i < 64 * perStack; ++i) {
    const int stack = i / perStack, level = i % perStack;
    s.starts.push_back({-19.6f + static_cast<float>(stack % 8) * 5.6f,
                        kCoinHeight * 0.5f + static_cast<float>(level) * kLayerHeight,
                        -19.6f + static_cast<float>(stack / 8) * 5.6f});
  }
  s.streamed = coins - static_cast<int>(s.starts.size());
  const float top = static_cast<float>(perStack) * kLayerHeight;
  s.dropLow = {-20.0f, top + 12.0f, -20.0f};
  s.dropHigh = {20.0f, top + 12.0f, 20.0f};
  return s;
}

// Where the plate is at `step`.
inline Vec PlateAt(const CoinScene& s, PusherPath& path, int step) {
  const Vec at = s.plateBox.at;
  if (s.plate == PlateMotion::MachineStroke) return {at.x, at.y, path.Next()};
  // A 4 s stroke across the bed, 25 units/s at its fastest.
  const float phase = static_cast<float>(step) * kStep * 6.2831853f / 4.0f;
  return {16.0f * std::sin(phase), at.y, at.z};
}

struct Result {
  double mean = 0, p99 = 0, awake = 0, jitter = 0, inPlay = 0;
  // CPU time of the whole process per step, during the step and (the helpers') after it.
  double cpu = 0, cpuAfter = 0;
  // Median speed of coins lying flat that nothing has touched for two seconds, and how many
  // such coins a step had (a median of few says little).
  double rest = 0, resting = 0;
  long redropped = 0;
};

inline double CpuMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

inline double Median(std::vector<double>& v) {
  if (v.empty()) return 0;
  const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
  std::nth_element(v.begin(), mid, v.end());
  return *mid;
}

// What `Run` reads of a coin.
struct CoinState {
  Vec position;
  float upY;  // the y of the coin's axis: 1 lying flat
  double speed;
  bool awake;
};

// Shared run loop; `W` provides MovePlate, Step (timed), Coin(i), Park and Drop.
template <typename W>
Result Run(W& w, const CoinScene& scene, int steps) {
  const int coins = scene.coins();
  PusherPath path;
  Dropper dropper;
  std::deque<int> parked;
  std::vector<bool> isParked(static_cast<size_t>(coins), false);
  for (int i = static_cast<int>(scene.starts.size()); i < coins; ++i) {
    isParked[static_cast<size_t>(i)] = true;
    w.Park(i, ParkPoint(i));
  }
  std::vector<int> lastTouched(static_cast<size_t>(coins), 0);
  std::vector<double> times, restSpeeds;
  times.reserve(static_cast<size_t>(steps));
  double awakeSum = 0, jitterSum = 0, inPlaySum = 0, cpuSum = 0, afterSum = 0;
  long jitterCount = 0, redropped = 0;
  int nextStreamed = static_cast<int>(scene.starts.size());
  const int streamSteps = (kWarmSteps + steps) * 4 / 5;
  // The drop clock counts 0.15 s in whole steps of 0.02 s with the remainder carried.
  float dropClock = 0;
  double processAfterStep = 0, threadAfterStep = 0;
  auto drop = [&](int i, int k) {
    isParked[static_cast<size_t>(i)] = false;
    Vec p = dropper.Next(scene);
    p.y += 1.0f * static_cast<float>(k);
    w.Drop(i, p);
    ++redropped;
  };
  for (int s = 0; s < kWarmSteps + steps; ++s) {
    if (scene.plate != PlateMotion::None) w.MovePlate(PlateAt(scene, path, s));
    // The rest of a frame: what helpers do after a step returns shows here, not in the next step.
    std::this_thread::sleep_for(kBetweenSteps);
    const bool timed = s >= kWarmSteps;
    const double process0 = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
    if (timed && s > kWarmSteps)
      afterSum +=
          (process0 - processAfterStep) - (CpuMs(CLOCK_THREAD_CPUTIME_ID) - threadAfterStep);
    const auto t0 = std::chrono::steady_clock::now();
    w.Step();
    const auto t1 = std::chrono::steady_clock::now();
    processAfterStep = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
    threadAfterStep = CpuMs(CLOCK_THREAD_CPUTIME_ID);
    if (timed) cpuSum += processAfterStep - process0;
    for (int i = 0; i < coins; ++i) {
      if (isParked[static_cast<size_t>(i)]) continue;
      if (w.Coin(i).position.y > -5.0f) continue;
      w.Park(i, ParkPoint(i));
      isParked[static_cast<size_t>(i)] = true;
      parked.push_back(i);
    }
    // Every 0.15 s the fallen coins go back in, stacked above distinct spots.
    dropClock += kStep;
    if (dropClock >= kDropInterval - 1e-4f) {
      dropClock -= kDropInterval;
      for (int k = 0; !parked.empty(); ++k) {
        const int i = parked.front();
        parked.pop_front();
        drop(i, k);
      }
    }
    // The stream: as many coins by this step as its even share, each above the last.
    const int streamedBy =
        static_cast<int>(scene.starts.size()) +
        (s >= streamSteps ? scene.streamed
                          : static_cast<int>(static_cast<long>(scene.streamed) * s / streamSteps));
    for (int k = 0; nextStreamed < streamedBy; ++k)
      drop(nextStreamed++, k);
    int awake = 0, inPlay = 0;
    for (int i = 0; i < coins; ++i) {
      if (isParked[static_cast<size_t>(i)]) {
        lastTouched[static_cast<size_t>(i)] = s;
        continue;
      }
      const CoinState c = w.Coin(i);
      if (c.speed > kTouchSpeed || c.upY < kFlatUp) lastTouched[static_cast<size_t>(i)] = s;
      if (!timed) continue;
      ++inPlay;
      awake += c.awake ? 1 : 0;
      if (c.position.z > kRestZ && c.position.y < kRestTopY && c.position.y > 0) {
        jitterSum += c.speed;
        ++jitterCount;
      }
      if (s - lastTouched[static_cast<size_t>(i)] >= kUntouchedSteps) restSpeeds.push_back(c.speed);
    }
    if (!timed) continue;
    times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    awakeSum += awake;
    inPlaySum += inPlay;
  }
  Result r;
  double sum = 0;
  for (double t : times)
    sum += t;
  r.mean = times.empty() ? 0 : sum / static_cast<double>(times.size());
  std::sort(times.begin(), times.end());
  if (!times.empty())
    r.p99 = times[std::min(times.size() - 1,
                           static_cast<size_t>(0.99 * static_cast<double>(times.size())))];
  r.awake = steps > 0 ? awakeSum / steps : 0;
  r.inPlay = steps > 0 ? inPlaySum / steps : 0;
  r.jitter = jitterCount > 0 ? jitterSum / static_cast<double>(jitterCount) : 0;
  r.cpu = steps > 0 ? cpuSum / steps : 0;
  r.cpuAfter = steps > 1 ? afterSum / (steps - 1) : 0;
  r.resting = steps > 0 ? static_cast<double>(restSpeeds.size()) / steps : 0;
  r.rest = Median(restSpeeds);
  r.redropped = redropped;
  return r;
}

// The fastest of `reps` identical runs (the simulation is deterministic; only the timing
// differs, and the machine is shared with other work).
inline Result Fastest(const Result& a, const Result& b) {
  return b.mean < a.mean ? b : a;
}

Result RunPlainBullet(const CoinScene& scene, int steps, int reps);

}  // namespace coin_machine
