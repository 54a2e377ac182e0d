// The camera rig in the real game scene: the menu view at boot, and a level's view over the
// machine, framed so that touches on the lower screen reach the drop plane.

#include <gtest/gtest.h>

#include "core/SessionData.h"
#include "core/StaticData.h"
#include "level/GameLevel.h"
#include "level/RoomThing.h"
#include "platform/base/Screen.h"
#include "platform/camera/FollowBody.h"
#include "platform/camera/GroupFramingAim.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "support/GameFixture.h"
#include "view/CameraFollow.h"
#include "view/CameraManager.h"

namespace {

class GameView : public GameFixture {
 protected:
  void SetUp() override { Boot(); }
  Camera& main() { return *Camera::main(); }
  Vector3 Seen(const Vector3& world) { return main().WorldToViewportPoint(world); }
};

TEST_F(GameView, TheBootedRigDrivesTheMainCameraWithTheScreensFieldOfView) {
  ASSERT_TRUE(CameraManager::Instance);
  const CameraManager& manager = *CameraManager::Instance;
  EXPECT_EQ(manager.Cameras[0].get(), &main()) << "touch controls cast through it";
  EXPECT_FALSE(SessionData::data->isTabScreen);
  EXPECT_NEAR(main().fieldOfView, 64.04f, 0.01f);
  Step(2);  // the anchor has just moved to the room; the camera follows on the next frames
  // The menu's distance, set as the menu opened, reaches the camera with the rig's update.
  EXPECT_FLOAT_EQ(main().farClipPlane, 2048.0f);
  const Vector3 anchor = CameraFollow::Instance->transform()->position();
  EXPECT_LT(glm::length(manager.CamPos - (anchor + StaticData::CameraMenuPos)), 10.01f);
}

TEST_F(GameView, ALevelLooksDownOverTheMachineTowardsTheRoom) {
  StartLevel();
  ASSERT_FALSE(GameLevel::Instance->things.empty());
  Step(10);  // the damping is back; nothing moves the anchor in a level
  const Vector3 stage = GameLevel::Instance->transform()->position();
  EXPECT_EQ(CameraManager::Instance->cam_game_body->followOffset, StaticData::CameraGamePos);
  // The level's camera stands where the design puts it: the framing may only step back along
  // the view, by at most 10.
  const Vector3 designed{0, 80, -50};
  EXPECT_LT(glm::length(main().transform()->position() - (stage + designed)), 10.01f);

  // The machine in the lower two thirds, from the cabinet's deck at the bottom to the front
  // edge near the middle, both walls in view and every thing standing above the pusher; the
  // room glows behind.
  const Transform& stageRoot = *GameLevel::Instance->transform();
  const Bounds floor = stageRoot.Find("Floor")->GetComponent<BoxCollider>()->bounds();
  const Bounds deck = stageRoot.Find("Deck")->GetComponent<BoxCollider>()->bounds();
  EXPECT_LT(Seen({0, floor.max().y, floor.min().z}).y, 0.25f);
  EXPECT_LT(Seen({0, deck.max().y, deck.min().z}).y, 0.0f) << "the deck reaches the bottom";
  EXPECT_GT(Seen({floor.min().x, deck.max().y, deck.max().z}).x, -0.1f) << "walls in view";
  EXPECT_GT(Seen({0, floor.max().y, floor.max().z}).y, 0.5f);
  EXPECT_LT(Seen({0, floor.max().y, floor.max().z}).y, 0.7f);
  for (const Ref<RoomThing>& thing : GameLevel::Instance->things) {
    const Vector3 at = Seen(thing->transform()->position());
    EXPECT_GT(at.x, 0.1f);
    EXPECT_LT(at.x, 0.9f);
    EXPECT_GT(at.y, 0.4f);
    EXPECT_LT(at.y, 0.8f);
  }

  // The bot's finger, on the lower part of the screen, reaches the drop plane.
  RaycastHit hit;
  const Ray ray = main().ScreenPointToRay({540.0f, 700.0f * Screen::height / 1920.0f, 0.0f});
  EXPECT_TRUE(Physics::Raycast(ray, hit, 1000.0f, 1 << 8, QueryTriggerInteraction::Collide));
}

}  // namespace
