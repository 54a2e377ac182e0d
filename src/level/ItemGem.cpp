/*
 * Awake lays the gem down asleep at full size, a counted zone contact starts the shrink, and
 * Update steps it until Reset parks the gem. Unlike a coin it goes back to no pool. isCatch stays
 * set for the whole shrink, so touching a second zone on the way out does nothing.
 */
#include "level/ItemGem.h"

#include <cmath>

#include "core/SessionData.h"
#include "core/StaticData.h"
#include "economy/CurrencyManager.h"
#include "level/ItemScale.h"
#include "level/PieceRenderers.h"
#include "level/SkinsManager.h"
#include "platform/base/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Random.h"
#include "platform/scene/Transform.h"
#include "sound/AudioManager.h"

void ItemGem::Awake() {
  thisTransform = transform();
  rb = GetComponent<Rigidbody>();
  rends = CollectMeshRenderers(*gameObject());
  if (Rigidbody* body = rb.get()) {
    body->mass = 250.0f;
    body->drag = 0.25f;
    body->angularDrag = 2.0f;
  }
  // Gems slide like coins.
  if (const SkinsManager* skins = SkinsManager::Instance.get()) {
    for (Collider* col : gameObject()->GetComponentsInChildren<Collider>(true))
      col->sharedMaterial = skins->physMat_coins;
  }
  // Comes last because Place works on the renderers and body gathered above.
  Place();
}

// The position is left alone: the gem lies where the level put it.
void ItemGem::Place() {
  cur_scale = 1.0f;
  scaling = false;
  isUsed = false;
  SwitchRenderers(rends, true);
  transform()->SetLocalScale(Vector3{1, 1, 1});
  RandomRotation();
  if (Rigidbody* body = rb.get()) {
    body->isKinematic = false;
    body->Sleep();
  }
}

void ItemGem::RandomRotation() {
  const float degrees = static_cast<float>(Random::Range(0, 360));
  Transform* t = transform();
  // Multiplying on the left turns the gem about the world's up axis and keeps its existing tilt.
  // Turns add up: 90 degrees and then 30 leave it at 120.
  t->SetRotation(Math::AngleAxis(degrees, Math::kUp) * t->rotation());
}

void ItemGem::OnCatch() {
  if (isCatch) return;
  // Once the level is settled a gem pays nothing; it stays in play and may still be lost.
  const SessionData* session = SessionData::data.get();
  // Leaves before isCatch is set; otherwise OnNonCatch would ignore the gem later.
  if (session != nullptr && session->IsFinished) return;
  isCatch = true;
  if (CurrencyManager* currency = CurrencyManager::Instance.get()) currency->AddGems(1);
  if (SessionData* s = SessionData::data.get()) s->CatchGems += 1;
  GoHide();
}

void ItemGem::OnNonCatch() {
  if (isCatch) return;
  isCatch = true;
  GoHide();
}

void ItemGem::GoHide() {
  StartShrink(*this);
}

void ItemGem::Update() {
  if (StepScale(*this)) Reset();
}

void ItemGem::Reset() {
  isCatch = false;
  scaling = false;
  if (Rigidbody* body = rb.get()) body->isKinematic = true;
  SwitchRenderers(rends, false);
  transform()->SetPosition(StaticData::ObjectHide);
}

void ItemGem::Pause() {
  // Freezes the body only; a shrink already under way is still stepped by Update.
  if (Rigidbody* body = rb.get()) body->isKinematic = true;
}

void ItemGem::OnCollisionEnter(const Collision&) {
  if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayGems();
}

PT_REGISTER_COMPONENT(ItemGem, Behaviour);
