#pragma once
// An offscreen GLES 3 target shared by a test program, a fresh engine per test with the
// renderer's global state reset, and builders for boxes, cameras, lights and materials.
// Tests skip (with the reason) only when no GL context can be made.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/app/Backend.h"
#include "platform/base/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/Shader.h"
#include "platform/scene/GameObject.h"
#include "support/EngineFixture.h"

struct Rgb {
  int r = 0, g = 0, b = 0;
  int brightness() const { return r + g + b; }
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Each channel within `tolerance` of the colour's, in 0..255.
inline bool Near(const Rgb& actual, const Color& expected, int tolerance = 12) {
  const auto channel = [](float v) { return static_cast<int>(v * 255.0f + 0.5f); };
  return std::abs(actual.r - channel(expected.r)) <= tolerance &&
         std::abs(actual.g - channel(expected.g)) <= tolerance &&
         std::abs(actual.b - channel(expected.b)) <= tolerance;
}

class RenderTest : public EngineFixture {
 protected:
  static constexpr int kWidth = 160;
  static constexpr int kHeight = 240;

  static void SetUpTestSuite() {
    if (target_ == nullptr)
      target_ = CreateOffscreenBackend(kWidth, kHeight, 1.0f / 60.0f).release();
  }

  void SetUp() override {
    if (target_ == nullptr) GTEST_SKIP() << "no GLES 3 context can be made on this machine";
    Screen::width = kWidth;
    Screen::height = kHeight;
    Shader::ResetGlobals();
    RenderSettings::Reset();
    QualitySettings::SetQualityLevel(0);
  }

  // Draws one frame and reads the screen back.
  void Frame() {
    Step(1);
    int w = 0, h = 0;
    ASSERT_TRUE(ScreenCapture::ReadPixels(pixels_, w, h));
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
  }

  // The pixel at screen position (x, y), from the bottom-left as Camera's screen space is.
  Rgb Pixel(int x, int y) const {
    const size_t i = (static_cast<size_t>(kHeight - 1 - y) * kWidth + static_cast<size_t>(x)) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
  }
  Rgb PixelAt(const Camera& camera, const Vector3& world) const {
    const Vector3 s = camera.WorldToScreenPoint(world);
    return Pixel(static_cast<int>(s.x), static_cast<int>(s.y));
  }

  static Camera* MakeCamera(const Vector3& position, const Vector3& lookAt,
                            const Color& background = {0, 0, 0, 1}) {
    GameObject* go = GameObject::Create("Camera");
    go->transform()->SetPosition(position);
    go->transform()->LookAt(lookAt);
    auto* camera = go->AddComponent<Camera>();
    camera->clearFlags = Camera::ClearFlags::SolidColor;
    camera->backgroundColor = background;
    camera->farClipPlane = 500;
    return camera;
  }

  // A sun shining along `direction`.
  static Light* MakeSun(const Vector3& direction, float intensity = 1.0f) {
    GameObject* go = GameObject::Create("Sun");
    go->transform()->SetRotation(Math::LookRotation(direction));
    auto* light = go->AddComponent<Light>();
    light->intensity = intensity;
    return light;
  }

  static std::shared_ptr<Material> MakeMaterial(const std::string& shader, const Color& color) {
    auto m = std::make_shared<Material>();
    m->shader = shader;
    m->color = color;
    return m;
  }

  // A unit box (or the given size) centred on the origin, with flat normals and uvs.
  static std::shared_ptr<Mesh> BoxMesh(const Vector3& size = {1, 1, 1}) {
    auto mesh = std::make_shared<Mesh>();
    const Vector3 h = size * 0.5f;
    // Each face: its normal and two axes spanning it; FixWinding then orders the triangles
    // the engine's way (cross(b - a, c - a) points out).
    const Vector3 normals[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    for (const Vector3& n : normals) {
      const Vector3 u = std::abs(n.y) > 0.5f ? Vector3(1, 0, 0) : glm::cross(Vector3(0, 1, 0), n);
      const Vector3 v = glm::cross(n, u);
      const auto base = static_cast<uint32_t>(mesh->vertices.size());
      const Vector2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      for (const Vector2& c : corners) {
        mesh->vertices.push_back((n + u * c.x + v * c.y) * h);
        mesh->normals.push_back(n);
        mesh->uv.push_back({(c.x + 1) / 2, (1 - c.y) / 2});
      }
      for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        mesh->submeshes[0].push_back(base + i);
    }
    FixWinding(*mesh);
    mesh->RecalculateBounds();
    return mesh;
  }

  static GameObject* MakeObject(const std::shared_ptr<Mesh>& mesh,
                                const std::shared_ptr<Material>& material, const Vector3& position,
                                const Vector3& scale = {1, 1, 1},
                                const std::string& name = "Object") {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(position);
    go->transform()->SetLocalScale(scale);
    go->AddComponent<MeshFilter>()->sharedMesh.asset = mesh;
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    return go;
  }

  // A cube whose six faces are flat colours, in the order +X, -X, +Y, -Y, +Z, -Z.
  static std::shared_ptr<Cubemap> ColourCube(const std::vector<Color>& faces, int size = 8) {
    auto cube = std::make_shared<Cubemap>();
    cube->Resize(size);
    for (int f = 0; f < 6; ++f) {
      const Color& c = faces[static_cast<size_t>(f) % faces.size()];
      for (size_t i = 0; i < cube->faces[f].size(); i += 4) {
        cube->faces[f][i] = static_cast<uint8_t>(c.r * 255);
        cube->faces[f][i + 1] = static_cast<uint8_t>(c.g * 255);
        cube->faces[f][i + 2] = static_cast<uint8_t>(c.b * 255);
        cube->faces[f][i + 3] = 255;
      }
    }
    return cube;
  }

  std::vector<uint8_t> pixels_;

 private:
  // Turns every triangle whose winding disagrees with its vertices' normals.
  static void FixWinding(Mesh& mesh) {
    auto& t = mesh.submeshes[0];
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
      const Vector3 n = glm::cross(mesh.vertices[t[i + 1]] - mesh.vertices[t[i]],
                                   mesh.vertices[t[i + 2]] - mesh.vertices[t[i]]);
      if (glm::dot(n, mesh.normals[t[i]]) < 0) std::swap(t[i + 1], t[i + 2]);
    }
  }

  // Kept to the end of the program: freeing a render target at shutdown trips a leak inside
  // the GL driver that the leak check reports.
  static inline Backend* target_ = nullptr;
};
