/*
 * Emits particles, ages and moves them, and drops them when their lifetime ends. While a system is
 * enabled it sits in one shared list, and the pass calls Step on each entry, which leads to
 * Advance. Advance first ages and moves the particles already there, then walks the emission cycle
 * through EmitOver, which calls Spawn for each new particle with the age it has at the end of the
 * step. MakeEmitFrame works out the mapping into the simulation space once per step or Emit call.
 * Random draws for spawning happen inside an OwnRandom scope, so SeedOnce must have run before.
 */
#include "platform/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Debug.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/PlayerLoop.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"

// The engine's particle pass: steps every enabled system once a frame, after LateUpdate, so
// the moves scripts made this frame are in place.
class ParticleSystemPass final : public EngineSystem {
 public:
  static ParticleSystemPass& Instance() {
    // Never destroyed: systems may still leave the pass while the program exits.
    static ParticleSystemPass& pass = *new ParticleSystemPass();
    return pass;
  }

  void Add(ParticleSystem& s) {
    if (s.passIndex_ >= 0) return;
    s.passIndex_ = static_cast<int>(list_.size());
    list_.push_back(&s);
  }

  // Simulation never calls out to scripts, so nothing leaves the list during the pass.
  void Remove(ParticleSystem& s) {
    if (s.passIndex_ < 0) return;
    // The last entry fills the gap, so removal takes constant time but does not keep the list's
    // order. When `s` is itself the last entry, the line that writes last->passIndex_ writes to
    // `s`, so the reset to -1 has to come at the end.
    ParticleSystem* last = list_.back();
    list_[s.passIndex_] = last;
    last->passIndex_ = s.passIndex_;
    list_.pop_back();
    s.passIndex_ = -1;
  }

  void Animate() override {
    for (ParticleSystem* s : list_)
      s->Step(Time::deltaTime);
  }

 private:
  std::vector<ParticleSystem*> list_;
};

namespace {

[[maybe_unused]] const bool kPassRegistered = [] {
  PlayerLoop::AddSystem(&ParticleSystemPass::Instance());
  return true;
}();

// A cycle shorter than this would spin the emission loop for nothing.
constexpr float kMinDuration = 0.01f;

// Makes the system's own random sequence the engine's for the scope, and hands the engine's
// back after.
class OwnRandom {
 public:
  explicit OwnRandom(Random::State& own) : own_(own), saved_(Random::state()) {
    Random::SetState(own_);
  }
  ~OwnRandom() {
    // The advanced state must be stored before the engine's is put back, or the system would
    // repeat the same numbers in its next scope.
    own_ = Random::state();
    Random::SetState(saved_);
  }
  OwnRandom(const OwnRandom&) = delete;
  OwnRandom& operator=(const OwnRandom&) = delete;

