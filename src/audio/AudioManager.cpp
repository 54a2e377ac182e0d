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

void AudioManager::PlayInterface(int) {
  ++interface_sounds;
}

PT_REGISTER_COMPONENT(AudioManager, Behaviour);
