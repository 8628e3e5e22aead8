/*
 * Checks Transform on small hierarchies: how local position, rotation and scale combine into world
 * values, how world setters are turned back into local ones, and how re-parenting, sibling order,
 * lookups and non-finite input behave. Tests set local or world values, then compare what
 * Transform reports with hand-worked numbers or with Pose, which composes the same levels without
 * using Transform. Objects come from static calls that take no engine, so the fixture's Engine
 * member is built before them. Most comparisons go through near and sameRotation, which allow for
 * float rounding and print both values on failure.
 */
#include "platform/core/Transform.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace kx {
namespace {

constexpr float kTol = 1e-4f;

// A NaN in either argument makes the distance NaN, the comparison false and the check fail, so bad
// values cannot slip through.
testing::AssertionResult near(const Vector3& actual, const Vector3& expected) {
    if (Vector3::distance(actual, expected) <= kTol)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << actual.toString() << " != " << expected.toString();
}

// Expects unit quaternions. q and -q describe the same turn, hence the absolute value of the dot
// product. The dot is the cosine of half the angle between the two, so 1 - 1e-4 lets through about
// 1.6 degrees, which is much coarser than the position check.
testing::AssertionResult sameRotation(const Quaternion& actual, const Quaternion& expected) {
    if (std::fabs(Quaternion::dot(actual, expected)) > 1.0f - kTol)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << actual.toString() << " != " << expected.toString();
}

// Macros rather than functions, so that a failure is reported at the calling test's line. The
// preprocessor splits arguments at commas inside bare braces, so expected values are written as
// Vector3(12, 0, 0) and not {12, 0, 0}.
#define EXPECT_NEAR3(a, b) EXPECT_TRUE(near((a), (b)))
#define EXPECT_ROT(a, b) EXPECT_TRUE(sameRotation((a), (b)))

// Local pose, composed by hand (scale, then rotate, then move) as an independent reference.
struct Pose {
    Vector3 position;
    Quaternion rotation;
    // Defaults to one so that a pose can be written with position and rotation alone; a zero scale
    // would collapse everything below it.
    Vector3 scale = Vector3::one();