 private:
  Random::State& own_;
  Random::State saved_;
};

// The largest axis counts, without its sign: a scale of (1, -3, 2) gives 3.
float UniformScale(const Transform& t) {
  const Vector3 s = glm::abs(t.lossyScale());
  return std::max({s.x, s.y, s.z});
}

Color Multiply(const Color& a, const Color& b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

void Move(Particle& p, float dt, const Vector3& gravity) {
  // Position uses the velocity from before this step plus the gravity term, which is exact for
  // constant gravity. From rest under -10, one step of 0.2 gives -0.2, and two steps of 0.1 give
  // -0.05 and then -0.15 more. Spawn relies on this to place a particle of any age with one call.
  p.position += p.velocity * dt + gravity * (0.5f * dt * dt);
  p.velocity += gravity * dt;
  p.rotation += p.angularVelocity * dt;
}

// Visits the systems on `t`'s object and below it, without allocating.
template <typename F>
void VisitSystems(Transform& t, F& f) {
  for (const auto& c : t.gameObject()->components()) {
    if (auto* s = dynamic_cast<ParticleSystem*>(c.get())) f(*s);
  }
  for (int i = 0; i < t.childCount(); ++i)
    VisitSystems(*t.GetChild(i), f);
}

}  // namespace

PT_REGISTER_COMPONENT(ParticleSystem, Behaviour);

void ParticleSystem::Reflect(TypeInfo<ParticleSystem>& t) {
  t.Field("main", &ParticleSystem::main)
      .Field("emission", &ParticleSystem::emission)
      .Field("shape", &ParticleSystem::shape)
      .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
      .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
      .Field("rotationOverLifetime", &ParticleSystem::rotationOverLifetime)
      .Field("useAutoRandomSeed", &ParticleSystem::useAutoRandomSeed)
      .Field("randomSeed", &ParticleSystem::randomSeed)
      .Method("Play", &ParticleSystem::Play)
      .Method("Clear", &ParticleSystem::Clear);
}

template <typename F>
void ParticleSystem::ForEachSystem(bool withChildren, F&& f) {
  if (withChildren) {
    VisitSystems(*transform(), f);
  } else {
    f(*this);
  }
}

void ParticleSystem::Awake() {
  const std::string where = field_detail::PathOf(gameObject());
  if (main.maxParticles < 0) {
    Debug::LogWarning("ParticleSystem ", where, ": main.maxParticles ", main.maxParticles,
                      " is below 0; using 0");
    main.maxParticles = 0;
  }
  if (main.duration < kMinDuration) {
    Debug::LogWarning("ParticleSystem ", where, ": main.duration ", main.duration,
                      " is too short; using 1");
    main.duration = 1;
  }
  SeedOnce();
  Reserve();
  // Only this system starts here; those below it have their own playOnAwake.
  if (main.playOnAwake) Play(false);
}

void ParticleSystem::OnEnable() {
  ParticleSystemPass::Instance().Add(*this);
}

// Leaving the pass stops the per-frame steps but keeps the particles, the cycle time and the
// playing state, so a system enabled again goes on from where it was.
void ParticleSystem::OnDisable() {
  ParticleSystemPass::Instance().Remove(*this);
}

void ParticleSystem::SeedOnce() {
  if (seeded_) return;
  seeded_ = true;
  // The automatic seed is drawn before the engine's state is saved, so that one draw stays used up
  // and the next system draws a new number. Only the effect of InitState is undone below.
  const uint32_t seed = useAutoRandomSeed ? Random::NextUInt() : static_cast<uint32_t>(randomSeed);
  const Random::State saved = Random::state();
  Random::InitState(seed);
  random_ = Random::state();
  Random::SetState(saved);
}

void ParticleSystem::Reserve() {
  particles_.reserve(static_cast<size_t>(std::max(0, main.maxParticles)));
}

void ParticleSystem::Play(bool withChildren) {
  ForEachSystem(withChildren, [](ParticleSystem& s) { s.PlaySelf(); });
}

void ParticleSystem::PlaySelf() {
  SeedOnce();
  Reserve();
  // A non-looping system still counts as playing while its last particles live, so Play does not
  // restart it until they are gone or Stop was called.
  if (playing_) return;
  playing_ = true;
  emitting_ = true;
  time_ = 0;
  emitCarry_ = 0;
  ++version_;
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior stopBehavior) {
  ForEachSystem(withChildren, [stopBehavior](ParticleSystem& s) { s.StopSelf(stopBehavior); });
}

void ParticleSystem::StopSelf(ParticleSystemStopBehavior stopBehavior) {
  // Particles left by StopEmitting still move after this, because Step also advances a system that
  // is not playing as long as it holds particles.
  playing_ = false;
  emitting_ = false;
  time_ = 0;
  if (stopBehavior == ParticleSystemStopBehavior::StopEmittingAndClear) particles_.clear();
  ++version_;
}

void ParticleSystem::Clear(bool withChildren) {
  ForEachSystem(withChildren, [](ParticleSystem& s) {
    s.particles_.clear();
    ++s.version_;
  });
}

void ParticleSystem::Emit(int count) {
  SeedOnce();
  Reserve();
  const EmitFrame frame = MakeEmitFrame();
  OwnRandom scope(random_);
  for (int i = 0; i < count; ++i)
    Spawn(0, frame);
  ++version_;
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
  ForEachSystem(withChildren, [t, restart](ParticleSystem& s) {
    // StopSelf has to come first, since PlaySelf returns early on a playing system. The random
    // sequence is not seeded again. Without a restart, a stopped system only ages the particles it
    // has.
    if (restart) {
      s.StopSelf(ParticleSystemStopBehavior::StopEmittingAndClear);
      s.PlaySelf();
    }
    s.Advance(t);
  });
}

void ParticleSystem::Step(float deltaTime) {
  if (playing_ || !particles_.empty()) Advance(deltaTime);
}

ParticleSystem::EmitFrame ParticleSystem::MakeEmitFrame() {
  if (shape.shapeType == ParticleSystemShapeType::Mesh) surface_.Update(shape.mesh.asset);
  const Transform& t = *transform();
  const Matrix4x4 shapeMatrix = Math::TRS(shape.position, Math::Euler(shape.rotation), shape.scale);
  const Matrix4x4& toWorld = t.localToWorldMatrix();
  const float scale = UniformScale(t);
  const Vector3 gravity = Physics::gravity * main.gravityModifier;

  EmitFrame frame;
  if (main.simulationSpace == ParticleSystemSimulationSpace::World) {
    frame.shapeToSimulation = toWorld * shapeMatrix;
    frame.sizeScale = scale;
    frame.gravity = gravity;
  } else {
    // Sizes stay unscaled here and get their factor from simulationSizeScale instead. With an
    // emitter scale of 2, a start speed of 6 is stored as 3 and becomes 6 again through the
    // matrix.
    frame.shapeToSimulation = shapeMatrix;
    // Drawn through the emitter's matrix: undo its scale on speeds and its turn on gravity.
    frame.speedScale = scale > 0 ? 1.0f / scale : 0.0f;
    const glm::mat3 linear(toWorld);
    frame.gravity =
        std::abs(glm::determinant(linear)) > 0 ? glm::inverse(linear) * gravity : Vector3(0);
  }
  // Directions turn with the shape; normals keep square to a stretched surface.
  const glm::mat3 linear(frame.shapeToSimulation);
  // The inverse transpose does this: a shape scaled by (2, 1, 1) turns the direction (1, 1, 0)
  // into (0.5, 1, 0), and Spawn brings it back to unit length. A flattened shape has no inverse,
  // so its plain matrix is used.
  frame.directionToSimulation =
      std::abs(glm::determinant(linear)) > 0 ? glm::transpose(glm::inverse(linear)) : linear;
  return frame;
}

void ParticleSystem::Advance(float dt) {
  // Zero time returns before version_ changes, so a paused game does not cause the particles' mesh
  // to be rebuilt.
  if (dt <= 0) return;
  const EmitFrame frame = MakeEmitFrame();
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle takes the dead one's place and `i` stays put, so the moved one is aged
      // in the next round. The order of particles is therefore not kept.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    Move(p, dt, frame.gravity);
    ++i;
  }

