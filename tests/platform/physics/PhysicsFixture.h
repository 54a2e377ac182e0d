#pragma once
// A fresh engine and physics defaults per test, plus builders for the usual bodies and a
// behaviour that records the physics callbacks it receives.

#include <functional>
#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/GameObject.h"
#include "support/EngineFixture.h"

class PhysicsRecorder : public Behaviour {
 public:
  std::vector<std::string> calls;  // "enter Zone", "exit Zone", "hit Floor"
  Collision lastCollision;
  ContactPoint firstContact;
  std::function<void(Collider&)> onEnter;

  void OnTriggerEnter(Collider& other) override {
    calls.push_back("enter " + other.gameObject()->name);
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit(Collider& other) override {
    calls.push_back("exit " + other.gameObject()->name);
  }
  void OnCollisionEnter(const Collision& c) override {
    calls.push_back("hit " + c.gameObject()->name);
    lastCollision = c;
    firstContact = c.GetContact(0);
  }
};

class PhysicsTest : public EngineFixture {
 protected:
  PhysicsTest() { Physics::ResetToDefaults(); }
  ~PhysicsTest() override { Physics::ResetToDefaults(); }

  // Fixed steps of 0.02 s, one per frame.
  void Steps(int count) { Step(count, 0.02f); }

  // A static box whose top face is at y = 0.
  BoxCollider* Floor(const std::string& name = "Floor", int layer = 0) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(layer);
    go->transform()->SetPosition({0, -0.5f, 0});
    auto* box = go->AddComponent<BoxCollider>();
    box->size = {20, 1, 20};
    return box;
  }

  Rigidbody* Ball(const std::string& name, const Vector3& at, float radius = 0.5f) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    go->AddComponent<SphereCollider>()->radius = radius;
    return go->AddComponent<Rigidbody>();
  }

  Rigidbody* Crate(const std::string& name, const Vector3& at, bool kinematic = false) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    go->AddComponent<BoxCollider>();
    auto* rb = go->AddComponent<Rigidbody>();
    rb->isKinematic = kinematic;
    return rb;
  }
};
