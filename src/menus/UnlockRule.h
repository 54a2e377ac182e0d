#pragma once
// The unlock rule of the main menu: which feature buttons show and when the room map is
// offered, from the saved DataUser::unlock_buttons (1 = unlocked).

#include <vector>

// The entry of unlock_buttons (and MainMenu::obj_buttons) that opens the rooms.
inline constexpr int kRoomsButton = 2;

// A save damaged into a shorter array hides the missing buttons rather than reading past it.
bool FeatureButtonShown(const std::vector<int>& unlock_buttons, int id);
// The room map is offered when asked to check rooms, while its button is still locked, to a
// player holding the gems for the cheapest room.
bool OffersRoomUnlock(bool checkRoom, const std::vector<int>& unlock_buttons, int gems,
                      int lowestPrice);