  if (emitting_) {
    OwnRandom scope(random_);
    // The step is cut at each cycle end. With a looping duration of 1, time_ at 0.9 and dt 0.3,
    // the first window is 0.1 long and ends 0.2 before the step does; the second covers the
    // remaining 0.2 of a new cycle.
    float left = dt;
    while (left > 0 && emitting_) {
      // Awake checks only the starting value. A duration set to 0 later would make toEnd 0, and a
      // looping system would never use up `left`.
      const float duration = std::max(main.duration, kMinDuration);
      const float toEnd = duration - time_;
      if (left < toEnd) {
        EmitOver(left, 0, frame);
        time_ += left;
        break;
      }
      EmitOver(toEnd, left - toEnd, frame);
      left -= toEnd;
      time_ = 0;
      if (!main.looping) {
        time_ = duration;
        emitting_ = false;
      }
    }
  }
  // A finished non-looping system stops once its last particle has died.
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
  ++version_;
}

void ParticleSystem::EmitOver(float span, float after, const EmitFrame& frame) {
  if (!emission.enabled) return;
  const float end = time_ + span;
  for (const Burst& b : emission.bursts) {
    // The window includes its start but not its end, so a burst at 0.5 is left out of [0.4, 0.5)
    // and fires in [0.5, 0.6), once in all.
    if (b.time < time_ || b.time >= end) continue;
    for (int i = 0; i < b.count; ++i)
      Spawn(end - b.time + after, frame);
  }
  const float rate = emission.rateOverTime.Evaluate(Random::value());
  if (rate <= 0) return;
  // At a rate of 10, a window of 0.25 adds 2.5: two particles are due and 0.5 is carried, so the
  // next such window yields three. The two spawn with ages 0.15 and 0.05, the older one first.
  emitCarry_ += rate * span;
  const float whole = std::floor(emitCarry_);
  emitCarry_ -= whole;
  // Particles that find no room are lost, not carried over, since their whole count has already
  // left emitCarry_. The limit is applied as a float, before the cast, so a huge rate cannot
  // overflow the int.
  const int room = std::max(0, main.maxParticles - particleCount());
  const int count = static_cast<int>(std::min(whole, static_cast<float>(room)));
  // The k-th last particle crossed the rate's count k / rate seconds before the window's end.
  for (int k = count - 1; k >= 0; --k)
    Spawn(after + (emitCarry_ + static_cast<float>(k)) / rate, frame);
}

