#pragma once
// A fresh engine with a portrait screen, an EventSystem, and builders for interface objects
// made in code. Wallet is a plain behaviour whose methods bindings can call.

#include <string>

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineFixture.h"

class Wallet : public Behaviour {
 public:
  int coins = 0;
  int clicks = 0;
  float volume = 0.0f;
  bool sound = false;
  std::string label;

  void Click() { ++clicks; }
  void AddCoins(int n) { coins += n; }
  void SetVolume(float v) { volume = v; }
  void SetSound(bool on) { sound = on; }
  void SetLabel(std::string text) { label = std::move(text); }

  static void Reflect(TypeInfo<Wallet>& t);
};

class UIFixture : public EngineFixture {
 protected:
  UIFixture();
  ~UIFixture() override;

  // A screen-space canvas at the root covering the screen.
  GameObject* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0);
  // An object with a RectTransform (anchors at one point, pivot in the middle) and an Image.
  GameObject* MakeBox(GameObject* parent, const std::string& name, Vector2 position, Vector2 size,
                      Vector2 anchor = {0.5f, 0.5f});
  template <typename T>
  T* MakeControl(GameObject* parent, const std::string& name, Vector2 position, Vector2 size) {
    return MakeBox(parent, name, position, size)->AddComponent<T>();
  }
  // Press and release at a screen position, through EventSystem::current.
  void Tap(Vector2 at);
  // The first object a ray at `at` hits, or "" when none.
  std::string TopAt(Vector2 at);

  // The fixture's own; a test that loads a scene uses the scene's EventSystem::current.
  Ref<EventSystem> events;
};
