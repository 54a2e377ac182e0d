#pragma once
// The interface sounds by name: each value is the entry of AudioManager::InterfaceClip that the
// game scene fills with that sound.

enum class InterfaceSound {
  unlock = 0,          // the room screen's unlock button
  tick = 1,
  close = 2,           // close and back buttons
  select = 3,          // every other button
  soft = 4,
  toggle = 5,
  pop = 6,
  unlock_applied = 7,  // the new-room unlock is applied
  unlock_open = 8,     // the new-room unlock screen opens
};
