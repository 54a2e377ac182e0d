#include "level/CoinsInstance.h"

#include "platform/reflect/TypeRegistry.h"
#include "save/DataUser.h"

void CoinsInstance::Awake() {
  Instance = this;
}

void CoinsInstance::PrepareCoins() {
  paused = false;
  if (!DataUser::data) return;
  prepared_type = DataUser::data->coin_type;
  prepared_id = DataUser::data->coin_id;
}

void CoinsInstance::PauseCoins() {
  paused = true;
}

PT_REGISTER_COMPONENT(CoinsInstance, Behaviour);
