/*
 * Uses DataUser's coin type and id to index DataCurrency's counts, testing both stores before
 * either is dereferenced.
 */
#include "save/SkinInUse.h"

#include "save/DataCurrency.h"
#include "save/DataUser.h"

int CoinsOfSkinInUse() {
  const DataUser* user = DataUser::data.get();
  const DataCurrency* currency = DataCurrency::data.get();
  if (user == nullptr || currency == nullptr ||
      !currency->coins.Contains(user->coin_type, user->coin_id))
    return 0;
  return currency->coins.At(user->coin_type, user->coin_id);
}
