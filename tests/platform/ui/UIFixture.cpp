/*
 * Sets up a portrait screen and an event system for interface tests, builds canvases and boxes in
 * code, and sends taps through the current event system. Wallet's field and methods are registered
 * by name so that bindings can find them.
 */
#include "UIFixture.h"

#include "platform/base/Screen.h"

PT_REGISTER_COMPONENT(Wallet, Behaviour);

void Wallet::Reflect(TypeInfo<Wallet>& t) {
  t.Field("coins", &Wallet::coins)
      .Method("Click", &Wallet::Click)
      .Method("AddCoins", &Wallet::AddCoins)
      .Method("SetVolume", &Wallet::SetVolume)
      .Method("SetSound", &Wallet::SetSound)
      .Method("SetLabel", &Wallet::SetLabel);
}

UIFixture::UIFixture() {
  Screen::width = 1080;
  Screen::height = 1920;
  events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
}

// The screen values are static and outlive the fixture, so changed sizes and insets must be put
// back for the next test.
UIFixture::~UIFixture() {
  Screen::width = 1080;
  Screen::height = 1920;
  Screen::safeInsetLeft = Screen::safeInsetRight = 0;
  Screen::safeInsetTop = Screen::safeInsetBottom = 0;
}

GameObject* UIFixture::MakeCanvas(const std::string& name, int sortingOrder) {
  GameObject* obj = GameObject::Create(name);
  obj->AddComponent<RectTransform>();
  obj->AddComponent<Canvas>()->sortingOrder = sortingOrder;
  return obj;
}

GameObject* UIFixture::MakeBox(GameObject* parent, const std::string& name, Vector2 position,
                               Vector2 size, Vector2 anchor) {
  GameObject* obj = GameObject::Create(name, parent->transform());
  auto* rt = obj->AddComponent<RectTransform>();
  // With both anchors at one point the parent adds nothing to the size, so sizeDelta is the box's
  // full size.
  rt->anchorMin = rt->anchorMax = anchor;
  rt->anchoredPosition = position;
  rt->sizeDelta = size;
  obj->AddComponent<Image>();
  return obj;
}

void UIFixture::Tap(Vector2 at) {
  EventSystem::current->OnPointerDown(at);
  EventSystem::current->OnPointerUp(at);
}

std::string UIFixture::TopAt(Vector2 at) {
  const auto hits = EventSystem::current->RaycastAll(at);
  return hits.empty() ? "" : hits.front()->name;
}