    Vector3 apply(const Vector3& p) const { return position + rotation * Vector3::scale(scale, p); }
};

void setLocal(Transform& t, const Pose& p) {
    t.setLocalPosition(p.position);
    t.setLocalRotation(p.rotation);
    t.setLocalScale(p.scale);
}

class TransformTest : public ::testing::Test {
protected:
    // Built anew for each test, so scene roots and sibling indices start from nothing. As a base
    // class member it exists before the objects that derived fixtures create.
    Engine engine;
};

// Three levels: a, b under a, c under b.
class ChainTest : public TransformTest {
protected:
    // Declaration order matters: b names a as its parent and c names b, and the transform
    // references below are bound to objects that must already exist.
    GameObject& a = GameObject::create("a");
    GameObject& b = GameObject::create("b", a);
    GameObject& c = GameObject::create("c", b);
    Transform& ta = a.transform();
    Transform& tb = b.transform();
    Transform& tc = c.transform();
};

TEST_F(ChainTest, WorldPoseComposesDownTheChain) {
    // Hand-worked: a turns 90 about y (forward -> right) and doubles, b turns another 90.
    setLocal(ta, {{10, 0, 0}, Quaternion::euler(0, 90, 0), {2, 2, 2}});
    // b's offset (0, 0, 1) doubles to (0, 0, 2), turns to (2, 0, 0) and lands on (12, 0, 0). c is
    // at (1, 0, 1) in a's space, which doubles to (2, 0, 2), turns to (2, 0, -2) and lands on (12,
    // 0, -2).
    setLocal(tb, {{0, 0, 1}, Quaternion::euler(0, 90, 0)});
    tc.setLocalPosition({0, 0, 1});
    EXPECT_NEAR3(tb.position(), Vector3(12, 0, 0));
    EXPECT_NEAR3(tc.position(), Vector3(12, 0, -2));
    EXPECT_ROT(tc.rotation(), Quaternion::euler(0, 180, 0));
    EXPECT_NEAR3(tc.lossyScale(), Vector3(2, 2, 2));
    EXPECT_NEAR3(tc.forward(), Vector3::back());

    // Uneven scale on a: b's offset along local x is stretched before the turn.
    ta.setLocalScale({2, 1, 3});
    tb.setLocalPosition({1, 0, 0});
    // (1, 0, 0) stretches to (2, 0, 0), and the turn takes right to back, giving (0, 0, -2) from
    // a's origin at (10, 0, 0). Turning before scaling would stretch by 3 instead.
    EXPECT_NEAR3(tb.position(), Vector3(10, 0, -2));
    // lossyScale multiplies the local scales component by component and takes no account of b's
    // quarter turn, so x and z do not swap.
    EXPECT_NEAR3(tc.lossyScale(), Vector3(2, 1, 3));
}

TEST_F(ChainTest, WorldPoseMatchesReferenceForMixedPoses) {
    const Pose pa{{1, 2, 3}, Quaternion::euler(30, 45, 10), {2, 2, 2}};
    // The uneven scale sits in the middle of the chain with a rotated child below it, so the
    // combined mapping shears.
    const Pose pb{{-1, 0.5f, 4}, Quaternion::euler(-20, 100, 5), {1, 3, 0.5f}};
    const Pose pc{{0.25f, -2, 1}, Quaternion::euler(60, 0, -45), {0.5f, 0.5f, 0.5f}};
    setLocal(ta, pa);
    setLocal(tb, pb);
    setLocal(tc, pc);

    EXPECT_NEAR3(tc.position(), pa.apply(pb.apply(pc.position)));
    EXPECT_ROT(tc.rotation(), pa.rotation * pb.rotation * pc.rotation);
    // Here (2, 2, 2) times (1, 3, 0.5) times (0.5, 0.5, 0.5) gives (1, 3, 0.5).
    EXPECT_NEAR3(tc.lossyScale(), Vector3::scale(Vector3::scale(pa.scale, pb.scale), pc.scale));
    const Vector3 p(0.3f, -1.2f, 2.5f);
    // Because of the shear, world rotation and lossyScale alone cannot reproduce this point; each
    // level has to be applied in turn, innermost first.
    EXPECT_NEAR3(tc.transformPoint(p), pa.apply(pb.apply(pc.apply(p))));
    // Local values are what was set, not something derived.
    EXPECT_NEAR3(tc.localPosition(), pc.position);
    EXPECT_ROT(tc.localRotation(), pc.rotation);
    EXPECT_NEAR3(tc.localScale(), pc.scale);
}

TEST_F(ChainTest, WorldSettersUnderRotatedScaledParent) {
    setLocal(ta, {{1, 2, 3}, Quaternion::euler(0, 90, 0), {2, 2, 2}});
    setLocal(tb, {{0, 1, 0}, Quaternion::euler(0, 0, 90), {1, 2, 1}});

    tb.setPosition({3, 2, 3}); // 2 to a's right: one unit along a's forward after its doubling
    // The world offset from a is (2, 0, 0). Undoing the turn gives (0, 0, 2), and undoing the
    // doubling gives (0, 0, 1).
    EXPECT_NEAR3(tb.localPosition(), Vector3(0, 0, 1));
    EXPECT_NEAR3(tb.position(), Vector3(3, 2, 3));

    const Quaternion target = Quaternion::euler(10, 20, 30);
    tb.setRotation(target);
    EXPECT_ROT(tb.rotation(), target);
    // The parent's rotation is undone on the left, because world rotation is parent * local. This
    // replaces the roll b was given above, and a's scale plays no part.
    EXPECT_ROT(tb.localRotation(), Quaternion::inverse(Quaternion::euler(0, 90, 0)) * target);

    // One level deeper, under uneven scale.
    const Vector3 goal(-4, 7, 0.5f);
    // b now has both the target rotation and a local scale of (1, 2, 1), so the goal is reached
    // only if the position is converted through the full parent chain.
    tc.setPositionAndRotation(goal, target);
    EXPECT_NEAR3(tc.position(), goal);
    EXPECT_ROT(tc.rotation(), target);
    // Euler angles set here are world angles: the result is compared with the world rotation,
    // although both ancestors are turned.
    tc.setEulerAngles({0, 270, 0});
    EXPECT_ROT(tc.rotation(), Quaternion::euler(0, 270, 0));
}

TEST_F(ChainTest, PointDirectionAndVectorRoundTrip) {
    setLocal(ta, {{5, -1, 2}, Quaternion::euler(20, 70, -15), {2, 2, 2}});
    setLocal(tb, {{1, 1, 1}, Quaternion::euler(-35, 10, 80), {1, 3, 0.5f}});
    setLocal(tc, {{0, 2, -1}, Quaternion::euler(5, -60, 0), {1.5f, 1.5f, 1.5f}});
    // The zero vector is included because it has no direction to keep, and the mixed signs and
    // sizes keep a swapped or negated axis from passing.
    const std::vector<Vector3> samples{{0, 0, 0}, {1, 0, 0}, {0.3f, -2, 5}, {-7, 4, 0.1f}};
    for (const Vector3& v : samples) {
        SCOPED_TRACE(v.toString());
        // Points are checked in both orders, since b's uneven scale under turned children makes
        // the inverse more than a reversed rotation and a divided scale.
        EXPECT_NEAR3(tc.inverseTransformPoint(tc.transformPoint(v)), v);
        EXPECT_NEAR3(tc.transformPoint(tc.inverseTransformPoint(v)), v);
        EXPECT_NEAR3(tc.inverseTransformDirection(tc.transformDirection(v)), v);
        EXPECT_NEAR3(tc.inverseTransformVector(tc.transformVector(v)), v);
        // A direction keeps its length; a vector and a point differ only by the origin.
        EXPECT_NEAR(tc.transformDirection(v).magnitude(), v.magnitude(), kTol);
        // A point is the vector result plus the world origin, so subtracting the image of zero
        // leaves only the turned and scaled part.
        EXPECT_NEAR3(tc.transformPoint(v) - tc.transformPoint(Vector3::zero()), tc.transformVector(v));
    }
    EXPECT_NEAR3(tc.transformPoint(Vector3::zero()), tc.position());
}

TEST_F(TransformTest, DirectionIgnoresScaleVectorDoesNot) {
    Transform& t = GameObject::create("t").transform();
    t.setLocalPosition({9, 9, 9});
    t.setLocalScale({2, 3, 4});
    EXPECT_NEAR3(t.transformDirection({1, 1, 1}), Vector3(1, 1, 1));
    EXPECT_NEAR3(t.transformVector({1, 1, 1}), Vector3(2, 3, 4));
    EXPECT_NEAR3(t.inverseTransformVector({2, 3, 4}), Vector3(1, 1, 1));
    // Subtracting the position leaves (2, 3, 4), and dividing by the scale leaves (1, 1, 1). The
    // direction and vector checks above would differ if the position of 9 leaked into them.
    EXPECT_NEAR3(t.inverseTransformPoint({11, 12, 13}), Vector3(1, 1, 1));
}

TEST_F(TransformTest, AxesFollowEulerRotation) {
    struct Case {
        Vector3 euler, forward, right, up;
    };
    // The last row settles the order of the angles. Pitch first sends forward down, and yaw leaves
    // it there; yaw first would send forward to the right, where a pitch about x could not move
    // it.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   // yaw: forward to right
        {{90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},   // pitch: forward tips down
        {{0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},   // roll: right to up
        {{90, 90, 0}, {0, -1, 0}, {0, 0, -1}, {1, 0, 0}}, // pitch first, then yaw
    };
    Transform& t = GameObject::create("t").transform();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.euler.toString());
        t.setRotation(Quaternion::euler(c.euler));
        EXPECT_NEAR3(t.forward(), c.forward);
        EXPECT_NEAR3(t.right(), c.right);
        EXPECT_NEAR3(t.up(), c.up);
    }
}

