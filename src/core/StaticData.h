#pragma once
// The game's tuning table: resource paths, counts, camera offsets, the parking place of hidden
// pieces and the reward factors per level outcome. Fixed for the whole run.

#include <array>

#include "platform/base/Math.h"

class StaticData {
 public:
  static constexpr int MaxRooms = 4;
  static constexpr int MaxBonusLvl = 5;
  static constexpr const char* RoomPath = "Rooms/room";
  static constexpr const char* LevelPath = "Levels/room";
  static constexpr const char* BonusPath = "Levels/bonus/lvl";
  // The gap to the next bonus level: Random.Range(3, 7), so 3 to 6 finished levels.
  static constexpr std::array<int, 2> BonusLvlNext = {3, 7};
  static inline const Vector3 CameraGamePos{0, 80, -50};
  static inline const Vector3 CameraMenuPos{0, 64, -50};
  static inline const Vector3 CameraMenuLook{0, 0, 16};
  static inline const Vector3 ObjectHide{0, -2048, 0};
  // Indexed by the level outcome: win, no_coins, thing_loosed, not_all.
  static constexpr std::array<float, 4> WinReward = {0.5f, 0.1f, 0.25f, 0.35f};
  static constexpr std::array<float, 4> WinGemsReward = {3.0f, 1.0f, 2.0f, 1.5f};
  static constexpr int MaxDifficulty = 15;
  static constexpr float OfferSkipTime = 1.5f;
  static constexpr float OfferSkipTimeNoAds = 0.15f;
  static constexpr float WeatherUpdateOff = 0.1f;

  // Kinds of rewarded advertisement; analytics receives the value's name.
  enum class rewardType { rewardedGetDouble = 1 };
  static const char* RewardTypeName(rewardType type);
};
