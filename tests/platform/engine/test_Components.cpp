// Finding components (including through interfaces and inactive objects), Ref lifetimes and
// Instantiate.

#include "platform/assets/SceneManager.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/GameObject.h"
#include "support/EngineFixture.h"

namespace {

// A plain interface with no tie to Behaviour and no registration of its own, so a lookup by it has
// to reach a component through its second base class.
class ICatchable {
 public:
  virtual ~ICatchable() = default;
  virtual int Worth() const = 0;
};

class Coin : public Behaviour, public ICatchable {
 public:
  int value = 1;
  // Kept out of Reflect, so it is not among the fields a clone takes over and a clone's count
  // shows only its own waking.
  int awakeCount = 0;
  Ref<Transform> target;
  Ref<GameObject> outside;
  // References inside a container, to check that Instantiate redirects these as well as single
  // ones.
  std::vector<Ref<Coin>> friends;
  void Awake() override { ++awakeCount; }
  int Worth() const override { return value; }
  static void Reflect(TypeInfo<Coin>& t) {
    t.Field("value", &Coin::value)
        .Field("target", &Coin::target)
        .Field("outside", &Coin::outside)
        .Field("friends", &Coin::friends);
  }
};

class Gem : public Behaviour, public ICatchable {
 public:
  int Worth() const override { return 10; }
};

}  // namespace

// Registered between two halves of the unnamed namespace, at file scope, where both classes are
// still visible. Naming Behaviour as the base is what lets a lookup by that type name find a Coin.
PT_REGISTER_COMPONENT(Coin, Behaviour);
PT_REGISTER_COMPONENT(Gem, Behaviour);

namespace {

using Components = EngineFixture;

TEST_F(Components, GetComponentFindsInterfacesInHierarchyOrder) {
  GameObject* root = GameObject::Create("Root");
  GameObject* a = GameObject::Create("A", root->transform());
  GameObject* a1 = GameObject::Create("A1", a->transform());
  GameObject* b = GameObject::Create("B", root->transform());
  // The components are added in the reverse of the tree's order, so the result 10, 2, 3 can only
  // come from walking the hierarchy and not from the order of creation.
  b->AddComponent<Coin>()->value = 3;
  a1->AddComponent<Coin>()->value = 2;
  a->AddComponent<Gem>();

  EXPECT_EQ(root->GetComponent<ICatchable>(), nullptr);
  ASSERT_NE(root->GetComponentInChildren<ICatchable>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<ICatchable>()->Worth(), 10);  // A before B, depth first

  std::vector<int> worths;
  for (ICatchable* c : root->GetComponentsInChildren<ICatchable>())
    worths.push_back(c->Worth());
  EXPECT_EQ(worths, (std::vector<int>{10, 2, 3}));

  // Switching A off hides its Gem and also the Coin on A1 below it, leaving the one on B; passing
  // true counts all three again.
  a->SetActive(false);
  EXPECT_EQ(root->GetComponentsInChildren<ICatchable>().size(), 1u);
  EXPECT_EQ(root->GetComponentsInChildren<ICatchable>(true).size(), 3u);
  // A1 and A are both inactive at this point, yet the searches upwards and by type name still find
  // their components.
  EXPECT_EQ(a1->GetComponentInParent<Gem>(), a->GetComponent<Gem>());
  EXPECT_EQ(a1->GetComponentByTypeName("Behaviour"), a1->GetComponent<Coin>());
}

TEST_F(Components, RefToAnInterfaceGoesNullWithItsComponent) {
  GameObject* obj = GameObject::Create("Obj");
  Ref<ICatchable> ref(obj->AddComponent<Coin>());
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref->Worth(), 1);
  Object::DestroyImmediate(obj);
  EXPECT_FALSE(ref);

  // A new object in the freed slot is not mistaken for the old one.
  Ref<GameObject> stale;
  {
    GameObject* first = GameObject::Create("First");
    stale = first;
    Object::DestroyImmediate(first);
  }
  // Created straight after the destruction so that it can take over the freed place, where
  // comparing places alone would bring the stale reference back to life.
  GameObject* second = GameObject::Create("Second");
  EXPECT_FALSE(stale);
  EXPECT_NE(stale.get(), second);
}

TEST_F(Components, InstantiateKeepsLocalPlacementCopiesFieldsAndRedirectsInnerRefs) {
  GameObject* elsewhere = GameObject::Create("Elsewhere");
  GameObject* original = GameObject::Create("Coin");
  original->transform()->SetLocalPosition({1, 2, 3});
  original->transform()->SetLocalEulerAngles({0, 90, 0});
  GameObject* mark = GameObject::Create("Mark", original->transform());
  Coin* coin = original->AddComponent<Coin>();
  coin->value = 7;
  coin->target = mark->transform();
  coin->outside = elsewhere;
  // The coin lists itself, so the copy's entry must point to the copy and not back to the
  // original.
  coin->friends = {Ref<Coin>(coin)};

  GameObject* parent = GameObject::Create("Parent");
  parent->transform()->SetPosition({100, 0, 0});
  // The local position is kept under the new parent, so the clone's world x is 100 + 1 = 101. Mark
  // is a child and is cloned too, which is why the copied target must be the clone's own Mark.
  GameObject* clone = Object::Instantiate(original, parent->transform());

  Coin* copy = clone->GetComponent<Coin>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->awakeCount, 1);  // woken before Instantiate returns
  EXPECT_EQ(copy->value, 7);
  EXPECT_EQ(clone->transform()->localPosition(), Vector3(1, 2, 3));
  EXPECT_NEAR(clone->transform()->position().x, 101.0f, 1e-4f);
  EXPECT_EQ(copy->target.get(), clone->transform()->Find("Mark"));
  EXPECT_EQ(copy->outside.get(), elsewhere);  // outside the clone: kept
  ASSERT_EQ(copy->friends.size(), 1u);
  EXPECT_EQ(copy->friends[0].get(), copy);

  // Given a component, Instantiate returns the matching component of the new clone.
  Coin* fromComponent = Object::Instantiate(coin);
  ASSERT_NE(fromComponent, nullptr);
  EXPECT_NE(fromComponent, coin);
  EXPECT_EQ(fromComponent->value, 7);
}

TEST_F(Components, InstantiateOfAnInactiveTemplateDoesNotWakeIt) {
  GameObject* original = GameObject::Create("Hidden");
  original->AddComponent<Coin>();
  original->SetActive(false);
  // The clone takes over the inactive state, so its Awake waits for the first activation and then
  // runs once.
  GameObject* clone = Object::Instantiate(original);
  EXPECT_FALSE(clone->activeSelf());
  EXPECT_EQ(clone->GetComponent<Coin>()->awakeCount, 0);
  clone->SetActive(true);
  EXPECT_EQ(clone->GetComponent<Coin>()->awakeCount, 1);
}

}  // namespace
