// Cost of drawing the interface per frame, offscreen at 1080 x 1920: a menu-like canvas (title,
// play button with its caption, coin and gem counters, the touch area), idle (nothing changed:
// fingerprint and draw only) or with a counter ticking every frame (geometry rebuilt and
// uploaded). Counters: draws, quads, canvases rebuilt and bytes uploaded per frame.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/app/Backend.h"
#include "platform/assets/SceneManager.h"
#include "platform/base/Screen.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/PlayerLoop.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

GameObject* Place(GameObject* parent, Vector2 anchor, Vector2 position, Vector2 size) {
  GameObject* obj = GameObject::Create("Part", parent->transform());
  auto* rt = obj->AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = anchor;
  rt->anchoredPosition = position;
  rt->sizeDelta = size;
  return obj;
}

Text* Label(GameObject* parent, Vector2 anchor, Vector2 position, Vector2 size,
            const std::string& text, int fontSize) {
  Text* t = Place(parent, anchor, position, size)->AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->alignment = TextAnchor::MiddleCenter;
  t->outlineWidth = 4;
  t->shadowColor = {0, 0, 0, 0.4f};
  return t;
}

// The main menu's interface; returns the coin counter.
Text* BuildMenu() {
  SceneManager::Shutdown();
  PlayerLoop::Reset();
  GameObject::Create("Camera")->AddComponent<Camera>()->clearFlags = Camera::ClearFlags::SolidColor;
  GameObject* canvas = GameObject::Create("MenuMain");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<CanvasScaler>()->referenceResolution = {1080, 1920};
  Label(canvas, {0.5f, 0.5f}, {0, 640}, {900, 160}, "Pushtopia", 96);
  Image* play = Place(canvas, {0.5f, 0.5f}, {0, -520}, {560, 180})->AddComponent<Image>();
  play->cornerRadius = 56;
  play->edgeHeight = 16;
  play->color = {1, 0.7f, 0.23f, 1};
  Label(play->gameObject(), {0.5f, 0.5f}, {0, 8}, {500, 150}, "Play", 72);
  Image* area = Place(canvas, {0.5f, 0.3f}, {0, 0}, {640, 640})->AddComponent<Image>();
  area->cornerRadius = 320;
  area->color = {1, 1, 1, 0.2f};
  Text* coins = Label(canvas, {0.5f, 1}, {-260, -110}, {440, 110}, "500<sprite=0>", 60);
  Label(canvas, {0.5f, 1}, {260, -110}, {440, 110}, "12<sprite=1>", 60);
  return coins;
}

void Report(benchmark::State& state) {
  const UIFrameStats& s = CanvasRenderer::stats();
  state.counters["draws"] = s.drawCalls;
  state.counters["quads"] = s.quads;
  state.counters["rebuilt"] = s.rebuilt;
  state.counters["upload_bytes"] = static_cast<double>(s.uploadBytes);
}

std::unique_ptr<Backend>& Target() {
  static std::unique_ptr<Backend> target = CreateOffscreenBackend(1080, 1920, 1.0f / 60.0f);
  Screen::width = 1080;
  Screen::height = 1920;
  return target;
}

void BM_MenuCanvasIdle(benchmark::State& state) {
  if (Target() == nullptr || !CanvasRenderer::isInitialized()) {
    state.SkipWithError("no GLES 3 context");
    return;
  }
  BuildMenu();
  CanvasRenderer::RenderFrame();
  for (auto _ : state) {
    CanvasRenderer::RenderFrame();
    // Waits for the GPU so the time is the frame's, not its submission.
    Target()->Present();
  }
  Report(state);
  SceneManager::Shutdown();
}

void BM_MenuCanvasTicking(benchmark::State& state) {
  if (Target() == nullptr || !CanvasRenderer::isInitialized()) {
    state.SkipWithError("no GLES 3 context");
    return;
  }
  Text* coins = BuildMenu();
  const char* const amounts[] = {"501<sprite=0>", "502<sprite=0>", "503<sprite=0>"};
  int i = 0;
  for (auto _ : state) {
    coins->text = amounts[i++ % 3];
    CanvasRenderer::RenderFrame();
    Target()->Present();
  }
  Report(state);
  SceneManager::Shutdown();
}

BENCHMARK(BM_MenuCanvasIdle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuCanvasTicking)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
