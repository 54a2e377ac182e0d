#pragma once
// A fresh engine with a known screen (1000 × 500 pixels, aspect 2) restored afterwards, and a
// builder for placed cameras.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/base/Screen.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "support/EngineFixture.h"

class CameraTest : public EngineFixture {
 protected:
  CameraTest() {
    Screen::width = 1000;
    Screen::height = 500;
  }
  ~CameraTest() override {
    Screen::width = savedWidth_;
    Screen::height = savedHeight_;
  }

  static Camera* MakeCamera(const std::string& name, const Vector3& position = {0, 0, 0},
                            const Vector3& euler = {0, 0, 0}) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(position);
    go->transform()->SetEulerAngles(euler);
    return go->AddComponent<Camera>();
  }

  // tan(30°): the slope of the top edge of a 60° view.
  static inline const float kTan30 = std::tan(glm::radians(30.0f));

 private:
  int savedWidth_ = Screen::width;
  int savedHeight_ = Screen::height;
};

inline void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}
