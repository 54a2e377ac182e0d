/*
 * Keeps two sets of coins: pool coins, which move between coins_ready and coins_used, and start
 * coins, which PlaceCoin makes one at a time. PrepareCoins must run before a level places its
 * coins, because it destroys both sets and refills the pool. PutCoin then takes from the end of
 * coins_ready, and RevertCoin puts finished coins back there. Both sets come from CreateCoin,
 * which files each object in the list it is given, so that PrepareCoins can destroy it later.
 */
#include "level/CoinsInstance.h"

#include <algorithm>

#include "core/IngameLogic.h"
#include "core/SessionData.h"
#include "economy/CurrencyManager.h"
#include "level/SkinsManager.h"
#include "platform/base/Debug.h"
#include "platform/device/Haptics.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Object.h"
#include "save/DataUser.h"
#include "save/SkinInUse.h"
#include "sound/AudioManager.h"

namespace {
// Room for the start coins that join the pool besides the pool's own coins.
constexpr size_t kReadyReserve = 2 * CoinsInstance::kPoolSize;

void DestroyAll(std::vector<Ref<GameObject>>& objects) {
  for (const Ref<GameObject>& obj : objects) {
    if (GameObject* o = obj.get()) Object::DestroyImmediate(o);
  }
  objects.clear();
}
}  // namespace

void CoinsInstance::Awake() {
  Instance = this;
  // Sized once, so that drops and returns in play do not allocate.
  coins_ready.reserve(kReadyReserve);
  coins_used.reserve(kPoolSize);
  obj_coins.reserve(kPoolSize);
  placed.reserve(kPoolSize);
  put.reserve(kPoolSize);
}

void CoinsInstance::PrepareCoins() {
  // The coin lists are emptied before the objects are destroyed, so neither is left referring to a
  // destroyed coin.
  if (!obj_coins.empty()) {
    coins_ready.clear();
    coins_used.clear();
    DestroyAll(obj_coins);
  }
  if (!obj_coins_lvl.empty()) {
    coins_lvl.clear();
    DestroyAll(obj_coins_lvl);
  }
  placed.clear();
  put.clear();
  for (size_t i = 0; i < kPoolSize; ++i) {
    // The pool's coins share one template, so after a first failure the remaining tries would only
    // repeat it.
    if (AddCoins() == nullptr) break;
  }
  // Shapes are built from the scale at this moment: full size, not the scale of a growing drop.
  Physics::SyncTransforms();
}

ItemCoin* CoinsInstance::CreateCoin(int id, int type, std::vector<Ref<GameObject>>& objects) {
  const SkinsManager* skins = SkinsManager::Instance.get();
  if (skins == nullptr) {
    Debug::LogWarning("CoinsInstance: no SkinsManager for the coin templates");
    return nullptr;
  }
  const Prefab* original = skins->CoinTemplate(type, id);
  if (original == nullptr) return nullptr;
  GameObject* obj = Object::Instantiate(original->root());
  ItemCoin* coin = obj != nullptr ? obj->GetComponent<ItemCoin>() : nullptr;
  if (coin == nullptr) {
    Debug::LogWarning("CoinsInstance: the coin template of skin [", type, ", ", id,
                      "] has no ItemCoin");
    // This copy is in no list yet, so PrepareCoins would never find it to destroy it.
    if (obj != nullptr) Object::DestroyImmediate(obj);
    return nullptr;
  }
  objects.push_back(obj);
  coin->PrepareCoin(id, type);
  return coin;
}

ItemCoin* CoinsInstance::AddCoins() {
  const DataUser* user = DataUser::data.get();
  if (user == nullptr) return nullptr;
  ItemCoin* coin = CreateCoin(user->coin_id, user->coin_type, obj_coins);
  if (coin != nullptr) coins_ready.push_back(coin);
  return coin;
}

ItemCoin* CoinsInstance::AddLvlCoins(int id, int type) {
  ItemCoin* coin = CreateCoin(id, type, obj_coins_lvl);
  if (coin != nullptr) coins_lvl.push_back(coin);
  return coin;
}

void CoinsInstance::PlaceCoin(const Vector3& position, int type, int id) {
  placed.push_back(PlacedCoin{position, type, id});
  if (ItemCoin* coin = AddLvlCoins(id, type)) coin->Place(position);
}

void CoinsInstance::PutCoin(const Vector3& position) {
  // With nothing to pay with, the call ends before the haptic, the sound and the record in put.
  if (CoinsOfSkinInUse() <= 0) return;
  Haptics::Play(HapticType::Medium);
  if (AudioManager::Instance) AudioManager::Instance->PlayPutCoin();
  // AddCoins appends the new coin to coins_ready, so the lines below pick it up like any other.
  // The sync brings physics up to date with it before it is dropped.
  if (coins_ready.empty()) {
    if (AddCoins() == nullptr) return;
    Physics::SyncTransforms();
  }
  // Taking the last entry moves no others: with 512 ready coins, coinID is 511 and 511 coins
  // remain.
  coinID = static_cast<int>(coins_ready.size()) - 1;
  Ref<ItemCoin> coin = coins_ready[static_cast<size_t>(coinID)];
  coins_ready.pop_back();
  if (ItemCoin* item = coin.get()) {
    item->Put(position);
    coins_used.push_back(coin);
  }
  put.push_back(position);
  if (SessionData::data) SessionData::data->UsedCoins += 1;
  if (const DataUser* user = DataUser::data.get()) {
    if (CurrencyManager::Instance)
      CurrencyManager::Instance->DeductCoins(1, user->coin_id, user->coin_type);
  }
  // The balance is read again after the deduction, so the drop that spends the last coin is the
  // one that calls NoCoins.
  if (CoinsOfSkinInUse() <= 0 && IngameLogic::Instance) IngameLogic::Instance->NoCoins();
}

int CoinsInstance::CoinsInPlay() const {
  int count = 0;
  for (const auto* list : {&coins_used, &coins_lvl}) {
    for (const Ref<ItemCoin>& ref : *list) {
      const ItemCoin* coin = ref.get();
      const Rigidbody* body = coin != nullptr ? coin->rb.get() : nullptr;
      if (body != nullptr && !coin->isCatch && !body->isKinematic) ++count;
    }
  }
  return count;
}

void CoinsInstance::RevertCoin(ItemCoin* item) {
  if (item == nullptr) return;
  if (item->isUsed) {
    const auto it = std::find(coins_used.begin(), coins_used.end(), Ref<ItemCoin>(item));
    if (it != coins_used.end()) coins_used.erase(it);
    coins_ready.push_back(item);
    return;
  }
  // A start coin joins the pool only if its skin matches, because PutCoin hands out ready coins
  // without looking at their skin. With type 0, id 3 in use, a start coin of type 0, id 0 is left
  // out.
  const DataUser* user = DataUser::data.get();
  if (user != nullptr && item->coin_type == user->coin_type && item->coin_id == user->coin_id)
    coins_ready.push_back(item);
}

void CoinsInstance::PauseCoins() {
  for (const Ref<ItemCoin>& coin : coins_used) {
    if (ItemCoin* c = coin.get()) c->Pause();
  }
  for (const Ref<ItemCoin>& coin : coins_lvl) {
    if (ItemCoin* c = coin.get()) c->Pause();
  }
}

PT_REGISTER_COMPONENT(CoinsInstance, Behaviour);
