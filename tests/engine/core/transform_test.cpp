/*
 * Checks transform hierarchies and the vector, quaternion, matrix, rectangle and bounds types they
 * build on. Tests set local values and compare world values, or the reverse, with poses simple
 * enough to work out by hand. The second argument of SetParent decides whether the world pose or
 * the local values survive a change of parent.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/player.h"
#include "engine/core/transform.h"

using namespace engine;

namespace {
// Compares plain numbers and knows nothing of angles wrapping round: 0 and 359.9999 degrees would
// count as far apart.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Transform, WorldValuesComposeThroughParents) {
    auto p = GameObject::Create("p");
    auto c = GameObject::Create("c");
    c->transform()->SetParent(p->transform(), false);
    p->transform()->set_localPosition({10, 0, 0});
    p->transform()->set_localRotation(Quaternion::Euler(0, 0, 90));
    p->transform()->set_localScale({2, 2, 2});
    c->transform()->set_localPosition({1, 0, 0});
    // Scale applies first, then rotation, then translation: (1,0,0) doubles to (2,0,0), turns 90
    // degrees about z to (0,2,0), and moves by the parent's (10,0,0) to (10,2,0).
    ExpectNear(c->transform()->position(), {10, 2, 0});
    ExpectNear(c->transform()->lossyScale(), {2, 2, 2});
    ExpectNear(c->transform()->eulerAngles(), {0, 0, 90});
    c->transform()->set_position({10, 0, 0});
    // The new world position is the parent's own origin, so the local position becomes zero
    // whatever the parent's rotation and scale.
    ExpectNear(c->transform()->localPosition(), {0, 0, 0});
    ExpectNear(p->transform()->InverseTransformPoint(p->transform()->TransformPoint({3, 4, 5})), {3, 4, 5});
}

TEST(Transform, SetParentKeepsWorldPoseOrLocalValues) {
    auto p = GameObject::Create("p");
    p->transform()->set_localPosition({5, 5, 0});
    p->transform()->set_localScale({2, 2, 2});
    auto c = GameObject::Create("c");
    c->transform()->set_localPosition({1, 1, 0});
    c->transform()->SetParent(p->transform(), true);
    ExpectNear(c->transform()->position(), {1, 1, 0});
    // Keeping the world pose means undoing the parent's: (1 - 5) / 2 = -2 on x and y, and a scale
    // of 1 / 2 = 0.5.
    ExpectNear(c->transform()->localPosition(), {-2, -2, 0});
    ExpectNear(c->transform()->localScale(), {0.5f, 0.5f, 0.5f});
    // With false the local values stay as they are, so without a parent the local (-2,-2,0)
    // becomes the world position.
    c->transform()->SetParent(nullptr, false);
    ExpectNear(c->transform()->position(), {-2, -2, 0});
}

TEST(Transform, HierarchyOrderAndSiblingIndex) {
    auto p = GameObject::Create("p");
    std::vector<std::shared_ptr<GameObject>> kids;
    for (const char* n : {"a", "b", "c"}) {
        kids.push_back(GameObject::Create(n));
        kids.back()->transform()->SetParent(p->transform());
    }
    // Reads the children anew at each call, so every check sees the current order as one string.
    auto names = [&] {
        std::string s;
        for (int i = 0; i < p->transform()->childCount(); ++i) s += p->transform()->GetChild(i)->gameObject()->name();
        return s;
    };
    EXPECT_EQ(names(), "abc");
    kids[2]->transform()->SetAsFirstSibling();
    EXPECT_EQ(names(), "cab");
    // An index past the end is clamped and puts the child last.
    kids[2]->transform()->SetSiblingIndex(99);
    EXPECT_EQ(names(), "abc");
    EXPECT_EQ(kids[1]->transform()->GetSiblingIndex(), 1);
    // Only p counts as a root, because parenting takes the three children off the scene's root
    // list.
    EXPECT_EQ(Player::Current().sceneRoots().size(), 1u);
    EXPECT_TRUE(kids[0]->transform()->IsChildOf(p->transform()));
    EXPECT_EQ(kids[0]->transform()->root(), p->transform());
}

TEST(Transform, RefusesCyclesAndReparentingUpdatesActivity) {
    auto a = GameObject::Create("a");
    auto b = GameObject::Create("b");
    b->transform()->SetParent(a->transform());
    // This would make a its own ancestor through b, so the call is refused and a stays a root.
    a->transform()->SetParent(b->transform());
    EXPECT_EQ(a->transform()->parent(), nullptr);
    auto off = GameObject::Create("off");
    off->SetActive(false);
    b->transform()->SetParent(off->transform());
    // The active state in the hierarchy follows the new parent at once, although SetActive was
    // never called on b.
    EXPECT_FALSE(b->activeInHierarchy());
    b->transform()->SetParent(nullptr);
    EXPECT_TRUE(b->activeInHierarchy());
}

TEST(MathTypes, EulerRoundTripAndRotation) {
    for (Vector3 e : {Vector3{10, 20, 30}, Vector3{0, 270, 0}, Vector3{350, 5, 180}, Vector3{45, 0, 0}}) {
        Quaternion q = Quaternion::Euler(e);
        Quaternion back = Quaternion::Euler(q.eulerAngles());
        // Different Euler triples can describe the same rotation, so the test measures the angle
        // between the two rotations and does not compare the numbers.
        EXPECT_NEAR(Quaternion::Angle(q, back), 0.0f, 0.05f) << e.x << "," << e.y << "," << e.z;
    }
    // Together with the next line this fixes the direction of turn: a quarter turn about y takes
    // forward to +x, and one about x takes it to -y.
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), {1, 0, 0});
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), {0, -1, 0});
    ExpectNear(Quaternion::LookRotation({1, 0, 0}) * Vector3::forward(), {1, 0, 0});
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 3, 4});
    ExpectNear((m.inverse() * m).MultiplyPoint({7, 8, 9}), {7, 8, 9});
    EXPECT_TRUE(Rect(0, 0, 10, 10).Contains({5, 5}));
    // The right edge does not belong to the rectangle: x = 10 is outside for a width of 10 from 0.
    EXPECT_FALSE(Rect(0, 0, 10, 10).Contains({10, 5}));
    Bounds b({0, 0, 0}, {2, 2, 2});
    b.Encapsulate({3, 0, 0});
    // The second Bounds argument is the full size, so the box spans -1 to 1 on each axis. Taking
    // in (3,0,0) stretches only x, which leaves y and z at 1.
    ExpectNear(b.max(), {3, 1, 1});
}