TEST_F(TransformTest, LookAt) {
    GameObject& parent = GameObject::create("parent");
    // A turned and unevenly scaled parent makes local and world rotation differ, so a lookAt that
    // wrote its result straight into the local rotation would fail.
    parent.transform().setLocalRotation(Quaternion::euler(0, 90, 30));
    parent.transform().setLocalScale({1, 2, 3});
    Transform& t = GameObject::create("t", parent).transform();
    t.setPosition({1, 1, 1});

    t.lookAt(Vector3(1, 1, 6)); // straight ahead in world space, whatever the parent does
    EXPECT_ROT(t.rotation(), Quaternion::identity());
    EXPECT_NEAR3(t.position(), Vector3(1, 1, 1));

    t.lookAt(Vector3(-3, 1, 1));
    EXPECT_NEAR3(t.forward(), Vector3::left());
    EXPECT_NEAR3(t.up(), Vector3::up());

    t.lookAt(Vector3(1, 1, 6), Vector3::right()); // a custom up rolls it
    EXPECT_NEAR3(t.forward(), Vector3::forward());
    EXPECT_NEAR3(t.up(), Vector3::right());

    // The direction (0, 8, 0) is parallel to the default up, which leaves the roll undetermined;
    // that is why only forward is checked.
    t.lookAt(Vector3(1, 9, 1)); // along the up vector: still faces the point
    EXPECT_NEAR3(t.forward(), Vector3::up());

    // Starts from a rotation other than identity, so that keeping it can be told apart from
    // resetting it.
    const Quaternion before = Quaternion::euler(10, 20, 30);
    t.setRotation(before);
    t.lookAt(t.position()); // no direction: keep the rotation
    EXPECT_ROT(t.rotation(), before);

    Transform& target = GameObject::create("target").transform();
    target.setPosition({1, -4, 1});
    // The overload taking a Transform aims at its world position. The direction is (0, -5, 0),
    // again along the up axis but the opposite way.
    t.lookAt(target);
    EXPECT_NEAR3(t.forward(), Vector3::down());
}

