// Particle systems: how many particles emission makes and when, how long they live, what
// Play and Stop do to a system and its children, the two simulation spaces, mesh-surface
// emission, the random sequence and the modules read from data.

#include <glm/geometric.hpp>

#include "ParticleFixture.h"
#include "platform/assets/SceneManager.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Random.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

namespace {

using ParticleSystemTest = ParticleFixture;

// The fixture's lifetime of 100 s means nothing dies during a case, so the live count equals the
// number emitted. At 33 a second for 1.5 s that is 49.5, hence the tolerance of one.
TEST_F(ParticleSystemTest, RateOverTimeEmitsRateTimesTimeWithinOne) {
  const struct {
    float rate;
    float seconds;
    float frame;
  } cases[] = {{10, 2, 1 / 60.0f}, {33, 1.5f, 1 / 60.0f}, {7.5f, 3, 1 / 30.0f}, {200, 0.5f, 0.02f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    ParticleSystem* s = MakeSystem();
    s->emission.rateOverTime = c.rate;
    s->Play();
    // Rounded, because a float quotient such as 1.5 / (1/60) can land just below 90 and truncation
    // would then lose a frame.
    Step(static_cast<int>(std::lround(c.seconds / c.frame)), c.frame);
    EXPECT_NEAR(s->particleCount(), c.rate * c.seconds, 1.0);
  }
}

// At 20 a second, births are 0.05 s apart. The first comes 0.05 s into the step and is 0.95 s old
// at its end, while the last is born right at the end. Without the spread, all 20 would share one
// age.
TEST_F(ParticleSystemTest, OneLongStepEmitsAsManyAsManyShortOnesWithAgesSpreadOverIt) {
  ParticleSystem* s = MakeSystem();
  s->emission.rateOverTime = 20;
  s->Simulate(1.0f);
  ASSERT_EQ(s->particleCount(), 20);
  float oldest = 0, youngest = 1;
  for (const Particle& p : s->particles()) {
    // The starting values 0 and 1 bracket the possible ages, since only one second has been
    // simulated.
    oldest = std::max(oldest, p.age);
    youngest = std::min(youngest, p.age);
  }
  EXPECT_NEAR(oldest, 0.95f, 0.01f);
  EXPECT_NEAR(youngest, 0.0f, 0.01f);
}

// Counts add up because nothing dies: 5 at the start, 5 + 7 = 12 after the burst at 0.5 s, and 12
// + 5 = 17 once the one-second cycle starts again. The steps stop just before and just after each
// burst time, so an early, late or repeated burst shows.
TEST_F(ParticleSystemTest, BurstsFireAtTheirTimeOncePerCycle) {
  ParticleSystem* s = MakeSystem();
  s->main.duration = 1;
  s->emission.bursts = {{0, 5}, {0.5f, 7}};
  s->Play();
  Step(1);
  EXPECT_EQ(s->particleCount(), 5) << "the burst at 0 fires on the first step";
  Step(28);
  EXPECT_EQ(s->particleCount(), 5) << "0.48 s in";
  Step(2);
  EXPECT_EQ(s->particleCount(), 12) << "0.52 s in";
  Step(30);
  EXPECT_EQ(s->particleCount(), 17) << "the next cycle began";
}

// Emission ends at 0.5 s, but the system still counts as playing while particles live. The burst
// came with the first step, so its particles die at about 1 s, and only then does the system stop
// by itself.
TEST_F(ParticleSystemTest, ParticlesDieAtTheEndOfTheirLifetimeAndAFinishedSystemStops) {
  ParticleSystem* s = MakeSystem();
  s->main.looping = false;
  s->main.duration = 0.5f;
  s->main.startLifetime = 1;
  s->emission.bursts = {{0, 10}};
  s->Play();
  Step(54);  // 0.9 s
  EXPECT_EQ(s->particleCount(), 10);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FALSE(s->isEmitting()) << "past its duration";
  Step(7);  // past 1.0 s
  EXPECT_EQ(s->particleCount(), 0);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(s->isStopped());
}

TEST_F(ParticleSystemTest, ColourOverLifetimeFollowsTheGradientsKeys) {
  ParticleSystem* s = MakeSystem();
  s->main.startLifetime = 2;
  s->main.startColor = {1, 1, 1, 0.5f};
  s->colorOverLifetime.enabled = true;
  // Each key is a value followed by its time as a fraction of the particle's life. At age 0.5 of 2
  // the fraction is 0.25: red is 0.75, and alpha is halfway from 1 to 0.2, so 0.6, which the start
  // colour's 0.5 turns into 0.3.
  s->colorOverLifetime.color.SetKeys({{{1, 0, 0, 1}, 0}, {{0, 0, 1, 1}, 1}},
                                     {{1, 0}, {0.2f, 0.5f}, {0, 1}});
  s->Emit(1);
  const struct {
    float age;
    Color color;
  } cases[] = {{0, {1, 0, 0, 0.5f}},
               {0.5f, {0.75f, 0, 0.25f, 0.3f}},
               {1.0f, {0.5f, 0, 0.5f, 0.1f}},
               {1.5f, {0.25f, 0, 0.75f, 0.05f}}};
  float age = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.age);
    // Advances by the difference from the previous case. The last argument is false so that the
    // particle emitted above lives on instead of the system starting over.
    s->Simulate(c.age - age, true, false);
    age = c.age;
    const Color got = s->CurrentColor(s->particles()[0]);
    EXPECT_NEAR(got.r, c.color.r, 1e-4f);
    EXPECT_NEAR(got.g, c.color.g, 1e-4f);
    EXPECT_NEAR(got.b, c.color.b, 1e-4f);
    EXPECT_NEAR(got.a, c.color.a, 1e-4f);
  }
}

