#pragma once
// What a completed store purchase pays in currency: a pack its amount, the super pack its gems
// and coins, the ad removal the offer's gems and coins while the offer is active; anything
// else nothing.

#include <string>

struct CurrencyGrant {
  int gems = 0;
  int coins = 0;
};

CurrencyGrant GrantFor(const std::string& productId, bool offerActive);
