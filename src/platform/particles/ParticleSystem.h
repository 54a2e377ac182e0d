#pragma once
// A particle system: emits particles from its shape over time and in bursts, moves them under
// gravity and lets them die at the end of their lifetime; a ParticleSystemRenderer on the same
// object draws them. Every particle lives in a pool sized by main.maxParticles when the system
// is created, so playing allocates nothing. The engine steps every enabled system once a
// frame, after LateUpdate, with the scaled frame time.
//
// Each system draws from its own random sequence (seeded from the engine Random when created,
// or from `randomSeed`), so effects never shift the game's own random choices and a run with
// the same seed plays the same effects.
//
// The emitter's scale grows the shape and the particles, not their motion. In local space the
// particles are stored relative to the emitter and follow it; in world space they stay where
// they were emitted.
//
//   { "type": "ParticleSystem", "main": { ... }, "emission": { ... }, "shape": { ... } }
// (modules in ParticleModules.h)

#include <span>
#include <vector>

#include "platform/particles/ParticleModules.h"
#include "platform/particles/ParticleShape_internal.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Random.h"

enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };

struct Particle {
  // In the simulation space.
  Vector3 position{0, 0, 0};
  Vector3 velocity{0, 0, 0};
  // A mesh particle turns about this axis.
  Vector3 axis{0, 1, 0};
  float rotation = 0;         // degrees
  float angularVelocity = 0;  // degrees per second
  float startSize = 1;
  Color startColor;
  float age = 0;
  float lifetime = 1;
};

class ParticleSystem : public Behaviour {
 public:
  MainModule main;
  EmissionModule emission;
  ShapeModule shape;
  ColorOverLifetimeModule colorOverLifetime;
  SizeOverLifetimeModule sizeOverLifetime;
  RotationOverLifetimeModule rotationOverLifetime;
  bool useAutoRandomSeed = true;
  int randomSeed = 0;

  // Starts emitting from the beginning of the cycle; nothing when already playing. Children:
  // every particle system below this object too.
  void Play(bool withChildren = true);
  // Ends emission; the live particles vanish (StopEmittingAndClear) or live out their
  // lifetime (StopEmitting).
  void Stop(bool withChildren = true,
            ParticleSystemStopBehavior stopBehavior = ParticleSystemStopBehavior::StopEmitting);
  // Removes every live particle; emission goes on.
  void Clear(bool withChildren = true);
  // Emits `count` particles now, playing or not.
  void Emit(int count);
  // Advances by `t` seconds at once, from a fresh start when `restart`.
  void Simulate(float t, bool withChildren = true, bool restart = true);

  // Between Play and Stop, or until a non-looping system's last particle has died.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  // Not playing and no particle left.
  bool isStopped() const { return !playing_ && particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // Seconds into the current cycle.
  float time() const { return time_; }
  std::span<const Particle> particles() const { return particles_; }

  // The particle's size and colour now, with the lifetime modules applied.
  float CurrentSize(const Particle& p) const;
  Color CurrentColor(const Particle& p) const;
  // From the simulation space to the world, and the factor on particle sizes that goes with it.
  Matrix4x4 simulationToWorld() const;
  float simulationSizeScale() const;

  // Changes whenever the particles do, so their mesh is rebuilt only then.
  uint64_t version() const { return version_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeInfo<ParticleSystem>& t);

 private:
  friend class ParticleSystemPass;

  // One frame of the engine's particle pass.
  void Step(float deltaTime);

  // Runs `f` on this system and, with children, on every system below it.
  template <typename F>
  void ForEachSystem(bool withChildren, F&& f);
  void PlaySelf();
  void StopSelf(ParticleSystemStopBehavior stopBehavior);
  // Grows the pools to main.maxParticles (allocates only when it grew).
  void Reserve();
  void Advance(float dt);
  // How shape samples and gravity map into the simulation space, for one step.
  struct EmitFrame {
    Matrix4x4 shapeToSimulation{1.0f};
    glm::mat3 directionToSimulation{1.0f};
    float sizeScale = 1;
    float speedScale = 1;
    Vector3 gravity{0, 0, 0};
  };
  EmitFrame MakeEmitFrame();
  // Emission over [time_, time_ + span) of the cycle, which ends `after` seconds before the
  // end of the step.
  void EmitOver(float span, float after, const EmitFrame& frame);
  // A new particle, already `age` seconds old.
  void Spawn(float age, const EmitFrame& frame);
  void SeedOnce();

  std::vector<Particle> particles_;
  particle_shape::MeshSurface surface_;
  Random::State random_{};
  bool seeded_ = false;
  float time_ = 0;
  // Fraction of a particle carried to the next step by the rate over time.
  float emitCarry_ = 0;
  bool playing_ = false;
  bool emitting_ = false;
  uint64_t version_ = 1;
  int passIndex_ = -1;
};
