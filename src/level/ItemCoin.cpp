/*
 * A coin is parked by PrepareCoin, shown by Put or Place, and parked again by HideDone, which also
 * gives it back to CoinsInstance. `scaling` drives Update: Put starts a grow, a zone contact
 * starts a shrink, and only the end of a shrink takes the coin out of play. The first zone contact
 * sets isCatch and Reset clears it, so a reused coin must pass through Reset before it can count
 * again.
 */
#include "level/ItemCoin.h"

#include <cmath>

#include "core/SessionData.h"
#include "core/StaticData.h"
#include "economy/CurrencyManager.h"
#include "level/CoinsInstance.h"
#include "level/ItemScale.h"
#include "level/PieceRenderers.h"
#include "level/SkinsManager.h"
#include "level/TrayCount.h"
#include "platform/physics/Collider.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Random.h"
#include "platform/scene/Time.h"
#include "sound/AudioManager.h"

namespace {
constexpr float kMass = 1000.0f;
constexpr float kDrag = 0.25f;
constexpr float kAngularDrag = 2.0f;
constexpr float kGrowFrom = 0.015f;
}  // namespace

void ItemCoin::Awake() {
  thisTransform = transform();
  rb = GetComponent<Rigidbody>();
  rends = CollectMeshRenderers(*gameObject());
  if (Rigidbody* body = rb.get()) {
    body->mass = kMass;
    body->drag = kDrag;
    body->angularDrag = kAngularDrag;
    // Remembered because Shrink lowers the mode to Discrete and Reset has to bring it back for the
    // next use.
    sweep_ = body->collisionDetectionMode;
  }
  const SkinsManager* skins = SkinsManager::Instance.get();
  if (skins == nullptr) return;
  for (Collider* collider : gameObject()->GetComponentsInChildren<Collider>(true))
    collider->sharedMaterial = skins->physMat_coins;
}

void ItemCoin::Update() {
  if (StepScale(*this)) HideDone();
}

void ItemCoin::OnCollisionEnter(const Collision&) {
  if (AudioManager::Instance) AudioManager::Instance->PlayCoins();
}

void ItemCoin::OnCatch() {
  if (isCatch) return;
  isCatch = true;
  // Once the outcome is settled the coin still leaves the machine, but pays nothing.
  const bool settled = SessionData::data && SessionData::data->IsFinished;
  // The tray is told only inside the paid branch, so its count never runs ahead of what was paid.
  if (!settled && CurrencyManager::Instance) {
    CurrencyManager::Instance->AddCoins(1, coin_id, coin_type, true);
    if (TrayCount* tray = TrayCount::Instance.get()) tray->AddCoin(transform()->position());
  }
  Shrink();
}

void ItemCoin::OnNonCatch() {
  if (isCatch) return;
  isCatch = true;
  Shrink();
}

void ItemCoin::Shrink() {
  // Past the zone the coin only falls away: sweeping it against tunnelling, most of a full
  // machine's sweeps, buys nothing.
  if (Rigidbody* body = rb.get()) body->collisionDetectionMode = CollisionDetectionMode::Discrete;
  // Overrides a grow still under way: the scale restarts from 1 and heads for 0.01.
  StartShrink(*this);
}

void ItemCoin::PrepareCoin(int id, int type) {
  coin_id = id;
  coin_type = type;
  Reset();
}

// Does not clear isCatch, so the coin must have been Reset since its last catch. At 60 frames a
// second the first step takes the scale from 0.015 to about 0.097, as 5/60 of the gap to 1 is
// closed; the grow ends once the scale is above 0.975.
void ItemCoin::Put(const Vector3& pos) {
  if (AudioManager::Instance) AudioManager::Instance->PlayCoins();
  isUsed = true;
  cur_scale = kGrowFrom;
  tar_scale = 1.0f;
  if (Transform* t = thisTransform.get()) {
    // Written here as well, because StepScale touches the transform only at the next Update and
    // the coin could be drawn at its old scale until then.
    t->SetLocalScale(Vector3(kGrowFrom));
    t->SetPositionAndRotation(pos, RandomRotation());
  }
  SetRenderers(true);
  if (Rigidbody* body = rb.get()) body->isKinematic = false;
  scaling = true;
}

void ItemCoin::Place(const Vector3& pos) {
  scaling = false;
  isUsed = false;
  if (Transform* t = thisTransform.get()) {
    t->SetLocalScale(Vector3(1.0f));
    t->SetPositionAndRotation(pos, RandomRotation());
  }
  SetRenderers(true);
  if (Rigidbody* body = rb.get()) {
    body->isKinematic = false;
    // Dynamic but asleep, so the coin stays as laid until something wakes it.
    body->Sleep();
  }
}

void ItemCoin::Reset() {
  isCatch = false;
  scaling = false;
  SetRenderers(false);
  if (Rigidbody* body = rb.get()) {
    body->collisionDetectionMode = sweep_;
    body->isKinematic = true;
    body->SetVelocity(Vector3(0.0f));
    body->SetAngularVelocity(Vector3(0.0f));
  }
  if (Transform* t = thisTransform.get()) t->SetPosition(StaticData::ObjectHide);
}

void ItemCoin::SetRenderers(bool on) {
  SwitchRenderers(rends, on);
}

void ItemCoin::Pause() {
  if (Rigidbody* body = rb.get()) body->isKinematic = true;
}

void ItemCoin::HideDone() {
  // Parked first, so the pool receives a coin that is already hidden and frozen.
  Reset();
  if (CoinsInstance::Instance) CoinsInstance::Instance->RevertCoin(this);
}

Quaternion ItemCoin::RandomRotation() {
  return Math::Euler(Vector3(0.0f, static_cast<float>(Random::Range(0, 360)), 0.0f));
}

void ItemCoin::Reflect(TypeInfo<ItemCoin>& t) {
  t.Field("coin_id", &ItemCoin::coin_id).Field("coin_type", &ItemCoin::coin_type);
}

PT_REGISTER_COMPONENT(ItemCoin, Behaviour);
