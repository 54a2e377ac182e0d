#include "level/CoinsInstance.h"

#include "platform/reflect/TypeRegistry.h"
#include "save/DataUser.h"

void CoinsInstance::Awake() {
  Instance = this;
  // Sized for the whole pool once, so dropping coins in play does not allocate.
  placed.reserve(kPoolSize);
  put.reserve(kPoolSize);
}

void CoinsInstance::PrepareCoins() {
  paused = false;
  placed.clear();
  put.clear();
  if (!DataUser::data) return;
  prepared_type = DataUser::data->coin_type;
  prepared_id = DataUser::data->coin_id;
}

void CoinsInstance::PauseCoins() {
  paused = true;
}

void CoinsInstance::PlaceCoin(const Vector3& position, int type, int id) {
  placed.push_back(PlacedCoin{position, type, id});
}

void CoinsInstance::PutCoin(const Vector3& position) {
  put.push_back(position);
}

PT_REGISTER_COMPONENT(CoinsInstance, Behaviour);
