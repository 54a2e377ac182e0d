#pragma once
// The interface sounds by name, in the order of AudioManager::InterfaceClip as the game scene
// fills it. Buttons play `select`, close and back buttons `close`, the room screen's unlock
// button `unlock`; the new-room unlock plays `unlock_open` when its screen opens and
// `unlock_applied` when it is taken.

enum class InterfaceSound {
  unlock,
  tick,
  close,
  select,
  soft,
  toggle,
  pop,
  unlock_applied,
  unlock_open
};