TEST_F(ParticleSystemTest, SizeOverLifetimeScalesTheStartSize) {
  ParticleSystem* s = MakeSystem();
  s->main.startLifetime = 1;
  s->main.startSize = 2;
  s->sizeOverLifetime.enabled = true;
  s->sizeOverLifetime.size = AnimationCurve::Linear(0, 1, 1, 0);
  s->Emit(1);
  s->Simulate(0.25f, true, false);
  // A quarter of the way through its life the curve has dropped to 0.75, and 0.75 * 2 = 1.5.
  EXPECT_NEAR(s->CurrentSize(s->particles()[0]), 1.5f, 1e-4f);
}

TEST_F(ParticleSystemTest, StopClearsAtOnceOrLetsTheParticlesLiveOut) {
  const struct {
    ParticleSystemStopBehavior behavior;
    // Zero means the particles must be gone at once; the other value only marks that they stay,
    // and the check then uses the measured count.
    int afterStop;
  } cases[] = {{ParticleSystemStopBehavior::StopEmittingAndClear, 0},
               {ParticleSystemStopBehavior::StopEmitting, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.behavior));
    ParticleSystem* s = MakeSystem();
    s->main.startLifetime = 1;
    s->emission.rateOverTime = 20;
    s->Play();
    Step(60);
    const int live = s->particleCount();
    // 20 a second with a life of 1 s levels off at about 20 alive.
    ASSERT_NEAR(live, 20, 1);
    s->Stop(true, c.behavior);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->particleCount(), c.afterStop == 0 ? 0 : live);
    // Half a lifetime later about half are left. The 31 steps after that bring the total to 61,
    // just past the full second the youngest particle can live.
    Step(30);
    EXPECT_LT(s->particleCount(), std::max(1, live / 2 + 2)) << "no new particles, old ones die";
    Step(31);
    EXPECT_EQ(s->particleCount(), 0);
    EXPECT_TRUE(s->isStopped());
  }
}

