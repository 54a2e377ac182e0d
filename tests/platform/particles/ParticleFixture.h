#pragma once
// A particle system on its own object with its renderer, settings that make counts easy to
// reason about (no motion, long lives), and helpers to read particles back in world space.

#include <memory>

#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystemRenderer.h"
#include "platform/render/Mesh.h"
#include "platform/scene/GameObject.h"
#include "support/EngineFixture.h"

class ParticleFixture : public EngineFixture {
 protected:
  // Not playing; set up before it wakes, as data would set it.
  ParticleSystem* MakeSystem(const char* name = "Effect", Transform* parent = nullptr,
                             bool fixedSeed = false) {
    GameObject* obj = GameObject::Create(name, parent);
    obj->SetActive(false);
    auto* system = obj->AddComponent<ParticleSystem>();
    system->useAutoRandomSeed = !fixedSeed;
    system->randomSeed = 42;
    system->main.playOnAwake = false;
    system->main.startSpeed = 0;
    system->main.startLifetime = 100;
    system->main.maxParticles = 1000;
    system->emission.rateOverTime = 0;
    system->shape.enabled = false;
    obj->AddComponent<ParticleSystemRenderer>();
    obj->SetActive(true);
    return system;
  }

  static Vector3 WorldPosition(const ParticleSystem& s, const Particle& p) {
    return Vector3(s.simulationToWorld() * Vector4(p.position, 1.0f));
  }
};

// Two triangles of different sizes facing different ways: a flat one in y = 0 facing up (area
// 8) and an upright one in z = 4 facing -Z (area 2).
inline std::shared_ptr<Mesh> TwoTriangles() {
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices = {{0, 0, 0}, {0, 0, 4}, {4, 0, 0}, {0, 0, 4}, {0, 2, 4}, {2, 0, 4}};
  mesh->submeshes = {{0, 1, 2, 3, 4, 5}};
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  return mesh;
}
