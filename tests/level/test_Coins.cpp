// The coin pool and the coins in the real game scene: drops paid from the skin in use, the pool
// that grows only when every coin is in play, catches that pay once and the coins that return
// to the pool, and a dropped coin under real physics.

#include <cmath>
#include <string>
#include <vector>

#include "core/IngameLogic.h"
#include "core/SessionData.h"
#include "core/StaticData.h"
#include "level/CoinsInstance.h"
#include "level/GameLevel.h"
#include "level/ItemCoin.h"
#include "level/PusherMove.h"
#include "platform/assets/SceneManager.h"
#include "platform/audio/AudioRecorder.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"
#include "save/DataCurrency.h"
#include "save/DataUser.h"
#include "support/GameFixture.h"

namespace {

const Vector3 kDrop{-22, 14, 44};  // over the machine floor, clear of the level's pieces

class Coins : public GameFixture {
 protected:
  CoinsInstance& pool() { return *CoinsInstance::Instance; }
  DataUser& user() { return *DataUser::data; }
  int& Purse(int type, int id) { return DataCurrency::data->coins.At(type, id); }
  int& Purse() { return Purse(user().coin_type, user().coin_id); }
  SessionData& session() { return *SessionData::data; }
  size_t SceneRoots() { return SceneManager::GetActiveScene()->roots().size(); }
  // Frames until `coin` has shrunk away and is parked again; false if it never is.
  bool StepUntilHidden(const ItemCoin& coin) {
    for (int i = 0; i < 240 && coin.isCatch; ++i)
      Step();
    return !coin.isCatch;
  }
  static bool Parked(const ItemCoin& coin) {
    return coin.transform()->position() == StaticData::ObjectHide && coin.rb->isKinematic;
  }
  bool Ready(const ItemCoin* coin) {
    for (const Ref<ItemCoin>& c : pool().coins_ready)
      if (c == coin) return true;
    return false;
  }
};

TEST_F(Coins, PoolOfTheSkinInUseIsMadeBeforePlayAndParked) {
  Boot();
  StartLevel();
  ASSERT_EQ(pool().coins_ready.size(), CoinsInstance::kPoolSize);
  EXPECT_EQ(pool().obj_coins.size(), CoinsInstance::kPoolSize);
  EXPECT_TRUE(pool().coins_used.empty());
  for (const Ref<ItemCoin>& coin : pool().coins_ready) {
    ASSERT_TRUE(coin);
    EXPECT_TRUE(Parked(*coin));
    EXPECT_EQ(coin->coin_type, user().coin_type);
    EXPECT_EQ(coin->coin_id, user().coin_id);
    EXPECT_FLOAT_EQ(coin->rb->mass, 1000.0f);
  }
  // A second level replaces the coins of the first rather than adding to them.
  const size_t roots = SceneRoots();
  StartLevel();
  EXPECT_EQ(pool().obj_coins.size(), CoinsInstance::kPoolSize);
  EXPECT_EQ(SceneRoots(), roots);
}

TEST_F(Coins, DropsArePaidFromTheSkinInUseAndTheLastOneReportsNoCoins) {
  Boot();
  StartLevel();
  Purse() = 2;
  const int putSounds = AudioRecorder::CountPlayed("Sounds/PutCoin/");

  pool().PutCoin(kDrop);
  EXPECT_EQ(Purse(), 1);
  EXPECT_EQ(int(session().UsedCoins), 1);
  EXPECT_FALSE(IngameLogic::Instance->isNoCoins);

  pool().PutCoin(kDrop);  // the last coin still drops, then the level hears of it
  EXPECT_EQ(Purse(), 0);
  EXPECT_EQ(int(session().UsedCoins), 2);
  EXPECT_TRUE(IngameLogic::Instance->isNoCoins);
  ASSERT_EQ(pool().coins_used.size(), 2u);
  EXPECT_EQ(pool().put.size(), 2u);
  EXPECT_EQ(AudioRecorder::CountPlayed("Sounds/PutCoin/"), putSounds + 2);

  // With nothing left a drop does nothing at all.
  IngameLogic::Instance->isNoCoins = false;
  pool().PutCoin(kDrop);
  EXPECT_EQ(Purse(), 0);
  EXPECT_EQ(int(session().UsedCoins), 2);
  EXPECT_EQ(pool().coins_used.size(), 2u);
  EXPECT_EQ(pool().put.size(), 2u);
  EXPECT_EQ(AudioRecorder::CountPlayed("Sounds/PutCoin/"), putSounds + 2);
  EXPECT_FALSE(IngameLogic::Instance->isNoCoins);
}

TEST_F(Coins, CoinNumber513IsMadeOnlyWhenAll512AreInPlay) {
  Boot();
  StartLevel();
  Purse() = 1000;
  const size_t roots = SceneRoots();
  for (size_t i = 0; i < CoinsInstance::kPoolSize; ++i)
    pool().PutCoin(kDrop);
  EXPECT_EQ(SceneRoots(), roots);
  EXPECT_TRUE(pool().coins_ready.empty());
  EXPECT_EQ(pool().obj_coins.size(), CoinsInstance::kPoolSize);

  pool().PutCoin(kDrop);
  EXPECT_EQ(SceneRoots(), roots + 1);
  EXPECT_EQ(pool().obj_coins.size(), CoinsInstance::kPoolSize + 1);
  EXPECT_EQ(pool().coins_used.size(), CoinsInstance::kPoolSize + 1);
  EXPECT_TRUE(pool().coins_ready.empty());
  EXPECT_EQ(Purse(), 1000 - 513);
}

TEST_F(Coins, CatchesPayOnceAndNeverAfterTheOutcome) {
  const struct {
    const char* name;
    std::vector<bool> zones;  // true: a catch zone, false: a lose zone
    bool finished;
    int paid;
  } cases[] = {
      {"catch", {true}, false, 1},
      {"catch twice", {true, true}, false, 1},
      {"catch, then lose", {true, false}, false, 1},
      {"lose, then catch", {false, true}, false, 0},
      {"catch after the outcome", {true}, true, 0},
  };
  Boot();
  StartLevel();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Purse() = 10;
    session().IsFinished = c.finished;
    pool().PutCoin(kDrop);
    ItemCoin* coin = pool().coins_used.back().get();
    ASSERT_NE(coin, nullptr);
    ASSERT_EQ(coin->rb->collisionDetectionMode, CollisionDetectionMode::Continuous);
    const int adds = AudioRecorder::CountPlayed("Sounds/Currency/coins_add_");
    for (bool catchZone : c.zones) {
      if (catchZone)
        static_cast<ICatch*>(coin)->OnCatch();
      else
        static_cast<ICatch*>(coin)->OnNonCatch();
    }
    EXPECT_EQ(Purse(), 9 + c.paid);
    EXPECT_EQ(AudioRecorder::CountPlayed("Sounds/Currency/coins_add_"), adds + c.paid);
    EXPECT_TRUE(coin->scaling);
    EXPECT_FLOAT_EQ(coin->tar_scale, 0.01f);
    EXPECT_EQ(coin->rb->collisionDetectionMode, CollisionDetectionMode::Discrete)
        << "a shrinking coin only falls away; it needs no sweep";
    // Shrunk away, it is parked and ready to drop again, sweeping as its template does.
    ASSERT_TRUE(StepUntilHidden(*coin));
    EXPECT_TRUE(Parked(*coin));
    EXPECT_EQ(coin->rb->collisionDetectionMode, CollisionDetectionMode::Continuous);
    EXPECT_TRUE(Ready(coin));
    EXPECT_TRUE(pool().coins_used.empty());
  }
}