TEST_F(TransformTest, RotateSelfAndWorldDiffer) {
    Transform& parent = GameObject::create("parent").transform();
    // With this roll the parent's x axis points up in world space, so a world turn applied
    // directly to the local rotation would use the wrong axis.
    parent.setLocalRotation(Quaternion::euler(0, 0, 90));
    Transform& t = GameObject::create("t", parent.gameObject()).transform();
    const Quaternion start = Quaternion::euler(0, 90, 0);
    const Quaternion pitch = Quaternion::euler(90, 0, 0);

    t.setRotation(start);
    t.rotate(Vector3(90, 0, 0), Space::Self);
    // In a product the right-hand rotation acts first. Self pitches forward to down, where the yaw
    // leaves it; World yaws forward to right, where a pitch about the world x axis leaves it.
    EXPECT_ROT(t.rotation(), start * pitch);
    EXPECT_NEAR3(t.forward(), Vector3::down());

    // rotate adds to the current rotation, so each variant starts again from the same one.
    t.setRotation(start);
    t.rotate(Vector3(90, 0, 0), Space::World);
    EXPECT_ROT(t.rotation(), pitch * start);
    EXPECT_NEAR3(t.forward(), Vector3::right());

    t.setRotation(start);
    // The axis and angle form reads its axis in the given space too, and must agree with the Euler
    // form.
    t.rotate(Vector3::right(), 90, Space::Self);
    EXPECT_ROT(t.rotation(), start * pitch);
    t.setRotation(start);
    t.rotate(Vector3::right(), 90, Space::World);
    EXPECT_ROT(t.rotation(), pitch * start);
}

