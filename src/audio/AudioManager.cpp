/*
 * Counts sound requests instead of playing them: each Play call raises its own counter, and
 * nothing here lowers one again. Awake publishes the component through Instance, which is how
 * other code can reach it.
 */
#include "audio/AudioManager.h"

#include "platform/reflect/TypeRegistry.h"

void AudioManager::Awake() {
  Instance = this;
}

void AudioManager::PlayCoinsAdd() {
  ++coins_add;
}

void AudioManager::PlayGemsAdd() {
  ++gems_add;
}

void AudioManager::PlayGemsDeduct() {
  ++gems_deduct;
}

// The id is ignored, so all interface sounds share one counter.
void AudioManager::PlayInterface(int) {
  ++interface_sounds;
}

void AudioManager::PlayStuff() {
  ++stuff;
}

void AudioManager::PlayGems() {
  ++gems;
}

void AudioManager::PlayWaterSplash(const Vector3& position) {
  ++water_splash;
  // Holds the latest splash only, while the counter covers them all.
  water_splash_pos = position;
}

void AudioManager::PlayCoins() {
  ++coins;
}

void AudioManager::PlayPutCoin() {
  ++put_coins;
}

void AudioManager::PlaySuccess() {
  ++success;
}

void AudioManager::PlaySuccessVoice() {
  ++success_voice;
}

void AudioManager::PlayFailed() {
  ++failed;
}

void AudioManager::PlayFailedVoice() {
  ++failed_voice;
}

void AudioManager::PlayWhoosh() {
  ++whoosh;
}

PT_REGISTER_COMPONENT(AudioManager, Behaviour);