TEST_F(Coins, StartCoinsJoinThePoolOnlyWhenTheirSkinIsInUse) {
  const struct {
    int type, id;
    bool joins;
  } cases[] = {{0, 0, true}, {0, 1, false}, {1, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "," + std::to_string(c.id));
    Boot();
    user().coin_type = c.type;
    user().coin_id = c.id;
    StartLevel();
    ASSERT_FALSE(pool().coins_lvl.empty());
    ItemCoin* coin = pool().coins_lvl.front().get();
    ASSERT_NE(coin, nullptr);
    EXPECT_FALSE(coin->isUsed);
    EXPECT_FALSE(coin->rb->isKinematic);
    const int ownSkin = Purse(0, 0);
    const int inUse = Purse();

    static_cast<ICatch*>(coin)->OnCatch();
    // A start coin pays a coin of its own skin, whatever skin is in use.
    EXPECT_EQ(Purse(0, 0), ownSkin + 1);
    if (c.type != 0 || c.id != 0) {
      EXPECT_EQ(Purse(), inUse);
    }

    ASSERT_TRUE(StepUntilHidden(*coin));
    EXPECT_TRUE(Parked(*coin));
    EXPECT_EQ(Ready(coin), c.joins);
    EXPECT_EQ(pool().coins_ready.size(), CoinsInstance::kPoolSize + (c.joins ? 1 : 0));
  }
}

TEST_F(Coins, DroppedCoinGrowsFallsAndComesToRestOnTheMachineFloor) {
  Boot();
  StartLevel();
  // On the bare floor between the plate, held back, and the level's bed of start coins.
  GameLevel::Instance->pusher->PausePusher();
  const Vector3 drop{-22, 14, 18};
  pool().PutCoin(drop);
  ItemCoin* coin = pool().coins_used.back().get();
  ASSERT_NE(coin, nullptr);
  EXPECT_FALSE(coin->rb->isKinematic);
  EXPECT_NEAR(coin->transform()->localScale().x, 0.015f, 1e-6f);

  Step(300);  // 5 s
  const Vector3 at = coin->transform()->position();
  // Lying flat on the floor (top at y = 0): half its 0.6 height above it.
  EXPECT_NEAR(at.y, 0.3f, 0.05f);
  EXPECT_NEAR(at.x, drop.x, 3.0f);
  EXPECT_NEAR(at.z, drop.z, 3.0f);
  EXPECT_LT(glm::length(coin->rb->velocity()), 0.05f);
  EXPECT_FLOAT_EQ(coin->transform()->localScale().x, 1.0f);
  EXPECT_FALSE(coin->scaling);
  EXPECT_FALSE(coin->isCatch);
}

TEST_F(Coins, CoinPutAgainSoonAfterItIsParkedStartsAtRest) {
  Boot();
  DataUser::data->things_done[0] = 8;
  StartLevel();
  Purse() = 50;
  // However few frames lie between the park and the next drop, the reused coin falls from rest.
  for (int frames = 0; frames < 3; ++frames) {
    SCOPED_TRACE(frames);
    pool().PutCoin(kDrop);
    ItemCoin* coin = pool().coins_used.back().get();
    ASSERT_NE(coin, nullptr);
    Step(30);
    static_cast<ICatch*>(coin)->OnCatch();
    ASSERT_TRUE(StepUntilHidden(*coin));
    Step(frames);
    pool().PutCoin(kDrop);
    ASSERT_EQ(pool().coins_used.back().get(), coin);
    Step(2);
    EXPECT_LT(glm::length(coin->rb->velocity()), 20.0f);
    EXPECT_GT(coin->transform()->position().y, 5.0f);
  }
}

}  // namespace
