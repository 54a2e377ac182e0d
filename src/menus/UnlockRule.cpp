/*
 * Decides from saved flags whether a feature button shows and whether the room map is offered; an
 * index outside the array counts as locked.
 */
#include "menus/UnlockRule.h"

#include <cstddef>

bool FeatureButtonShown(const std::vector<int>& unlock_buttons, int id) {
  return id >= 0 && static_cast<std::size_t>(id) < unlock_buttons.size() &&
         unlock_buttons[static_cast<std::size_t>(id)] == 1;
}

bool OffersRoomUnlock(bool checkRoom, const std::vector<int>& unlock_buttons, int gems,
                      int lowestPrice) {
  return checkRoom && !FeatureButtonShown(unlock_buttons, kRoomsButton) && gems >= lowestPrice;
}