void ParticleSystem::Spawn(float age, const EmitFrame& frame) {
  if (particleCount() >= main.maxParticles) return;
  const particle_shape::Sample sample = particle_shape::SampleShape(shape, surface_);
  Particle p;
  p.lifetime = main.startLifetime.Evaluate(Random::value());
  const float speed = main.startSpeed.Evaluate(Random::value());
  p.startSize = main.startSize.Evaluate(Random::value()) * frame.sizeScale;
  p.rotation = main.startRotation.Evaluate(Random::value());
  p.angularVelocity = rotationOverLifetime.enabled
                          ? rotationOverLifetime.angularVelocity.Evaluate(Random::value())
                          : 0.0f;
  p.axis = particle_shape::RandomDirection();
  p.startColor = main.startColor;
  // This comes after the draws, so a particle that died within the step uses up as many as one
  // that is kept. A lifetime of 0 is refused even at age 0, which keeps the division by lifetime
  // in CurrentSize and CurrentColor valid.
  if (age >= p.lifetime) return;

  p.position = Vector3(frame.shapeToSimulation * Vector4(sample.position, 1.0f));
  Vector3 dir = frame.directionToSimulation * sample.direction;
  const float len = glm::length(dir);
  // A zero direction stays zero instead of being divided by 0; such a particle moves by gravity
  // alone.
  if (len > 0) dir /= len;
  p.velocity = dir * (speed * frame.speedScale);
  p.age = age;
  Move(p, age, frame.gravity);
  particles_.push_back(p);
}

float ParticleSystem::CurrentSize(const Particle& p) const {
  if (!sizeOverLifetime.enabled || sizeOverLifetime.size.empty()) return p.startSize;
  return p.startSize * sizeOverLifetime.size.Evaluate(p.age / p.lifetime);
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
  if (!colorOverLifetime.enabled) return p.startColor;
  return Multiply(p.startColor, colorOverLifetime.color.Evaluate(p.age / p.lifetime));
}

Matrix4x4 ParticleSystem::simulationToWorld() const {
  if (main.simulationSpace == ParticleSystemSimulationSpace::World) return Matrix4x4(1.0f);
  return transform()->localToWorldMatrix();
}

// World-space particles had the emitter's scale put into startSize at birth, so applying it again
// would double it up. For a start size of 0.5 and a scale of 2, world space stores 1 with factor
// 1, and local space stores 0.5 with factor 2.
float ParticleSystem::simulationSizeScale() const {
  if (main.simulationSpace == ParticleSystemSimulationSpace::World) return 1.0f;
  return UniformScale(*transform());
}