TEST_F(ParticleSystemTest, PlayAndStopReachChildrenOnlyWhenAsked) {
  ParticleSystem* parent = MakeSystem("Parent");
  ParticleSystem* child = MakeSystem("Child", parent->transform());
  ParticleSystem* grandchild = MakeSystem("Grandchild", child->transform());
  // False keeps the call to this one system; the default passes it down through every level.
  parent->Play(false);
  EXPECT_TRUE(parent->isPlaying());
  EXPECT_FALSE(child->isPlaying());
  parent->Play();
  EXPECT_TRUE(child->isPlaying());
  EXPECT_TRUE(grandchild->isPlaying());
  // Leaves the child stopped between two playing systems, so the parent's Stop below has to pass
  // through it to reach the grandchild.
  child->Stop(false);
  EXPECT_FALSE(child->isPlaying());
  EXPECT_TRUE(grandchild->isPlaying());
  parent->Stop();
  EXPECT_FALSE(parent->isPlaying());
  EXPECT_FALSE(grandchild->isPlaying());
}

TEST_F(ParticleSystemTest, LocalParticlesFollowAMovingEmitterWorldOnesStayBehind) {
  const struct {
    ParticleSystemSimulationSpace space;
    Vector3 expected;
  } cases[] = {{ParticleSystemSimulationSpace::Local, {12, 0, 0}},
               {ParticleSystemSimulationSpace::World, {2, 0, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.space));
    ParticleSystem* s = MakeSystem();
    s->main.simulationSpace = c.space;
    // The emitter is at x = 2 when the particle is born and at 12 when it is read. The particle
    // has no speed, so the whole difference comes from the space its position is stored in.
    s->transform()->SetPosition({2, 0, 0});
    s->Emit(1);
    s->transform()->SetPosition({12, 0, 0});
    Step(3);
    const Vector3 at = WorldPosition(*s, s->particles()[0]);
    EXPECT_NEAR(glm::length(at - c.expected), 0.0f, 1e-4f);
  }
}

// A fall of one second from rest covers half of gravity, whatever the emitter's turn or its scale
// of 3. In local space gravity must therefore be brought into the emitter's frame, or the fall
// would come out turned and three times too long.
TEST_F(ParticleSystemTest, GravityPullsTheSameInBothSpacesOfATurnedScaledEmitter) {
  for (auto space : {ParticleSystemSimulationSpace::Local, ParticleSystemSimulationSpace::World}) {
    SCOPED_TRACE(static_cast<int>(space));
    ParticleSystem* s = MakeSystem();
    s->main.simulationSpace = space;
    s->main.gravityModifier = 1;
    s->transform()->SetEulerAngles({90, 30, 0});
    s->transform()->SetLocalScale(Vector3(3));
    s->Emit(1);
    const Vector3 start = WorldPosition(*s, s->particles()[0]);
    // One call covers the whole second and must still give half of gravity; a single step that
    // updated speed first and then position would give all of it.
    s->Simulate(1.0f, true, false);
    const Vector3 fell = WorldPosition(*s, s->particles()[0]) - start;
    EXPECT_NEAR(glm::length(fell - Physics::gravity * 0.5f), 0.0f, 1e-3f);
  }
}

