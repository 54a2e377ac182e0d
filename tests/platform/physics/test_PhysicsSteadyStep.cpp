// A steady physics step allocates nothing: contact, pair and event buffers are reused, also
// when helper threads join the step as its work grows. This program counts every allocation.

#include <gtest/gtest.h>

#include <cmath>

#include "support/AllocationCounter.h"

#include "platform/assets/SceneManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/PlayerLoop.h"

namespace {

// Listens to every contact so the dispatch path runs too.
class Listener : public Behaviour {
 public:
  int hits = 0;
  void OnCollisionEnter(const Collision&) override { ++hits; }
  void OnTriggerEnter(Collider&) override { ++hits; }
};

// Steps a crowded scene until its buffers have grown to the size they need, then counts
// allocations over as many frames again.
TEST(PhysicsSteadyStep, HundredRestingCoinsAllocateNothing) {
  SceneManager::Shutdown();
  PlayerLoop::Reset();
  Physics::ResetToDefaults();
  GameObject* floor = GameObject::Create("Floor");
  floor->transform()->SetPosition({0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->size = {40, 1, 40};
  auto* listener = floor->AddComponent<Listener>();
  GameObject* zone = GameObject::Create("Zone");
  auto* trigger = zone->AddComponent<BoxCollider>();
  trigger->isTrigger = true;
  // The zone spans y from -1 to 1, so the coins are inside it from the start and the trigger pairs
  // persist alongside the floor contacts.
  trigger->size = {40, 2, 40};
  for (int i = 0; i < 100; ++i) {
    GameObject* coin = GameObject::Create("Coin");
    // A 10 by 10 grid from -9 to 9, spaced 2 apart; coin 37 stands at x = 5, z = -3. With a radius
    // of 0.9 neighbours stay 0.2 apart and touch only the floor.
    coin->transform()->SetPosition(
        {static_cast<float>(i % 10) * 2.0f - 9.0f, 0.5f, static_cast<float>(i / 10) * 2.0f - 9.0f});
    auto* cyl = coin->AddComponent<CylinderCollider>();
    cyl->radius = 0.9f;
    cyl->height = 0.3f;
    coin->AddComponent<Rigidbody>()->interpolation = RigidbodyInterpolation::Interpolate;
  }
  for (int i = 0; i < 120; ++i)
    PlayerLoop::Frame(1.0f / 60.0f);
  // Without landed coins the count below would pass without exercising any contacts.
  ASSERT_GE(listener->hits, 100) << "every coin landed";

  const long before = AllocationCount();
  for (int i = 0; i < 120; ++i)
    PlayerLoop::Frame(1.0f / 60.0f);
  EXPECT_EQ(AllocationCount() - before, 0);
  SceneManager::Shutdown();
}

// A board sweeping over a layer of coins keeps them moving; the step takes no helpers while
// warming up and all of them in the frames counted, as when a pile grows in play. A helper's
// first walk through the broadphase's trees once grew a list of its own there.
TEST(PhysicsSteadyStep, HelpersJoiningAPushedLayerAllocateNothing) {
  SceneManager::Shutdown();
  PlayerLoop::Reset();
  Physics::ResetToDefaults();
  PhysicsSettings settings = Physics::settings();
  settings.awakeBodiesPerHelper = 100000;
  Physics::SetSettings(settings);
  GameObject* floor = GameObject::Create("Floor");
  floor->transform()->SetPosition({0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->size = {40, 1, 40};
  GameObject* board = GameObject::Create("Board");
  board->AddComponent<BoxCollider>()->size = {2, 1, 24};
  auto* boardBody = board->AddComponent<Rigidbody>();
  boardBody->isKinematic = true;
  for (int i = 0; i < 144; ++i) {
    GameObject* coin = GameObject::Create("Coin");
    coin->transform()->SetPosition({static_cast<float>(i % 12) * 2.0f - 11.0f, 0.2f,
                                    static_cast<float>(i / 12) * 2.0f - 11.0f});
    auto* cyl = coin->AddComponent<CylinderCollider>();
    cyl->radius = 0.9f;
    cyl->height = 0.3f;
    coin->AddComponent<Rigidbody>();
  }
  int frame = 0;
  auto frames = [&](int count) {
    for (int i = 0; i < count; ++i, ++frame) {
      boardBody->MovePosition({12.0f * std::sin(static_cast<float>(frame) * 0.05f), 0.5f, 0});
      PlayerLoop::Frame(1.0f / 50.0f);
    }
  };
  frames(120);
  settings.awakeBodiesPerHelper = 1;
  Physics::SetSettings(settings);
  const long before = AllocationCount();
  frames(120);
  EXPECT_EQ(AllocationCount() - before, 0);
  EXPECT_GT(Physics::lastStep().awakeBodies, 20) << "the board kept coins moving";
  SceneManager::Shutdown();
}

}  // namespace