TEST_F(TransformTest, RotateAroundMovesAndTurns) {
    Transform& parent = GameObject::create("parent").transform();
    parent.setLocalPosition({0, 5, 0});
    parent.setLocalRotation(Quaternion::euler(0, 45, 0));
    parent.setLocalScale({2, 2, 2});
    Transform& t = GameObject::create("t", parent.gameObject()).transform();
    t.setPosition({2, 0, 0});
    t.setRotation(Quaternion::identity());

    // The offset from the pivot is (1, 0, 0). A quarter turn about y makes it (0, 0, -1), so the
    // object lands on (1, 0, -1) and its own forward turns by the same amount.
    t.rotateAround({1, 0, 0}, Vector3::up(), 90);
    EXPECT_NEAR3(t.position(), Vector3(1, 0, -1));
    EXPECT_NEAR3(t.forward(), Vector3::right());

    t.rotateAround({1, 0, 0}, Vector3::up(), 270); // the full turn comes back
    EXPECT_NEAR3(t.position(), Vector3(2, 0, 0));
    // After 360 degrees in total the quaternion may come out as minus identity, which sameRotation
    // accepts as the same rotation.
    EXPECT_ROT(t.rotation(), Quaternion::identity());
}

TEST_F(ChainTest, SetParentKeepsWorldOrLocalPose) {
    GameObject& other = GameObject::create("other");
    setLocal(other.transform(), {{3, -2, 1}, Quaternion::euler(0, 90, 45), {2, 2, 2}});
    const Pose pa{{1, 1, 1}, Quaternion::euler(30, 0, 0), {0.5f, 0.5f, 0.5f}};
    setLocal(ta, pa);
    setLocal(tb, {{0, 2, 0}, Quaternion::euler(0, 30, 0), {3, 3, 3}});
    tc.setLocalPosition({1, 0, 0});

    // Copies taken before the move, because the same getters are read again afterwards for
    // comparison.
    const Vector3 pos = tb.position();
    const Quaternion rot = tb.rotation();
    const Vector3 scale = tb.lossyScale();
    const Vector3 childPos = tc.position();
    tb.setParent(&other.transform(), true);
    EXPECT_EQ(b.parent(), &other);
    EXPECT_NEAR3(tb.position(), pos);
    EXPECT_ROT(tb.rotation(), rot);
    // The world scale is 0.5 * 3 = 1.5, so under a parent scaled by 2 the local scale has to
    // become 0.75. All scales here are uniform; with uneven ones and a turned parent an exact
    // match may not exist.
    EXPECT_NEAR3(tb.lossyScale(), scale);
    EXPECT_NEAR3(tc.position(), childPos); // the subtree moves along
    EXPECT_EQ(a.childCount(), 0u);
    // Stops the test if the child is absent, since child(0) on the next line needs one.
    ASSERT_EQ(other.childCount(), 1u);
    EXPECT_EQ(&other.child(0), &b);

    const Vector3 localPos = tb.localPosition();
    const Quaternion localRot = tb.localRotation();
    const Vector3 localScale = tb.localScale();
    tb.setParent(&ta, false);
    EXPECT_EQ(b.parent(), &a);
    EXPECT_NEAR3(tb.localPosition(), localPos);
    EXPECT_ROT(tb.localRotation(), localRot);
    EXPECT_NEAR3(tb.localScale(), localScale);
    // Keeping the local values means the world pose changes: it is now what a's pose makes of the
    // same local position.
    EXPECT_NEAR3(tb.position(), pa.apply(localPos));

    tb.setParent(nullptr, true); // to the root, keeping the world pose
    EXPECT_EQ(b.parent(), nullptr);
    EXPECT_NEAR3(tb.localPosition(), tb.position());
    EXPECT_NEAR3(tb.position(), pa.apply(localPos));
}

