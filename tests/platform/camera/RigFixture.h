#pragma once
// A fresh engine with a known portrait screen, a real camera driven by a brain, a follow
// target, and builders for virtual cameras with a body and an aim.

#include <gtest/gtest.h>

#include <string>

#include "platform/base/Screen.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/FollowBody.h"
#include "platform/camera/GroupFramingAim.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "support/EngineFixture.h"

class RigTest : public EngineFixture {
 protected:
  RigTest() {
    Screen::width = 1080;
    Screen::height = 1920;
    GameObject* view = GameObject::Create("MainCamera");
    camera = view->AddComponent<Camera>();
    brain = view->AddComponent<CameraBrain>();
    target = GameObject::Create("Target")->transform();
  }
  ~RigTest() override {
    Screen::width = savedWidth_;
    Screen::height = savedHeight_;
  }

  // A virtual camera following `target` at `offset` with the same damping on x, y and z.
  VirtualCamera* MakeVirtualCamera(const std::string& name, const Vector3& offset, float damping,
                                   int priority = 10) {
    GameObject* go = GameObject::Create(name);
    auto* vcam = go->AddComponent<VirtualCamera>();
    vcam->priority = priority;
    vcam->follow = target;
    auto* body = go->AddComponent<FollowBody>();
    body->followOffset = offset;
    body->xDamping = body->yDamping = body->zDamping = damping;
    return vcam;
  }
  static FollowBody& Body(VirtualCamera* vcam) { return *vcam->GetComponent<FollowBody>(); }
  Vector3 CameraPosition() const { return camera->transform()->position(); }

  Camera* camera = nullptr;
  CameraBrain* brain = nullptr;
  Transform* target = nullptr;

 private:
  int savedWidth_ = Screen::width;
  int savedHeight_ = Screen::height;
};

inline void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}
