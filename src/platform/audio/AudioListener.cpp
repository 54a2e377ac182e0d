/*
 * Makes the last enabled listener current; disabling it clears that without reviving an earlier
 * one.
 */
#include "platform/audio/AudioListener.h"

void AudioListener::OnEnable() {
  current_ = this;
}

void AudioListener::OnDisable() {
  if (current_.get() == this) current_ = nullptr;
}

void AudioListener::Reflect(TypeInfo<AudioListener>&) {}

PT_REGISTER_COMPONENT(AudioListener, Behaviour);
