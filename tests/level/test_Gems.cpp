// Gems: paying once per catch into the level's gem count and the results rule, nothing after
// the outcome, and shrinking away into the parked place, undrawn.

#include "core/IngameLogic.h"
#include "core/SessionData.h"
#include "core/StaticData.h"
#include "level/GameLevel.h"
#include "level/ItemGem.h"
#include "level/RoomThing.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "save/DataCurrency.h"
#include "support/GameFixture.h"

namespace {

// Checks how a gem turns a catch into currency and how it leaves the level. SetUp starts a level
// and takes the first gem in it; the tests then call OnCatch and OnNonCatch directly, without
// waiting for physics, and read the session's catch count, the saved balance and the gem's scale,
// position and renderers. Catching the level's first thing decides the outcome, so where
// CatchTheThing stands in a test settles whether gems still pay.
class Gems : public GameFixture {
 protected:
  void SetUp() override {
    Boot();
    StartLevel();
    gem = GameLevel::Instance->obj_lvl->GetComponentInChildren<ItemGem>();
    ASSERT_NE(gem, nullptr);
  }
  SessionData& session() { return *SessionData::data; }
  IngameLogic& logic() { return *IngameLogic::Instance; }
  int Balance() { return DataCurrency::data->gems; }
  void CatchTheThing() { GameLevel::Instance->things[0]->OnCatch(); }
  static int Drawn(const ItemGem& g) {
    int drawn = 0;
    // Empty references and disabled renderers both count as not drawn.
    for (const Ref<Renderer>& r : g.rends)
      drawn += r && r->enabled ? 1 : 0;
    return drawn;
  }
  ItemGem* gem = nullptr;
};

TEST_F(Gems, ALevelsGemLiesStillWithItsBody) {
  ASSERT_TRUE(gem->rb);
  EXPECT_FLOAT_EQ(gem->rb->mass, 250.0f);
  EXPECT_FLOAT_EQ(gem->rb->drag, 0.25f);
  EXPECT_FLOAT_EQ(gem->rb->angularDrag, 2.0f);
  EXPECT_FALSE(gem->rb->isKinematic);
  EXPECT_FALSE(gem->isCatch);
  EXPECT_EQ(gem->transform()->localScale(), Vector3(1, 1, 1));
}

TEST_F(Gems, TwoGemsCaughtInAWonLevelPayTheirRewardOnceEach) {
  // Copied before the first catch, so the copy starts uncaught and pays on its own account.
  ItemGem* second =
      Object::Instantiate(gem->gameObject(), gem->transform()->parent())->GetComponent<ItemGem>();
  const int before = Balance();
  gem->OnCatch();
  // The repeat on the same gem must add nothing: three calls, two payments.
  gem->OnCatch();
  second->OnCatch();
  // Has to follow the gems, since a gem caught after the outcome pays nothing.
  CatchTheThing();
  ASSERT_TRUE(logic().isFinished);
  ASSERT_EQ(logic().gameResult, IngameLogic::FinishResult::win);
  EXPECT_EQ(session().CatchGems, 2);
  EXPECT_EQ(Balance(), before + 2);
  // The result serves as an index into the reward table; two gems giving 6 means a win pays 3 for
  // each.
  const float reward =
      session().CatchGems * StaticData::WinGemsReward[static_cast<int>(logic().gameResult)];
  EXPECT_FLOAT_EQ(reward, 6.0f);
}

TEST_F(Gems, AfterTheOutcomeAGemPaysNothingButCanStillBeLost) {
  CatchTheThing();
  ASSERT_TRUE(session().IsFinished);
  const int before = Balance();
  gem->OnCatch();
  // The refused catch must leave the gem unmarked, so that losing it below still starts the
  // shrinking.
  EXPECT_FALSE(gem->isCatch);
  EXPECT_FALSE(gem->scaling);
  EXPECT_EQ(session().CatchGems, 0);
  EXPECT_EQ(Balance(), before);

  gem->OnNonCatch();
  EXPECT_TRUE(gem->scaling);
  // Three frames are enough to see the scale fall, which shows that the gem shrinks gradually
  // before it is parked.
  Step(3);
  EXPECT_LT(gem->transform()->localScale().x, 1.0f);
  Step(120);
  EXPECT_FALSE(gem->scaling);
  EXPECT_EQ(gem->transform()->position(), StaticData::ObjectHide);
  EXPECT_TRUE(gem->rb->isKinematic);
  EXPECT_EQ(session().CatchGems, 0);
  EXPECT_EQ(Balance(), before);
}

TEST_F(Gems, AParkedGemIsUndrawnUntilPlacedAgain) {
  // A model part under the gem is switched with the gem's own.
  GameObject* facet = GameObject::Create("Facet");
  // Hung on the source gem before copying, so the copy is built with the part in place and gathers
  // two renderers.
  facet->AddComponent<MeshRenderer>();
  facet->transform()->SetParent(gem->transform(), false);
  ItemGem* cut =
      Object::Instantiate(gem->gameObject(), gem->transform()->parent())->GetComponent<ItemGem>();
  ASSERT_EQ(cut->rends.size(), 2u);
  EXPECT_EQ(Drawn(*cut), 2);

  cut->OnNonCatch();
  Step(120);
  ASSERT_EQ(cut->transform()->position(), StaticData::ObjectHide);
  EXPECT_EQ(Drawn(*cut), 0);
  // The flags alone are not enough: the list that drawing works from must have dropped the parked
  // gem's renderers too.
  for (const Renderer* drawn : Renderer::allEnabled()) {
    for (const Ref<Renderer>& r : cut->rends)
      EXPECT_NE(drawn, r.get()) << "in the frame's list";
  }

  cut->Place();
  EXPECT_EQ(Drawn(*cut), 2);
}

}  // namespace