TEST_F(ChainTest, RefusesToParentUnderItselfOrItsDescendant) {
    ta.setLocalPosition({1, 2, 3});
    // Tries the grandchild, the child and the object itself. Accepting one would close a loop of
    // parents with no root above it.
    for (Transform* target : {&tc, &tb, &ta}) {
        ta.setParent(target);
        EXPECT_EQ(a.parent(), nullptr);
    }
    EXPECT_EQ(b.parent(), &a);
    EXPECT_EQ(c.parent(), &b);
    EXPECT_NEAR3(ta.position(), Vector3(1, 2, 3));
    // a must still be listed as a root, and only once, after the three refused calls.
    EXPECT_EQ(engine.scene().rootCount(), 1u);
}

TEST_F(ChainTest, FindByNameAndPath) {
    GameObject& b2 = GameObject::create("b", a); // same name, holds the deeper match
    GameObject& d = GameObject::create("d", b2);
    EXPECT_EQ(ta.find("b"), &tb); // first match in child order
    EXPECT_EQ(ta.find("b/c"), &tc);
    EXPECT_EQ(ta.find("b/d"), &d.transform()); // the first "b" has no "d": try the next
    EXPECT_EQ(ta.find("c"), nullptr);          // only direct children by plain name
    EXPECT_EQ(ta.find("x"), nullptr);
    EXPECT_EQ(ta.find("b/x"), nullptr);
    EXPECT_EQ(tb.find("c"), &tc);
    b.setActive(false); // unlike GameObject::find, inactive children are found
    EXPECT_EQ(ta.find("b/c"), &tc);
}

TEST_F(TransformTest, SiblingOrder) {
    GameObject& p = GameObject::create("p");
    std::vector<GameObject*> kids;
    for (const char* name : {"k0", "k1", "k2", "k3"})
        kids.push_back(&GameObject::create(name, p));
    // Reads the children afresh at each call, so the string shows the order at that moment. Each
    // name is followed by a space, including the last.
    auto order = [&] {
        std::string s;
        for (size_t i = 0; i < p.childCount(); ++i)
            s += p.child(i).name() + " ";
        return s;
    };
    EXPECT_EQ(order(), "k0 k1 k2 k3 ");
    EXPECT_EQ(kids[2]->transform().siblingIndex(), 2u);

    kids[3]->transform().setSiblingIndex(0);
    EXPECT_EQ(order(), "k3 k0 k1 k2 ");
    kids[3]->transform().setSiblingIndex(100); // clamped to the end
    EXPECT_EQ(order(), "k0 k1 k2 k3 ");
    EXPECT_EQ(kids[3]->transform().siblingIndex(), 3u);
    // The index is the final place, counted with the moved child taken out: without k0 the list is
    // k1 k2 k3, and inserting at 2 gives k1 k2 k0 k3.
    kids[0]->transform().setSiblingIndex(2);
    EXPECT_EQ(order(), "k1 k2 k0 k3 ");
    EXPECT_EQ(&p.transform().child(2), &kids[0]->transform());

    // Roots count among the scene's roots, in creation order.
    GameObject& later = GameObject::create("later");
    EXPECT_EQ(p.transform().siblingIndex(), 0u);
    EXPECT_EQ(later.transform().siblingIndex(), 1u);
}

TEST_F(ChainTest, NonFiniteInputIgnored) {
    setLocal(ta, {{1, 0, 0}, Quaternion::euler(0, 90, 0), {2, 2, 2}});
    tb.setLocalPosition({0, 1, 0});
    const float nan = std::nanf("");
    const float inf = INFINITY;
    // One bad component rejects the whole call. If only the NaN were dropped, y would become 0 and
    // b would end up at height 0 instead of 2.
    tb.setLocalPosition({nan, 0, 0});
    tb.setPosition({inf, 0, 0});
    tb.setLocalScale({1, inf, 1});
    tb.setLocalRotation({nan, 0, 0, 1});
    tb.setRotation({0, inf, 0, 1});
    // The local (0, 1, 0) set before the bad calls doubles to (0, 2, 0) and is added to a's (1, 0,
    // 0).
    EXPECT_NEAR3(tb.position(), Vector3(1, 2, 0));
    EXPECT_NEAR3(tb.localScale(), Vector3::one());
    EXPECT_ROT(tb.localRotation(), Quaternion::identity());
}

