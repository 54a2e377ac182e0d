// Left-handed, Y up, +Z forward; Euler degrees applied Z, then X, then Y.

#include "platform/scene/GameObject.h"
#include "support/EngineFixture.h"

namespace {

using TransformTest = EngineFixture;

// Checks rotations and parent-child transforms against hand-computed vectors, compared per axis
// within 1e-4 because the results pass through floating-point rotation. The Euler tests work on
// the maths alone and fix the order of the turns. The others build small hierarchies and move,
// reparent and search them.
void ExpectNear(const Vector3& a, const Vector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Euler, TurnsAsWritten) {
  struct Case {
    Vector3 euler;
    Vector3 input;
    Vector3 expected;
  };
  // Two cases depend on the order. With {90, 90, 0}, X takes up to forward and Y then takes
  // forward to right; Y first would leave up alone and end at forward. With {0, 90, 90}, Z lifts
  // right to up and Y leaves it there.
  const Case cases[] = {
      {{0, 90, 0}, Math::kForward, Math::kRight},  // +Y turns forward to the right
      {{90, 0, 0}, Math::kForward, -Math::kUp},    // +X tips forward down
      {{0, 0, 90}, Math::kRight, Math::kUp},       // +Z rolls right to up
      {{90, 90, 0}, Math::kUp, Math::kRight},      // X first, then Y
      {{0, 90, 90}, Math::kRight, Math::kUp},      // Z first: roll, then turn (up stays up)
      {{0, 135, 0}, Math::kForward, glm::normalize(Vector3(1, 0, -1))},
  };
  for (const Case& c : cases)
    ExpectNear(Math::Euler(c.euler) * c.input, c.expected);
}

TEST(Euler, AnglesRoundTrip) {
  const Vector3 samples[] = {{10, 20, 30}, {0, 135, 0}, {-30, 200, 45}, {89, 10, 0}, {270, 0, 10}};
  for (const Vector3& s : samples) {
    const Quaternion q = Math::Euler(s);
    const Quaternion back = Math::Euler(Math::EulerAngles(q));
    // Different angles can describe the same rotation, and q and -q are the same turn, so the test
    // compares rotations by the absolute dot product, which is 1 when they agree.
    EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-4f) << s.x << " " << s.y << " " << s.z;
  }
  // Negative angles come back as their positive equivalent: -45 becomes 315.
  ExpectNear(Math::EulerAngles(Math::Euler({0, -45, 0})), {0, 315, 0});
}

TEST_F(TransformTest, ChildFollowsParentAndSetParentKeepsWorldOnRequest) {
  GameObject* parent = GameObject::Create("Parent");
  GameObject* child = GameObject::Create("Child", parent->transform());
  parent->transform()->SetPosition({10, 0, 0});
  parent->transform()->SetEulerAngles({0, 90, 0});
  parent->transform()->SetLocalScale({2, 2, 2});
  child->transform()->SetLocalPosition({0, 0, 1});
  // Scale turns (0, 0, 1) into (0, 0, 2), the 90 degree turn makes that (2, 0, 0), and the
  // parent's position adds 10.
  ExpectNear(child->transform()->position(), {12, 0, 0});
  ExpectNear(child->transform()->forward(), Math::kRight);
  ExpectNear(child->transform()->InverseTransformPoint(child->transform()->position()), {0, 0, 0});

  GameObject* other = GameObject::Create("Other");
  other->transform()->SetPosition({0, 5, 0});
  child->transform()->SetParent(other->transform(), true);
  ExpectNear(child->transform()->position(), {12, 0, 0});
  // The new parent has scale 1, so the child must have taken over the old parent's factor of 2 to
  // keep its world size.
  ExpectNear(child->transform()->lossyScale(), {2, 2, 2});
  child->transform()->SetParent(parent->transform(), false);
  // With false the local values stay as they are. They were (12, -5, 0) under Other, whose
  // position is (0, 5, 0).
  ExpectNear(child->transform()->localPosition(), {12, -5, 0});
}

TEST_F(TransformTest, FindAndSiblingOrder) {
  GameObject* root = GameObject::Create("Stage");
  GameObject* a = GameObject::Create("Catches", root->transform());
  GameObject* b = GameObject::Create("A", a->transform());
  GameObject::Create("B", a->transform());
  EXPECT_EQ(root->transform()->Find("Catches/A"), b->transform());
  EXPECT_EQ(root->transform()->Find("Catches/C"), nullptr);
  b->transform()->SetAsLastSibling();
  // The children were A, B and are now B, A, so A sits at index 1.
  EXPECT_EQ(a->transform()->GetChild(1), b->transform());
  EXPECT_EQ(b->transform()->GetSiblingIndex(), 1);
  // A parent cannot become its own descendant's child.
  root->transform()->SetParent(b->transform());
  // The request is refused and the root keeps having no parent; accepting it would close a loop in
  // the hierarchy.
  EXPECT_EQ(root->transform()->parent(), nullptr);
}

}  // namespace
