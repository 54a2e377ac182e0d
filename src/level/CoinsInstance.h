#pragma once
// The coin pool of the level: 512 coins of the skin in use, made before the level while the
// loading screen shows and handed out one per drop; the pool grows only when every coin is in
// play. It also makes the start coins the level places on the machine.

#include <vector>

#include "level/ItemCoin.h"
#include "platform/base/Math.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

class CoinsInstance : public Behaviour {
 public:
  struct PlacedCoin {
    Vector3 position;
    int type = 0;
    int id = 0;
  };

  // The coins made for each level.
  static constexpr size_t kPoolSize = 512;

  static inline Ref<CoinsInstance> Instance;

  std::vector<Ref<ItemCoin>> coins_ready;  // hidden, ready to drop
  std::vector<Ref<ItemCoin>> coins_used;   // dropped and still in play
  std::vector<Ref<GameObject>> obj_coins;
  std::vector<Ref<ItemCoin>> coins_lvl;  // start coins
  std::vector<Ref<GameObject>> obj_coins_lvl;
  int coinID = 0;

  // What the level asked for since PrepareCoins, in order: the start coins and the drops that
  // went through.
  std::vector<PlacedCoin> placed;
  std::vector<Vector3> put;

  void Awake() override;
  // Destroys the coins of the last level and makes the pool for the skin in use.
  void PrepareCoins();
  // Freezes every coin left on the machine.
  void PauseCoins();
  // A start coin of skin (type, id) lying at `position`.
  void PlaceCoin(const Vector3& position, int type, int id);
  // A coin of the skin in use dropped at `position`, paid with one coin of that skin.
  void PutCoin(const Vector3& position);
  // One hidden start coin of skin (type, id); null without a template.
  ItemCoin* AddLvlCoins(int id, int type);
  // One hidden pool coin of the skin in use at the end of coins_ready; null without a template.
  ItemCoin* AddCoins();
  // A coin that finished shrinking.
  void RevertCoin(ItemCoin* item);
  // Dropped and start coins lying on the machine (not parked, not caught).
  int CoinsInPlay() const;

 private:
  ItemCoin* CreateCoin(int id, int type, std::vector<Ref<GameObject>>& objects);
};
