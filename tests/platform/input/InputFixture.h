#pragma once
// A fresh engine with scripted touches: `script` is the installed backend, Frame() runs the
// frame as the application does (input first, then the player loop).

#include <memory>

#include "platform/base/Screen.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/scene/PlayerLoop.h"
#include "support/EngineFixture.h"

class InputFixture : public EngineFixture {
 protected:
  InputFixture() {
    Screen::width = 1080;
    Screen::height = 1920;
    auto backend = std::make_unique<ScriptedInput>();
    script = backend.get();
    Input::SetBackend(std::move(backend));
  }
  ~InputFixture() override { Input::Reset(); }

  void Frame(int count = 1, float frameTime = 1.0f / 60.0f) {
    for (int i = 0; i < count; ++i) {
      Input::Update(frameTime);
      PlayerLoop::Frame(frameTime);
    }
  }

  ScriptedInput* script = nullptr;
};
