/*
 * Until AddPhysics runs, a thing is only a model that Visibility shows or hides. AddPhysics
 * collects the enabled colliders, adds a weighted body and a glow, and sets isPhysic, which opens
 * the paths that need them. The first zone contact then sets isCatch, plays its effect, reports to
 * IngameLogic and last of all freezes and hides the thing.
 */
#include "level/RoomThing.h"

#include <algorithm>

#include "core/IngameLogic.h"
#include "core/SessionData.h"
#include "level/SkinsManager.h"
#include "look/ParticleManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "sound/AudioManager.h"

void RoomThing::Awake() {
  thisObject = gameObject();
  thisTransform = transform();
  rend = GetComponent<MeshRenderer>();
}

float RoomThing::MassFor(const Vector3& boundsSize) {
  // A box of 10 by 5 by 2 gives 129 and a mass of 387. One of 5 by 5 by 5 gives 225, raised to
  // 250; one of 30 by 10 by 5 gives 3075, cut to 2500.
  const float sqr =
      boundsSize.x * boundsSize.x + boundsSize.y * boundsSize.y + boundsSize.z * boundsSize.z;
  return std::clamp(3.0f * sqr, kMinMass, kMaxMass);
}

void RoomThing::AddPhysics() {
  // A repeated call must not add a second body or glow, nor let a counted thing count again.
  if (isPhysic) return;
  isCatch = false;
  isPhysic = true;

  const SkinsManager* skins = SkinsManager::Instance.get();
  cols.clear();
  Bounds colliderBox;
  for (Collider* col : gameObject()->GetComponentsInChildren<Collider>()) {
    // Colliders already off stay out of `cols`, so they neither weigh in nor get the things'
    // material.
    if (!col->enabled) continue;
    if (skins != nullptr) col->sharedMaterial = skins->physMat_things;
    // The first box is copied, not merged, so that the default box's own extent never enters the
    // size.
    if (cols.empty()) {
      colliderBox = col->bounds();
    } else {
      colliderBox.Encapsulate(col->bounds());
    }
    cols.push_back(col);
  }

  Rigidbody* body = gameObject()->AddComponent<Rigidbody>();
  // A thing without a model of its own is weighed by its colliders.
  const MeshRenderer* model = rend.get();
  body->mass = MassFor(model != nullptr && model->drawMesh() != nullptr ? model->bounds().size()
                                                                        : colliderBox.size());
  body->drag = 0.1f;
  body->angularDrag = 0.05f;
  body->useGravity = true;
  body->isKinematic = false;
  // Interpolation smooths the drawn motion between physics steps; the speculative mode helps keep
  // a fast body from passing through others.
  body->interpolation = RigidbodyInterpolation::Interpolate;
  body->collisionDetectionMode = CollisionDetectionMode::ContinuousSpeculative;
  rb = body;
  AddHighlight();
}

// The glow is optional: each missing part ends the method quietly and the thing plays on without
// it.
void RoomThing::AddHighlight() {
  const ParticleManager* manager = ParticleManager::Instance.get();
  if (manager == nullptr || !manager->obj_thing_highlight) return;
  GameObject* glow = Object::Instantiate(manager->obj_thing_highlight.get()->root(), transform());
  ParticleItem* item = glow != nullptr ? glow->GetComponentInChildren<ParticleItem>() : nullptr;
  if (item == nullptr) return;
  prt_highlight = item;
  // A thing without a mesh keeps the template's own shape.
  const MeshFilter* filter = GetComponent<MeshFilter>();
  if (filter != nullptr && filter->sharedMesh) item->SetShape(filter->sharedMesh.asset);
  item->Play();
}

void RoomThing::Visibility(bool value) {
  if (MeshRenderer* model = rend.get()) model->enabled = value;
  // The glow and `cols` are filled only by AddPhysics, so a room-view thing is done here.
  if (!isPhysic) return;
  if (ParticleItem* glow = prt_highlight.get()) glow->Stop(false);
  for (const Ref<Collider>& col : cols) {
    if (Collider* c = col.get()) c->enabled = false;
  }
}

void RoomThing::Pause() {
  if (!isPhysic) return;
  if (Rigidbody* body = rb.get()) body->isKinematic = true;
  for (const Ref<Collider>& col : cols) {
    if (Collider* c = col.get()) c->enabled = false;
  }
}

void RoomThing::TakeOutOfPlay() {
  Pause();
  Visibility(false);
}

void RoomThing::PlayCue(int effect) const {
  if (ParticleManager* effects = ParticleManager::Instance.get()) {
    effects->PlayParticle(transform()->position(), effect);
    // A caught thing also flashes its slot.
    if (effect == ParticleManager::kCatchBurst)
      effects->PlayParticle(transform()->position(), ParticleManager::kRing);
  }
}

void RoomThing::OnCatch() {
  if (isCatch) return;
  // Set before the calls below, so no further zone contact can count the thing twice.
  isCatch = true;
  // Before the outcome is settled: the results wait for this effect to be seen.
  PlayCue(ParticleManager::kCatchBurst);
  // Raised before VerifyFinish is called, so that the check can take this thing into account.
  if (SessionData* s = SessionData::data.get()) s->ThingsDone += 1;
  // May settle the level at once: the outcome is known before the thing leaves play.
  if (IngameLogic* logic = IngameLogic::Instance.get()) logic->VerifyFinish();
  TakeOutOfPlay();
}

void RoomThing::OnNonCatch() {
  if (isCatch) return;
  isCatch = true;
  PlayCue(ParticleManager::kLosePuff);
  // Must come before IsFinished is read below; read earlier, the flag would miss a loss that ends
  // the level, and the failed sound would play as well.
  if (IngameLogic* logic = IngameLogic::Instance.get()) logic->LooseThing();
  // The loss that ends the level is voiced by the results; an earlier one gets its own.
  const bool settled = SessionData::data && SessionData::data->IsFinished;
  if (!settled && AudioManager::Instance) AudioManager::Instance->PlayFailed();
  TakeOutOfPlay();
}

void RoomThing::OnCollisionEnter(const Collision&) {
  // Silent as a room model and once counted.
  if (!isPhysic || isCatch) return;
  if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayStuff();
}

PT_REGISTER_COMPONENT(RoomThing, Behaviour);
