#pragma once
// The settings of a particle system, in modules as the big engines group them: main (timing,
// start values, space, pool size), emission (rate and bursts), shape (where particles start and
// which way they fly), colour, size and rotation over lifetime. Each module is one reflected
// field of ParticleSystem, a JSON object of the members below:
//
//   "main": { "duration": 1, "looping": false, "startLifetime": [0.6, 1.0], "startSpeed": 12,
//             "startSize": [0.6, 1.2], "startColor": "#cfefffff", "gravityModifier": 3,
//             "simulationSpace": "World", "maxParticles": 64, "playOnAwake": false },
//   "emission": { "rateOverTime": 0, "bursts": [ { "time": 0, "count": 24 } ] },
//   "shape": { "shapeType": "Cone", "angle": 30, "radius": 1, "rotation": [-90, 0, 0] },
//   "colorOverLifetime": { "enabled": true, "color": { "alphaKeys": [[0, 1], [1, 0]] } },
//   "sizeOverLifetime": { "enabled": true, "size": [[0, 1], [1, 0.3]] }

#include <string>
#include <vector>

#include "platform/anim/AnimationCurve.h"
#include "platform/assets/AssetRef.h"
#include "platform/particles/Gradient.h"
#include "platform/render/Mesh.h"

// A start value: one constant, or a value drawn between two constants for each particle. In
// data a number, or [min, max].
struct MinMaxCurve {
  float constantMin = 0;
  float constantMax = 0;

  MinMaxCurve() = default;
  MinMaxCurve(float constant) : constantMin(constant), constantMax(constant) {}
  MinMaxCurve(float min, float max) : constantMin(min), constantMax(max) {}

  // `lerp` in 0..1 picks between the two constants.
  float Evaluate(float lerp) const { return constantMin + (constantMax - constantMin) * lerp; }
};

enum class ParticleSystemSimulationSpace { Local = 0, World = 1 };

enum class ParticleSystemShapeType { Sphere = 0, Hemisphere = 2, Cone = 4, Box = 5, Mesh = 6 };

struct MainModule {
  // Seconds of one emission cycle.
  float duration = 5;
  bool looping = true;
  MinMaxCurve startLifetime{5};
  MinMaxCurve startSpeed{5};
  MinMaxCurve startSize{1};
  // Degrees: a billboard's roll, a mesh particle's turn about its own random axis.
  MinMaxCurve startRotation{0};
  Color startColor{1, 1, 1, 1};
  // Times the physics gravity.
  float gravityModifier = 0;
  // Local: particles move with the emitter. World: they stay where they were emitted.
  ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
  // The pool's size, allocated when the system is created.
  int maxParticles = 1000;
  bool playOnAwake = true;
};

struct Burst {
  // Seconds into the cycle.
  float time = 0;
  int count = 0;
};

struct EmissionModule {
  bool enabled = true;
  // Particles per second.
  MinMaxCurve rateOverTime{10};
  std::vector<Burst> bursts;

  // Replaces burst `index`, adding empty bursts up to it when needed.
  void SetBurst(int index, const Burst& burst);
  int burstCount() const { return static_cast<int>(bursts.size()); }
};

// Particles start in the shape and fly along its direction: a cone opens around its +Z, a
// sphere flies outward, a box flies along +Z, a mesh flies along its triangles' normals. The
// shape sits at `position`, turned by `rotation` (Euler degrees) and sized by `scale` (a box is
// the unit cube times `scale`) within the emitter.
struct ShapeModule {
  bool enabled = true;
  ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
  // Degrees between a cone's axis and its rim.
  float angle = 25;
  float radius = 1;
  // 0: only the surface (a cone's rim, a sphere's skin); 1: the whole volume.
  float radiusThickness = 1;
  Vector3 position{0, 0, 0};
  Vector3 rotation{0, 0, 0};
  Vector3 scale{1, 1, 1};
  // Emits from random points of its triangles, more from larger ones.
  AssetRef<Mesh> mesh;
};

struct ColorOverLifetimeModule {
  bool enabled = false;
  // Multiplies the start colour, over the particle's life from 0 to 1.
  Gradient color;
};

struct SizeOverLifetimeModule {
  bool enabled = false;
  // Multiplies the start size, over the particle's life from 0 to 1.
  AnimationCurve size;
};

struct RotationOverLifetimeModule {
  bool enabled = false;
  // Degrees per second.
  MinMaxCurve angularVelocity{0};
};

template <>
struct FieldTraits<MinMaxCurve> : ValueClone<MinMaxCurve> {
  static constexpr const char* kind = "number or [min, max]";
  static bool Read(MinMaxCurve& out, DataView v, FieldReader& r, const std::string& path);
  static void Write(const MinMaxCurve& v, DataWriter out);
};

// The modules and bursts read as JSON objects of their members.
#define PT_PARTICLE_MODULE_TRAITS(Module)                                               \
  template <>                                                                           \
  struct FieldTraits<Module> : ValueClone<Module> {                                     \
    static constexpr const char* kind = #Module;                                        \
    static bool Read(Module& out, DataView v, FieldReader& r, const std::string& path); \
    static void Write(const Module& v, DataWriter out);                                 \
  }
PT_PARTICLE_MODULE_TRAITS(MainModule);
PT_PARTICLE_MODULE_TRAITS(Burst);
PT_PARTICLE_MODULE_TRAITS(EmissionModule);
PT_PARTICLE_MODULE_TRAITS(ShapeModule);
PT_PARTICLE_MODULE_TRAITS(ColorOverLifetimeModule);
PT_PARTICLE_MODULE_TRAITS(SizeOverLifetimeModule);
PT_PARTICLE_MODULE_TRAITS(RotationOverLifetimeModule);
#undef PT_PARTICLE_MODULE_TRAITS
