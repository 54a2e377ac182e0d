// Frame cost and draw calls of a machine-sized scene: a floor with a planar reflection, a few
// dozen props, and 0, 256 or 512 instanced coins, at quality 0 and 1, offscreen 540 x 960.
// Counters: draws, triangles, passes and GPU buffer bytes per frame. With
// PT_RENDER_BENCH_SHOTS=<dir> set, each case also writes its last frame there as a PNG.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/app/Backend.h"
#include "platform/assets/SceneManager.h"
#include "platform/base/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PlanarReflection.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/Shader.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/PlayerLoop.h"

namespace {

std::shared_ptr<Material> MakeMaterial(const Color& color, float metallic = 0) {
  auto m = std::make_shared<Material>();
  m->color = color;
  m->SetFloat("_Metallic", metallic);
  m->SetFloat("_Glossiness", 0.7f);
  return m;
}

// Fills a small sky gradient in code, so the benchmark needs no image files. Face 2 is all top
// colour and face 3 all bottom colour, while the side faces blend from row 0 down to row 31. With
// `up` at 1 a texel is (120, 200, 230), at 0 it is (200, 160, 230).
std::shared_ptr<Cubemap> SkyCube() {
  auto cube = std::make_shared<Cubemap>();
  cube->Resize(32);
  for (int f = 0; f < 6; ++f) {
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        // Texels are four bytes each in rows of 32, so x = 0, y = 1 starts at byte 128.
        uint8_t* p = &cube->faces[f][static_cast<size_t>(y * 32 + x) * 4];
        const float up = f == 2 ? 1.0f : (f == 3 ? 0.0f : 1.0f - static_cast<float>(y) / 31.0f);
        p[0] = static_cast<uint8_t>(120 + 80 * (1 - up));
        p[1] = static_cast<uint8_t>(160 + 40 * up);
        p[2] = static_cast<uint8_t>(230);
        p[3] = 255;
      }
    }
  }
  return cube;
}

// The mesh and material are shared, not copied, so objects placed with the same pair refer to the
// same data. The object is returned so that a caller can add to it, as the floor does with its
// reflection.
GameObject* Place(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material,
                  const Vector3& position, const Vector3& euler = {0, 0, 0}) {
  GameObject* go = GameObject::Create("Part");
  go->transform()->SetPosition(position);
  go->transform()->SetEulerAngles(euler);
  go->AddComponent<MeshFilter>()->sharedMesh.asset = mesh;
  go->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
  return go;
}

