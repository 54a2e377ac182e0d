/*
 * Answers a collider entering the trigger with a sound and an effect at its body's position; a
 * collider without a body is ignored, since there is no body position to use.
 */
#include "level/WaterSplash.h"

#include "look/ParticleManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/TypeRegistry.h"
#include "sound/AudioManager.h"

void WaterSplash::OnTriggerEnter(Collider& other) {
  const Rigidbody* body = other.attachedRigidbody();
  if (body == nullptr) return;
  splash_pos = body->position();
  if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayWaterSplash(splash_pos);
  if (ParticleManager* effects = ParticleManager::Instance.get())
    effects->PlayParticle(splash_pos, kSplashEffect);
}

PT_REGISTER_COMPONENT(WaterSplash, Behaviour);
