/*
 * Ties the particle modules to their JSON form. Each module, and Burst, has a table of member
 * names and member pointers; the codec macro makes a Read and a Write that both hand this table to
 * member_table, so the two directions share the same names. MinMaxCurve has a hand-written pair
 * instead, as its form is a number or an array and not an object.
 */
#include "platform/particles/ParticleModules.h"

#include "platform/reflect/MemberTable.h"
#include "platform/reflect/TypeRegistry.h"

using member_table::F;

namespace {

// The lambda lets the registration run during static initialisation; the constant just holds its
// result, hence maybe_unused.
[[maybe_unused]] const bool kEnums = [] {
  TypeRegistry::RegisterEnum<ParticleSystemSimulationSpace>({{"Local", 0}, {"World", 1}});
  // The numbers repeat the enumerators in the header, which skip 1 and 3, so a new shape type
  // needs an entry in both places.
  TypeRegistry::RegisterEnum<ParticleSystemShapeType>(
      {{"Sphere", 0}, {"Hemisphere", 2}, {"Cone", 4}, {"Box", 5}, {"Mesh", 6}});
  return true;
}();

// A member left out of a table is neither read nor written, so a new setting needs a line here as
// well as in its struct.
const auto kMainFields = std::tuple{F("duration", &MainModule::duration),
                                    F("looping", &MainModule::looping),
                                    F("startLifetime", &MainModule::startLifetime),
                                    F("startSpeed", &MainModule::startSpeed),
                                    F("startSize", &MainModule::startSize),
                                    F("startRotation", &MainModule::startRotation),
                                    F("startColor", &MainModule::startColor),
                                    F("gravityModifier", &MainModule::gravityModifier),
                                    F("simulationSpace", &MainModule::simulationSpace),
                                    F("maxParticles", &MainModule::maxParticles),
                                    F("playOnAwake", &MainModule::playOnAwake)};

const auto kBurstFields = std::tuple{F("time", &Burst::time), F("count", &Burst::count)};

const auto kEmissionFields = std::tuple{F("enabled", &EmissionModule::enabled),
                                        F("rateOverTime", &EmissionModule::rateOverTime),
                                        F("bursts", &EmissionModule::bursts)};

// One table serves every shape type, though SampleShape uses `angle` just for cones, and `radius`
// and `radiusThickness` just for cones, spheres and hemispheres.
const auto kShapeFields = std::tuple{F("enabled", &ShapeModule::enabled),
                                     F("shapeType", &ShapeModule::shapeType),
                                     F("angle", &ShapeModule::angle),
                                     F("radius", &ShapeModule::radius),
                                     F("radiusThickness", &ShapeModule::radiusThickness),
                                     F("position", &ShapeModule::position),
                                     F("rotation", &ShapeModule::rotation),
                                     F("scale", &ShapeModule::scale),
                                     F("mesh", &ShapeModule::mesh)};

const auto kColorFields = std::tuple{F("enabled", &ColorOverLifetimeModule::enabled),
                                     F("color", &ColorOverLifetimeModule::color)};

const auto kSizeFields = std::tuple{F("enabled", &SizeOverLifetimeModule::enabled),
                                    F("size", &SizeOverLifetimeModule::size)};

const auto kRotationFields =
    std::tuple{F("enabled", &RotationOverLifetimeModule::enabled),
               F("angularVelocity", &RotationOverLifetimeModule::angularVelocity)};

}  // namespace

void EmissionModule::SetBurst(int index, const Burst& burst) {
  if (index < 0) return;
  // Setting index 3 in a list of one grows it to four; 1 and 2 become bursts at time 0 with count
  // 0.
  if (index >= burstCount()) bursts.resize(static_cast<size_t>(index) + 1);
  bursts[static_cast<size_t>(index)] = burst;
}

bool FieldTraits<MinMaxCurve>::Read(MinMaxCurve& out, DataView v, FieldReader& r,
                                    const std::string& path) {
  if (v.IsNumber()) {
    out = MinMaxCurve(v.Float());
    return true;
  }
  if (v.IsArray() && v.size() == 2 && v[0].IsNumber() && v[1].IsNumber()) {
    // The order is kept, not sorted: [2, 1] gives 2 at lerp 0 and 1 at lerp 1.
    out = MinMaxCurve(v[0].Float(), v[1].Float());
    return true;
  }
  field_detail::WrongKind(r, path, kind, v);
  return false;
}

void FieldTraits<MinMaxCurve>::Write(const MinMaxCurve& v, DataWriter out) {
  // A pair with equal ends collapses: [5, 5] is written as 5, which reads back as the same curve.
  if (v.constantMin == v.constantMax)
    out.Number(v.constantMin);
  else
    out.Numbers({v.constantMin, v.constantMax});
}

// `kind` resolves to the constant of the FieldTraits specialisation being defined, which is the
// module's name. Each module listed below must also be declared through PT_PARTICLE_MODULE_TRAITS
// in the header.
#define PT_PARTICLE_MODULE_CODEC(Module, fields)                          \
  bool FieldTraits<Module>::Read(Module& out, DataView v, FieldReader& r, \
                                 const std::string& path) {               \
    return member_table::Read(out, v, r, path, kind, fields);             \
  }                                                                       \
  void FieldTraits<Module>::Write(const Module& v, DataWriter out) {      \
    member_table::Write(v, out, fields);                                  \
  }

PT_PARTICLE_MODULE_CODEC(MainModule, kMainFields)
PT_PARTICLE_MODULE_CODEC(Burst, kBurstFields)
PT_PARTICLE_MODULE_CODEC(EmissionModule, kEmissionFields)
PT_PARTICLE_MODULE_CODEC(ShapeModule, kShapeFields)
PT_PARTICLE_MODULE_CODEC(ColorOverLifetimeModule, kColorFields)
PT_PARTICLE_MODULE_CODEC(SizeOverLifetimeModule, kSizeFields)
PT_PARTICLE_MODULE_CODEC(RotationOverLifetimeModule, kRotationFields)
#undef PT_PARTICLE_MODULE_CODEC
