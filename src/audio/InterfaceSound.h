#pragma once
// The interface sounds by name: each value is the entry of AudioManager::InterfaceClip that the
// game scene fills with that sound. Buttons play `select`, close and back buttons `close`, the
// room screen's unlock button `unlock`; the new-room unlock plays `unlock_open` when its screen
// opens and `unlock_applied` when it is taken.

enum class InterfaceSound {
  unlock = 0,
  tick = 1,
  close = 2,
  select = 3,
  soft = 4,
  toggle = 5,
  pop = 6,
  unlock_applied = 7,
  unlock_open = 8,
};
