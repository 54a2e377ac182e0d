#pragma once
// The coin pool of the level. For now it records the requests of the game flow and the coins
// the level stage places and drops; the pool of coins comes with level play.

#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Math.h"
#include "platform/scene/Ref.h"

class CoinsInstance : public Behaviour {
 public:
  struct PlacedCoin {
    Vector3 position;
    int type = 0;
    int id = 0;
  };

  // The pool's size: a level never holds more coins than this.
  static constexpr size_t kPoolSize = 512;

  static inline Ref<CoinsInstance> Instance;

  int prepared_type = -1;
  int prepared_id = -1;
  bool paused = false;
  std::vector<PlacedCoin> placed;  // start coins of the level, in order
  std::vector<Vector3> put;        // coins dropped by the hand, in order

  void Awake() override;
  // Builds the pool for the skin in use.
  void PrepareCoins();
  void PauseCoins();
  // A start coin of skin (type, id) at `position`.
  void PlaceCoin(const Vector3& position, int type, int id);
  // A coin of the skin in use dropped at `position`.
  void PutCoin(const Vector3& position);
};