TEST_F(ChainTest, WorldCacheFollowsAncestorChanges) {
    tb.setLocalPosition({0, 0, 1});
    tc.setLocalPosition({0, 0, 1});
    // Reading c here gives it a world value that the later changes to its ancestors have to
    // invalidate.
    EXPECT_NEAR3(tc.position(), Vector3(0, 0, 2));

    ta.setLocalPosition({5, 0, 0}); // grandparent moves after the grandchild was read
    EXPECT_NEAR3(tc.position(), Vector3(5, 0, 2));

    ta.setLocalRotation(Quaternion::euler(0, 90, 0));
    EXPECT_NEAR3(tc.forward(), Vector3::right());
    // c is 2 along a's forward, which now points right, so 5 + 2 = 7. After the scaling by 3
    // below, the same offset is 6 and c lands on 11.
    EXPECT_NEAR3(tc.position(), Vector3(7, 0, 0));

    // Only the middle one read in between, so c is still stale when a changes again.
    EXPECT_NEAR3(tb.position(), Vector3(6, 0, 0));
    ta.setLocalScale({3, 3, 3});
    EXPECT_NEAR3(tc.position(), Vector3(11, 0, 0));
    EXPECT_NEAR3(tc.lossyScale(), Vector3(3, 3, 3));

    // A move through a world setter and a re-parent invalidate too.
    ta.setPosition({0, 0, 0});
    EXPECT_NEAR3(tc.position(), Vector3(6, 0, 0));
    GameObject& other = GameObject::create("other");
    other.transform().setLocalPosition({0, 10, 0});
    tb.setParent(&other.transform(), false);
    // b keeps its local offset but loses a's turn and scale, so both unit offsets run along world
    // z again and add up to 2.
    EXPECT_NEAR3(tc.position(), Vector3(0, 10, 2));
    other.transform().setLocalPosition({0, 20, 0});
    EXPECT_NEAR3(tc.localToWorldMatrix().getPosition(), Vector3(0, 20, 2));

    // Siblings read at different times both follow their parent.
    GameObject& d = GameObject::create("d", b);
    d.transform().setLocalPosition({1, 0, 0});
    EXPECT_NEAR3(d.transform().position(), Vector3(1, 20, 1));
    other.transform().setLocalPosition({0, 30, 0});
    // Only c is read at height 30. d skips that move and must still pick up the next one, although
    // its sibling was refreshed in between.
    EXPECT_NEAR3(tc.position(), Vector3(0, 30, 2));
    other.transform().setLocalPosition({0, 40, 0});
    EXPECT_NEAR3(d.transform().position(), Vector3(1, 40, 1));
    EXPECT_NEAR3(tc.position(), Vector3(0, 40, 2));

    // The world-to-local matrix follows too, and so do world setters below a moved parent.
    EXPECT_NEAR3(tb.inverseTransformPoint({0, 40, 2}), Vector3(0, 0, 1));
    other.transform().setLocalPosition({0, 50, 0});
    EXPECT_NEAR3(tb.inverseTransformPoint({0, 50, 2}), Vector3(0, 0, 1));
    // b is now at (0, 50, 1), so a world z of 5 becomes a local z of 4. A parent matrix left over
    // from an earlier height would show up as a wrong local y.
    tc.setPosition({0, 50, 5});
    EXPECT_NEAR3(tc.localPosition(), Vector3(0, 0, 4));
}

} // namespace
} // namespace kx
