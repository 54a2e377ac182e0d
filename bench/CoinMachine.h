#pragma once
// The coin machine of the physics benchmarks: the game's machine layout (floor 60 x 62 ending at
// z 52, side walls, a 58 x 4 x 20 kinematic plate stroking z 0..27.5 with the game's ease-out),
// gravity 100, coins r 2.4 h 0.6 mass 1000, drag 0.25, angular drag 2, swept against
// tunnelling. Coins start as flat layers at rest in front of the plate; coins that fall over
// the edge are parked and dropped back in every 0.15 s, so the count in play stays steady.
// `Run` steps any world through that and times only the step. `RunPlainBullet` does it with a
// plain default Bullet world (btDiscreteDynamicsWorld, default solver, btCylinderShape), the
// yardstick our physics module is measured against.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <deque>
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
// Coins in this band are far beyond the plate's reach (its front edge stops at 37.5): they
// should lie still, and their mean speed is the jitter figure.
inline constexpr float kRestZ = 45.0f;
inline constexpr float kRestTopY = 0.7f;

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

// Resting layers in front of the plate, odd layers offset by half a cell.
inline Vec LayerPoint(int i) {
  constexpr int kColumns = 11, kRows = 8;
  const int layer = i / (kColumns * kRows), cell = i % (kColumns * kRows);
  const float shift = (layer % 2) ? 2.5f : 0.0f;
  const float x = -25.5f + static_cast<float>(cell % kColumns) * 5.1f + shift * 0.5f;
  const float z = 13.0f + static_cast<float>(cell / kColumns) * 5.1f + shift;
  return {x, kCoinHeight * 0.5f + static_cast<float>(layer) * (kCoinHeight + 0.02f), z};
}

// Deterministic drop spots above the plate's front half.
struct Dropper {
  uint32_t state = 12345u;
  float Unit() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 16777216.0f;
  }
  Vec Next() { return {-24.0f + 48.0f * Unit(), 14.0f, 15.0f + 15.0f * Unit()}; }
};

inline Vec ParkPoint(int i) {
  return {1000.0f + static_cast<float>(i % 32) * 8.0f, 0.0f,
          1000.0f + static_cast<float>(i / 32) * 8.0f};
}

struct Result {
  double mean = 0, p99 = 0, awake = 0, jitter = 0, inPlay = 0;
  long redropped = 0;
};

// Shared run loop; `W` provides Setup, Step (timed), coin queries and moves.
template <typename W>
Result Run(W& w, int coins, int steps) {
  PusherPath path;
  Dropper dropper;
  std::deque<int> parked;
  std::vector<bool> isParked(static_cast<size_t>(coins), false);
  std::vector<double> times;
  times.reserve(static_cast<size_t>(steps));
  double awakeSum = 0, jitterSum = 0, inPlaySum = 0;
  long jitterCount = 0, redropped = 0;
  // The drop clock counts 0.15 s in whole steps of 0.02 s with the remainder carried.
  float dropClock = 0;
  for (int s = 0; s < kWarmSteps + steps; ++s) {
    w.MovePusher(path.Next());
    const auto t0 = std::chrono::steady_clock::now();
    w.Step();
    const auto t1 = std::chrono::steady_clock::now();
    for (int i = 0; i < coins; ++i) {
      if (isParked[static_cast<size_t>(i)]) continue;
      if (w.CoinY(i) > -5.0f) continue;
      const Vec p = ParkPoint(i);
      w.Park(i, p);
      isParked[static_cast<size_t>(i)] = true;
      parked.push_back(i);
    }
    // Every 0.15 s the fallen coins go back in, stacked above distinct spots over the plate.
    dropClock += kStep;
    if (dropClock >= kDropInterval - 1e-4f) {
      dropClock -= kDropInterval;
      for (int k = 0; !parked.empty(); ++k) {
        const int i = parked.front();
        parked.pop_front();
        isParked[static_cast<size_t>(i)] = false;
        Vec p = dropper.Next();
        p.y += 1.0f * static_cast<float>(k);
        w.Drop(i, p);
        ++redropped;
      }
    }
    if (s < kWarmSteps) continue;
    times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    int awake = 0, inPlay = 0;
    for (int i = 0; i < coins; ++i) {
      if (isParked[static_cast<size_t>(i)]) continue;
      ++inPlay;
      awake += w.Awake(i) ? 1 : 0;
      float y = 0, z = 0;
      w.CoinYZ(i, y, z);
      if (z > kRestZ && y < kRestTopY && y > 0) {
        jitterSum += w.Speed(i);
        ++jitterCount;
      }
    }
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
  r.redropped = redropped;
  return r;
}

// The fastest of `reps` identical runs (the simulation is deterministic; only the timing
// differs, and the machine is shared with other work).
inline Result Fastest(const Result& a, const Result& b) {
  return b.mean < a.mean ? b : a;
}

Result RunPlainBullet(int coins, int steps, int reps);

}  // namespace coin_machine