// All cases run in one process, so the previous case's scene is torn down first; its objects would
// otherwise add to this one's draws and triangles.
void BuildScene(int coins) {
  SceneManager::Shutdown();
  PlayerLoop::Reset();
  GameObject* cam = GameObject::Create("Camera");
  cam->transform()->SetPosition({0, 80, -50});
  cam->transform()->LookAt({0, 0, 20});
  cam->AddComponent<Camera>()->farClipPlane = 600;
  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->SetEulerAngles({50, -30, 0});
  sun->AddComponent<Light>();
  Shader::SetGlobalTexture("_Skybox", SkyCube());
  Shader::SetGlobalTexture("_ReflCube", SkyCube());
  Shader::EnableKeyword("ES3_SUPPORT");
  RenderSettings::fog = true;

  auto floorMesh = std::make_shared<Mesh>();
  MeshBuilder(*floorMesh).Box({.size = {60, 1, 60}});
  floorMesh->RecalculateBounds();
  // The slab is 1 thick and centred at -0.5, which puts its top at y = 0. The props, 4 high at y =
  // 2, and the lowest coins, 0.6 high at y = 0.3, are placed to stand on that plane.
  Place(floorMesh, MakeMaterial({0.85f, 0.8f, 0.75f, 1}), {0, -0.5f, 20})
      ->AddComponent<PlanarReflection>();

  // Props: a few dozen parts in a handful of materials.
  auto propMesh = std::make_shared<Mesh>();
  MeshBuilder(*propMesh).RoundedBox({.size = {4, 4, 4}, .radius = 0.6f});
  propMesh->RecalculateBounds();
  const Color colours[] = {{0.8f, 0.2f, 0.2f, 1}, {0.2f, 0.6f, 0.8f, 1}, {0.9f, 0.7f, 0.2f, 1}};
  for (int i = 0; i < 36; ++i) {
    // The three colours repeat in turn, but each prop gets a material object of its own, unlike
    // the coins, which all share `gold`.
    const auto material = MakeMaterial(colours[i % 3]);
    // Nine props to a row, from x = -24 to 24, in four rows at z = 50, 56, 62 and 68; `i / 9` is
    // meant to be an integer division.
    Place(propMesh, material, {static_cast<float>(i % 9) * 6 - 24, 2, 50.0f + (i / 9) * 6.0f},
          {0, static_cast<float>(i) * 13, 0});
  }

  auto coinMesh = std::make_shared<Mesh>();
  MeshBuilder(*coinMesh).Cylinder({.radius = 2.4f, .height = 0.6f, .segments = 24, .bevel = 0.1f});
  coinMesh->RecalculateBounds();
  const auto gold = MakeMaterial({1, 0.8f, 0.3f, 1}, 1);
  // Coins fill layers of 16 by 16, so 256 make one layer and 512 make two. Coin 300 is in column
  // 12, row 2, layer 1, at x = 14.4, y = 0.9, z = 6.4. The spacing of 3.2 is less than the coin's
  // diameter of 4.8, so neighbours overlap, which is harmless as nothing is simulated.
  for (int i = 0; i < coins; ++i) {
    const float x = static_cast<float>(i % 16) * 3.2f - 24;
    const float z = static_cast<float>((i / 16) % 16) * 3.2f;
    const float y = 0.3f + static_cast<float>(i / 256) * 0.6f;
    Place(coinMesh, gold, {x, y, z},
          {static_cast<float>(i % 7) * 5, static_cast<float>(i * 37), 0});
  }
}

void BM_RenderFrame(benchmark::State& state) {
  // Static, because the library calls this function many times: the context is created once and
  // serves every case. A failed creation is remembered too, so each case is then skipped with the
  // same error.
  static std::unique_ptr<Backend> target = CreateOffscreenBackend(540, 960, 1.0f / 60.0f);
  if (target == nullptr) {
    state.SkipWithError("no GLES 3 context");
    return;
  }
  Screen::width = 540;
  Screen::height = 960;
  const int coins = static_cast<int>(state.range(0));
  QualitySettings::SetQualityLevel(static_cast<int>(state.range(1)));
  BuildScene(coins);
  // Untimed frames take the work that happens only on first use, such as uploading the new scene's
  // meshes, out of the measurement.
  for (int i = 0; i < 3; ++i)
    Graphics::RenderFrame();
  for (auto _ : state) {
    Graphics::RenderFrame();
    // Waits for the GPU (llvmpipe threads) so the time is the frame's, not its submission.
    target->Present();
  }
  // Draws one more frame, since the last one has already been presented, and does so outside the
  // timed loop. The case with 256 coins at quality 1 is saved as render_256_q1.png.
  if (const char* dir = std::getenv("PT_RENDER_BENCH_SHOTS")) {
    Graphics::RenderFrame();
    ScreenCapture::CaptureScreenshot(std::string(dir) + "/render_" + std::to_string(coins) + "_q" +
                                     std::to_string(state.range(1)) + ".png");
  }
  // These are the figures of the last frame drawn, not averages; nothing in the scene moves, so
  // one frame stands for the rest.
  const FrameStats& s = Graphics::stats();
  state.counters["draws"] = s.drawCalls;
  state.counters["triangles"] = s.triangles;
  state.counters["passes"] = s.passes;
  state.counters["buffer_bytes"] = static_cast<double>(s.bufferBytes);
  SceneManager::Shutdown();
}

// The product of both lists gives six cases. The order of the lists matters: the first is read as
// range(0), the coins, and the second as range(1), the quality.
BENCHMARK(BM_RenderFrame)
    ->ArgNames({"coins", "quality"})
    ->ArgsProduct({{0, 256, 512}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