TEST_F(ParticleSystemTest, MeshSurfaceEmissionLandsOnTheTrianglesAlongTheirNormals) {
  ParticleSystem* s = MakeSystem();
  s->main.startSpeed = 1;
  // In world space the stored positions and velocities are already world values, so they can be
  // compared without converting.
  s->main.simulationSpace = ParticleSystemSimulationSpace::World;
  s->shape.enabled = true;
  s->shape.shapeType = ParticleSystemShapeType::Mesh;
  s->shape.mesh.asset = TwoTriangles();
  s->shape.position = {0, 5, 0};
  s->shape.scale = {2, 2, 2};
  s->transform()->SetPosition({10, 0, 0});
  // Exactly the fixture's maxParticles, so none is turned away. The particles are read before time
  // passes and still lie on the surface.
  s->Emit(1000);
  ASSERT_EQ(s->particleCount(), 1000);
  // Back into the mesh's space: (world - emitter - shape position) / shape scale.
  int onFlat = 0;
  for (const Particle& p : s->particles()) {
    const Vector3 m = (p.position - Vector3(10, 5, 0)) / 2.0f;
    // The flat triangle has legs of 4 along x and z, so inside it x + z is at most 4; the upright
    // one has legs of 2 along x and y.
    const bool flat =
        std::abs(m.y) < 1e-4f && m.x >= -1e-4f && m.z >= -1e-4f && m.x + m.z <= 4 + 1e-3f;
    const bool upright =
        std::abs(m.z - 4) < 1e-4f && m.x >= -1e-4f && m.y >= -1e-4f && m.x + m.y <= 2 + 1e-3f;
    ASSERT_TRUE(flat || upright) << m.x << " " << m.y << " " << m.z;
    const Vector3 normal = flat ? Vector3(0, 1, 0) : Vector3(0, 0, -1);
    // The velocity is the unit normal times the start speed of 1; the shape's scale of 2 must not
    // stretch it.
    ASSERT_NEAR(glm::length(p.velocity - normal), 0.0f, 1e-4f);
    onFlat += flat;
  }
  // With 1000 samples at 0.8 the standard deviation is about 0.013, so the margin is roughly four
  // of them and chance failures are rare. Choosing triangles evenly would give 0.5.
  EXPECT_NEAR(onFlat / 1000.0, 0.8, 0.05) << "in proportion to the areas, 8 : 2";
}

TEST_F(ParticleSystemTest, PoolIsCappedAtMaxParticles) {
  ParticleSystem* s = MakeSystem();
  s->main.maxParticles = 50;
  // The burst of 40 and about 17 particles a step from the rate pass 50 in the first step. Nothing
  // dies here, so the count stays at the cap for the other 29.
  s->emission.rateOverTime = 1000;
  s->emission.bursts = {{0, 40}};
  s->Play();
  Step(30);
  EXPECT_EQ(s->particleCount(), 50);
}

TEST_F(ParticleSystemTest, FixedSeedRepeatsAndLeavesTheGameSequenceAlone) {
  auto make = [this] {
    // The last argument turns the automatic seed off, so both systems start from the fixture's
    // seed of 42.
    ParticleSystem* s = MakeSystem("Effect", nullptr, true);
    s->main.startSpeed = {1, 5};
    s->main.startLifetime = {1, 3};
    s->emission.rateOverTime = 20;
    s->shape.enabled = true;
    s->shape.shapeType = ParticleSystemShapeType::Sphere;
    return s;
  };
  // Seeds the game's generator, notes its first number and seeds it again. If creating or
  // simulating the systems drew even one number from it, the later NextUInt would differ from the
  // noted one.
  Random::InitState(7);
  const uint32_t expected = Random::NextUInt();
  Random::InitState(7);
  ParticleSystem* a = make();
  ParticleSystem* b = make();
  a->Simulate(0.5f);
  b->Simulate(0.5f);
  EXPECT_EQ(Random::NextUInt(), expected) << "the game's own sequence did not move";
  ASSERT_EQ(a->particleCount(), 10);
  ASSERT_EQ(b->particleCount(), 10);
  for (int i = 0; i < a->particleCount(); ++i) {
    // Compared exactly, with no tolerance: equal seeds and equal steps must repeat the same
    // arithmetic.
    EXPECT_EQ(a->particles()[i].position, b->particles()[i].position);
    EXPECT_EQ(a->particles()[i].lifetime, b->particles()[i].lifetime);
  }
}

TEST_F(ParticleSystemTest, ModulesAreReadFromDataAndCloned) {
  // A pair such as [0.5, 1.5] becomes a range with a minimum and a maximum, while a single number
  // is a constant.
  LoadScene(R"({ "objects": [ { "name": "Splash", "components": [ { "type": "ParticleSystem",
    "main": { "duration": 2, "looping": false, "startLifetime": [0.5, 1.5], "startSpeed": 12,
              "startColor": "#ff8000ff", "gravityModifier": 3, "simulationSpace": "World",
              "maxParticles": 64, "playOnAwake": false },
    "emission": { "rateOverTime": 0, "bursts": [ { "time": 0.25, "count": 24 } ] },
    "shape": { "shapeType": "Hemisphere", "radius": 2, "rotation": [-90, 0, 0] },
    "colorOverLifetime": { "enabled": true,
                           "color": { "colorKeys": [[0, "#ffffff"]], "alphaKeys": [[0, 1], [1, 0]] } },
    "sizeOverLifetime": { "enabled": true, "size": [[0, 1], [1, 0]] },
    "rotationOverLifetime": { "enabled": true, "angularVelocity": [-90, 90] } },
    { "type": "ParticleSystemRenderer", "renderMode": "Stretch", "sortMode": "Distance",
      "velocityScale": 0.1 } ] } ] })");
  const GameObject* obj = SceneManager::GetActiveScene()->roots()[0]->gameObject();
  GameObject* clone = Object::Instantiate(obj);
  // The loaded object and its clone go through the same checks, so a module field that was read
  // but not copied fails on the second pass. The cast gives both list entries the same type.
  for (const GameObject* o : {obj, static_cast<const GameObject*>(clone)}) {
    const auto* s = o->GetComponent<ParticleSystem>();
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->main.duration, 2);
    EXPECT_FALSE(s->main.looping);
    EXPECT_FLOAT_EQ(s->main.startLifetime.constantMax, 1.5f);
    EXPECT_EQ(s->main.simulationSpace, ParticleSystemSimulationSpace::World);
    EXPECT_EQ(s->main.maxParticles, 64);
    EXPECT_FALSE(s->isPlaying()) << "playOnAwake off";
    // Must stop the test on failure, since the next line reads the first burst.
    ASSERT_EQ(s->emission.burstCount(), 1);
    EXPECT_EQ(s->emission.bursts[0].count, 24);
    EXPECT_EQ(s->shape.shapeType, ParticleSystemShapeType::Hemisphere);
    EXPECT_FLOAT_EQ(s->colorOverLifetime.color.Evaluate(0.5f).a, 0.5f);
    EXPECT_FLOAT_EQ(s->sizeOverLifetime.size.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(s->rotationOverLifetime.angularVelocity.constantMin, -90);
    const auto* r = o->GetComponent<ParticleSystemRenderer>();
    EXPECT_EQ(r->renderMode, ParticleSystemRenderMode::Stretch);
    EXPECT_EQ(r->sortMode, ParticleSystemSortMode::Distance);
  }
}

TEST_F(ParticleSystemTest, BadDataIsReportedWithItsPathAndFallsBack) {
  AllowProblems();
  // Mixes an unknown key, a value of the wrong type and numbers out of range. The component must
  // still be created, with -5 raised to 0 and the duration of 0 replaced by 1.
  LoadScene(R"({ "objects": [ { "name": "Bad", "components": [ { "type": "ParticleSystem",
    "main": { "duration": 0, "maxParticles": -5, "spin": 3 },
    "emission": { "rateOverTime": "fast" } } ] } ] })");
  const std::string problems = log.Problems();
  // Unknown keys and wrong types are named by their path inside the component.
  EXPECT_NE(problems.find("/main/spin"), std::string::npos) << problems;
  EXPECT_NE(problems.find("/emission/rateOverTime"), std::string::npos) << problems;
  EXPECT_NE(problems.find("maxParticles"), std::string::npos) << problems;
  const auto* s =
      SceneManager::GetActiveScene()->roots()[0]->gameObject()->GetComponent<ParticleSystem>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->main.maxParticles, 0);
  EXPECT_FLOAT_EQ(s->main.duration, 1);
}

}  // namespace
