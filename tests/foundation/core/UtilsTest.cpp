/*
 * Tests the helpers in Utils group by group: random draws, rounding and geometry first, then
 * helpers that need a running Engine, and last the loading of pictures from disk. The random tests
 * seed the global generator so that their draws repeat from run to run. Where a helper depends on
 * frame time, input or physics, the test sets up its objects and runs a frame before it reads the
 * result. UtilsEngineTest supplies the engine and UtilsTextureTest a temporary folder, each made
 * anew for a test and dropped after it.
 */
#include "foundation/core/Utils.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/InputDriver.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Jpeg.h"
#include "platform/ui/UiImage.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace kx {
namespace {

namespace fs = std::filesystem;

TEST(UtilsRandomTest, IntRangeIncludesBothEnds) {
    Random::global().seed(7);
    EXPECT_EQ(Utils::rand(3, 3), 3);
    std::set<int> seen;
    // With 2000 draws over five values, an end that is left out would show as a missing member,
    // and comparing whole sets also rejects a value outside the range.
    for (int i = 0; i < 2000; ++i)
        seen.insert(Utils::rand(-2, 2));
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
}

TEST(UtilsRandomTest, FloatRangeStaysBetweenItsEnds) {
    Random::global().seed(8);
    // Equal ends leave one possible result, which must come back exactly.
    EXPECT_EQ(Utils::rand(3.0f, 3.0f), 3.0f);
    for (int i = 0; i < 2000; ++i) {
        const float f = Utils::rand(-1.5f, 2.5f);
        ASSERT_GE(f, -1.5f);
        ASSERT_LE(f, 2.5f);
    }
}

// Comparing with the set of both values rules out 0 and fractions, and also a helper that gives
// one sign only.
TEST(UtilsRandomTest, NegOrPosIsAlwaysOneOrMinusOne) {
    Random::global().seed(9);
    std::set<float> seen;
    for (int i = 0; i < 1000; ++i)
        seen.insert(Utils::negOrPos());
    EXPECT_EQ(seen, (std::set<float>{-1.0f, 1.0f}));
}

TEST(UtilsRandomTest, PlayAudioPlaysOneOfItsClipsAtThePoint) {
    Engine engine;
    Random::global().seed(10);
    const AudioClipRef a = AudioClip::create("a", 1.0f), b = AudioClip::create("b", 1.0f),
                       c = AudioClip::create("c", 1.0f);
    for (int i = 0; i < 30; ++i) {
        Utils::playAudio(a, b, {1, 2, 3}, 0.5f);
        Utils::playAudio(a, b, c, {1, 2, 3}, 0.5f);
    }
    std::set<std::string> twoWay, threeWay;
    const Scene& scene = engine.scene();
    // No frame has run, and the sounds are expected as roots in the order of the calls: even
    // positions hold the two-clip form, odd positions the three-clip form. That pairing breaks if
    // anything else adds a root to this scene.
    for (size_t i = 0; i < scene.rootCount(); ++i) {
        const AudioSource* source = scene.root(i).getComponent<AudioSource>();
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->transform().position(), Vector3(1, 2, 3));
        EXPECT_FLOAT_EQ(source->volume(), 0.5f);
        (i % 2 == 0 ? twoWay : threeWay).insert(source->clip()->name());
    }
    EXPECT_EQ(twoWay, (std::set<std::string>{"a", "b"}));
    EXPECT_EQ(threeWay, (std::set<std::string>{"a", "b", "c"}));
}

TEST(UtilsTest, RoundToNearestRoundsHalvesToTheEvenMultiple) {
    struct Case {
        float number, nearest, expected;
    };
    // The quotient is rounded, with ties going to the even whole number: 5 by 2 is 2.5, which
    // becomes 2 and gives 4, while 7 by 2 is 3.5, which becomes 4 and gives 8. 13 by 5 is 2.6, no
    // tie, and gives 15.
    const Case cases[] = {
        {2.5f, 1, 2}, {3.5f, 1, 4}, {-2.5f, 1, -2},        {7, 2, 8},
        {5, 2, 4},    {-5, 2, -4},  {0.26f, 0.25f, 0.25f}, {0.4f, 0.25f, 0.5f},
        {12, 5, 10},  {13, 5, 15},  {-0.1f, 1, 0},         {3.7f, 0, 3.7f}, // a step of 0 keeps the number
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Utils::roundToNearest(c.number, c.nearest), c.expected)
            << c.number << " to " << c.nearest;
}

TEST(UtilsGeometryTest, DistancesAndTheirBoundaries) {
    // Height is ignored: the root of 3 x 3 + 4 x 4 is 5, although the points differ by 12 in y.
    EXPECT_FLOAT_EQ(Utils::getHozDistance({0, 5, 0}, {3, -7, 4}), 5.0f);
    // The sum of the three absolute differences, 1 + 2 + 3 = 6, not the straight-line length.
    EXPECT_FLOAT_EQ(Utils::getCubeDistance({0, 0, 0}, {1, -2, 3}), 6.0f);
    EXPECT_EQ(Utils::convToHoz({1, 2, 3}), Vector3(1, 0, 3));
    EXPECT_EQ(Utils::conv3DTo2D({1, 2, 3}), Vector2(1, 3));

    // Strictly inside on every axis.
    const Vector3 origin{1, 1, 1};
    // Moving one axis at a time shows that each is tested by itself: an offset of exactly 2 is
    // out, 1.99 is in.
    for (int axis = 0; axis < 3; ++axis) {
        Vector3 edge = origin, inside = origin;
        edge[axis] -= 2.0f;
        inside[axis] -= 1.99f;
        EXPECT_FALSE(Utils::isWithinCubeDistance(origin, edge, 2.0f)) << axis;
        EXPECT_TRUE(Utils::isWithinCubeDistance(origin, inside, 2.0f)) << axis;
    }
    // With a distance of 0 even the point itself is out, since 0 is not less than 0.
    EXPECT_FALSE(Utils::isWithinCubeDistance(origin, origin, 0.0f));
}

TEST(UtilsGeometryTest, ClosestPositionIsNearestUnder1000AndTheEarlierOfEquals) {
    const Vector3 target{10, 0, 0};
    // With no candidate, or none nearer than 1000, the result is the zero vector. The point at x =
    // 1010 lies exactly 1000 away and is refused, while the one 999 away is taken.
    EXPECT_EQ(Utils::getClosestPosToTarget({}, target), Vector3::zero());
    EXPECT_EQ(Utils::getClosestPosToTarget({{1010, 0, 0}, {10, 2000, 0}}, target), Vector3::zero());
    EXPECT_EQ(Utils::getClosestPosToTarget({{10, 999, 0}}, target), Vector3(10, 999, 0));
    // Three of the candidates lie 3 away from the target; the first of them in the list wins.
    EXPECT_EQ(Utils::getClosestPosToTarget({{20, 0, 0}, {13, 0, 0}, {10, 0, 3}, {7, 0, 0}}, target),
              Vector3(13, 0, 0));
}

TEST(UtilsGeometryTest, ShootingAngleIsStrictAndAZeroVectorCountsAsAligned) {
    const Vector3 from{1, 0, 1};
    // Both points are 5 units from the start, turned 9 and 11 degrees off forward, so they fall on
    // either side of the limit of 10.
    const Vector3 at9 = from + Quaternion::euler(0, 9, 0) * Vector3::forward() * 5.0f;
    const Vector3 at11 = from + Quaternion::euler(0, 11, 0) * Vector3::forward() * 5.0f;
    EXPECT_TRUE(Utils::isShootingAngleGood(from, Vector3::forward(), at9, 10));
    EXPECT_FALSE(Utils::isShootingAngleGood(from, Vector3::forward(), at11, 10));
    // A zero vector has no direction and counts as an angle of 0, which passes even a tiny limit.
    // With a limit of 0 the same call fails, because the angle has to be less than the limit.
    EXPECT_TRUE(Utils::isShootingAngleGood(from, Vector3::zero(), at11, 0.001f));
    EXPECT_TRUE(Utils::isShootingAngleGood(from, Vector3::forward(), from, 0.001f));
    EXPECT_FALSE(Utils::isShootingAngleGood(from, Vector3::zero(), at11, 0));
}

TEST(UtilsGeometryTest, PointDistanceToLineGivesThePerpendicularAndItsFoot) {
    struct Case {
        Vector3 point, end1, end2;
        float distance;
        Vector3 foot;
    };
    // In the third case the ends are 2 apart, so a direction that was not brought to length 1
    // would misplace the foot. It must be (4, 1, 1), which is 6 away from the point along z.
    const Case cases[] = {
        {{0, 3, 5}, {0, 0, 0}, {0, 0, 1}, 3, {0, 0, 5}},
        {{0, 2, -4}, {0, 0, 0}, {0, 0, 1}, 2, {0, 0, -4}}, // behind the first end: the line is infinite
        {{4, 1, 7}, {1, 1, 1}, {3, 1, 1}, 6, {4, 1, 1}},
    };
    for (const Case& c : cases) {
        // Starts at a value no distance can have, so an output left unset fails the check.
        float distance = -1;
        Vector3 foot;
        Utils::pointDistanceToLine(distance, foot, c.point, c.end1, c.end2);
        EXPECT_NEAR(distance, c.distance, 0.01f);
        EXPECT_NEAR(Vector3::distance(foot, c.foot), 0.0f, 0.01f) << foot.toString();
    }
}

class UtilsEngineTest : public ::testing::Test {
protected:
    Engine engine;

    // Gravity is off, so that the speed of a body left alone does not change and a test can put a
    // change down to the helper it calls. The reference is to a component of a scene object and is
    // good only while that object lives.
    static Rigidbody& floatingBody(const Vector3& position, float mass = 2.0f) {
        GameObject& o = GameObject::create("body");
        o.transform().setPosition(position);
        o.addComponent<BoxCollider>();
        Rigidbody& rb = o.addComponent<Rigidbody>();
        rb.setMass(mass);
        rb.setUseGravity(false);
        return rb;
    }
};

TEST_F(UtilsEngineTest, TurnsAndRotations) {
    Transform& looker = GameObject::create("looker").transform();
    looker.setPosition({0, 2, 0});
    // The target is 8 higher than the looker; the difference has to be dropped, so that the looker
    // faces along +x without tilting.
    Utils::lookAtHorizontal(looker, {5, 10, 0});
    EXPECT_EQ(looker.forward(), Vector3::right());
    EXPECT_FLOAT_EQ(looker.position().y, 2.0f);

    looker.setRotation(Quaternion::identity());
    Transform& target = GameObject::create("target").transform();
    target.setRotation(Quaternion::euler(0, 90, 0));
    // Sets the frame time of 0.1 that rotateTowards uses below.
    engine.runFrame(0.1f);
    Utils::rotateTowards(looker, target, 5.0f); // frame time 0.1 x 5: half way
    EXPECT_NEAR(Quaternion::angle(looker.rotation(), Quaternion::euler(0, 90, 0)), 45.0f, 0.5f);

    Random::global().seed(11);
    for (int i = 0; i < 200; ++i) {
        GameObject& shot = GameObject::create("shot");
        shot.transform().setRotation(Quaternion::euler(0, 30, 0));
        const Vector3 aimed = shot.transform().forward();
        Utils::deviateBullet(shot, 8.0f);
        // The limit holds for the total angle from the aimed direction, with 0.01 degrees left for
        // rounding.
        ASSERT_LE(Vector3::angle(aimed, shot.transform().forward()), 8.01f);
    }
}

TEST_F(UtilsEngineTest, JointHelpersSetBothDrivesAndTheConjugateTarget) {
    // Both helpers have to accept a null joint.
    Utils::setJointStrength(nullptr, JointDrive{});
    Transform& reference = GameObject::create("reference").transform();
    Utils::copyRotation(nullptr, reference);

    ConfigurableJoint& joint = floatingBody({0, 0, 0}).gameObject().addComponent<ConfigurableJoint>();
    Utils::setJointStrength(&joint, JointDrive{100, 5, 50});
    for (const JointDrive& d : {joint.angularXDrive(), joint.angularYZDrive()}) {
        EXPECT_EQ(d.positionSpring, 100);
        EXPECT_EQ(d.positionDamper, 5);
        EXPECT_EQ(d.maximumForce, 50);
    }
    reference.setLocalRotation(Quaternion::euler(20, 0, 0));
    Utils::copyRotation(&joint, reference);
    const Quaternion r = reference.localRotation(), t = joint.targetRotation();
    EXPECT_FLOAT_EQ(t.x, r.x);
    // For 20 degrees about x, r is about (0.174, 0, 0, 0.985) and the target about (0.174, 0, 0,
    // -0.985). That is the conjugate with all four signs flipped, which stands for the same
    // rotation.
    EXPECT_FLOAT_EQ(t.w, -r.w);
}

// The tree is root (mass 2), plain without a body, limb (3) and the inactive hidden (0.5).
// Inactive objects count: 2 + 3 + 0.5 = 5.5 and three bodies, or two when the count starts at
// plain. The walk up begins with the object itself, so hidden finds its own body while plain finds
// root's.
TEST_F(UtilsEngineTest, BodyTreeSumsAndTheWalkUp) {
    GameObject& root = floatingBody({0, 0, 0}, 2.0f).gameObject();
    GameObject& plain = GameObject::create("plain", root);
    GameObject& limb = floatingBody({0, 1, 0}, 3.0f).gameObject();
    limb.transform().setParent(&plain.transform());
    GameObject& hidden = floatingBody({0, 2, 0}, 0.5f).gameObject();
    hidden.transform().setParent(&limb.transform());
    hidden.setActive(false);

    EXPECT_FLOAT_EQ(Utils::calculateTotalMass(root.transform()), 5.5f);
    EXPECT_EQ(Utils::getRigidBodyCount(root.transform()), 3);
    EXPECT_EQ(Utils::getRigidBodyCount(plain.transform()), 2);
    EXPECT_EQ(Utils::getRigidBody(plain.transform()), root.getComponent<Rigidbody>());
    EXPECT_EQ(Utils::getRigidBody(hidden.transform()), hidden.getComponent<Rigidbody>());
    EXPECT_EQ(Utils::getRigidBody(GameObject::create("alone").transform()), nullptr);

    Utils::disableAllColliders(root.transform());
    // plain is left out because it has no collider; hidden is in the list, so inactive objects
    // have to be reached too.
    for (const GameObject* o : {&root, &limb, &hidden})
        EXPECT_FALSE(o->getComponent<Collider>()->enabled()) << o->name();
}

// The sideways push works against the current drift and goes right when there is none; the forward
// push turns round once the speed is above the cap. Within the slow distance the cap shrinks with
// the distance left: 10 of 20 makes it 2.5, so a speed of 3 is pushed back and a speed of 2
// forward.
TEST_F(UtilsEngineTest, PushRigidBodyAtSpeedDampsSidewaysAndHoldsTheSpeedCap) {
    struct Case {
        Vector3 velocity;
        float slowDistance;
        float sideSign, forwardSign; // expected change of velocity along x and z
    };
    // The destination is 10 ahead along +z, so refDir's right is +x. Cap 5, or 2.5 within 20.
    const Case cases[] = {
        {{0, 0, 0}, 0, 1, 1},   // at rest: pushed right and forward
        {{1, 0, 6}, 0, -1, -1}, // drifting right, too fast: pushed back on both
        {{-1, 0, 5}, 0, 1, 1},  // at the cap exactly: still pushed forward
        {{0, 0, 3}, 20, 1, -1}, // within the slow distance the cap is 10 / 20 x 5
        {{0, 0, 2}, 20, 1, 1},
    };
    std::vector<Rigidbody*> bodies;
    std::vector<Transform*> refDirs;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Vector3 at{20.0f * static_cast<float>(i), 0, 0}; // far apart: no contacts
        bodies.push_back(&floatingBody(at));
        refDirs.push_back(&GameObject::create("refDir").transform());
        bodies[i]->setVelocity(cases[i].velocity);
        Utils::pushRigidBodyAtSpeed(*bodies[i], *refDirs[i], at + Vector3(0, 0, 10), 5.0f,
                                    cases[i].slowDistance, 4.0f, 6.0f);
    }
    engine.runFrame(0.02f); // one step: each force of 4 or 6 on mass 2 changes the speed by 0.04 or 0.06
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(refDirs[i]->forward(), Vector3::forward());
        const Vector3 change = bodies[i]->velocity() - c.velocity;
        // The tolerance of 0.001 is far below the gap of 0.02 between the two expected changes, so
        // swapped forces would fail.
        EXPECT_NEAR(change.x, c.sideSign * 0.04f, 1e-3f) << c.velocity.toString();
        EXPECT_NEAR(change.z, c.forwardSign * 0.06f, 1e-3f) << c.velocity.toString();
    }
}

TEST_F(UtilsEngineTest, KeyNamesTestTheirEngineKeys) {
    InputDriver& input = InputDriver::get();
    EXPECT_FALSE(Utils::isKey(""));
    EXPECT_FALSE(Utils::isKeyDown(""));

    input.pressKey(KeyCode::RightShift);
    engine.runFrame(0.02f);
    EXPECT_TRUE(Utils::isKey(Utils::SHIFT));
    EXPECT_TRUE(Utils::isKeyDown(Utils::SHIFT));
    EXPECT_FALSE(Utils::isKey(Utils::CTRL));
    // A second frame with the key still held: isKeyDown is true in the frame of the press, isKey
    // for as long as the key is held.
    engine.runFrame(0.02f);
    EXPECT_TRUE(Utils::isKey(Utils::SHIFT));
    EXPECT_FALSE(Utils::isKeyDown(Utils::SHIFT));
    // The other shift key takes over within one frame; SHIFT stands for either of them.
    input.releaseKey(KeyCode::RightShift);
    input.pressKey(KeyCode::LeftShift);
    input.pressMouseButton(0);
    input.pressKey(KeyCode::Space);
    input.pressKey(KeyCode::W);
    engine.runFrame(0.02f);
    EXPECT_TRUE(Utils::isKey(Utils::SHIFT));
    EXPECT_TRUE(Utils::isKey(Utils::LEFT_MOUSE_CLICK));
    EXPECT_FALSE(Utils::isKey(Utils::RIGHT_MOUSE_CLICK));
    EXPECT_TRUE(Utils::isKeyDown(Utils::SPACEBAR));
    EXPECT_TRUE(Utils::isKey("space")); // the engine's own name
    EXPECT_TRUE(Utils::isKey("w"));
    EXPECT_FALSE(Utils::isKey("a"));

    input.pressKey(KeyCode::RightAlt);
    input.pressKey(KeyCode::Return);
    input.pressKey(KeyCode::LeftArrow);
    engine.runFrame(0.02f);
    EXPECT_TRUE(Utils::isKeyDown(Utils::ALT));
    EXPECT_TRUE(Utils::isKey(Utils::ENTER));
    EXPECT_TRUE(Utils::isKey(Utils::ARROW_LEFT));
    EXPECT_FALSE(Utils::isKey(Utils::ARROW_RIGHT));
    EXPECT_FALSE(Utils::isKey(Utils::TAB));
}

TEST_F(UtilsEngineTest, UnknownKeyNamesReadAsNotHeldAndAreLoggedOnce) {
    // Held so that the lower-case name further down reads false because of its spelling and not
    // for want of a pressed key.
    InputDriver::get().pressKey(KeyCode::LeftShift);
    engine.runFrame(0.02f);
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Utils::isKey("Joystick9"));
        EXPECT_FALSE(Utils::isKeyDown("Joystick9"));
        EXPECT_FALSE(Utils::isKey("shift")); // the names are case-sensitive
    }
    // Nine calls with two unknown names leave two warnings, so isKey and isKeyDown do not each
    // report the same name.
    EXPECT_EQ(log.count(LogLevel::Warning), 2);
    EXPECT_TRUE(log.contains("Joystick9"));
}

TEST_F(UtilsEngineTest, DeactivatedButtonTakesNoHitsAndShowsItsState) {
    GameObject& button = GameObject::create("button");
    UiImage& image = button.addComponent<UiImage>();
    Animator& animator = button.addComponent<Animator>();
    auto controller = std::make_shared<AnimatorController>();
    AnimatorLayer layer;
    for (const char* name : {"Normal", "Deactivated"}) {
        AnimatorState state;
        state.name = name;
        layer.states.push_back(state);
    }
    controller->layers.push_back(layer);
    animator.controller = controller;
    // Switched off and on after the controller is assigned; the test goes on only if the animator
    // then stands in Normal, the first state, so that the later change to Deactivated means
    // something.
    animator.setEnabled(false);
    animator.setEnabled(true);
    ASSERT_EQ(animator.currentStateName(), "Normal");

    Utils::deactivateButton(button.transform());
    // Both effects have to show at once, as no frame is run in between.
    EXPECT_FALSE(image.raycastTarget());
    EXPECT_EQ(animator.currentStateName(), "Deactivated");
    Utils::deactivateButton(GameObject::create("bare").transform()); // nothing to switch off
}

class UtilsTextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kx-utils-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in the buffer it is given, so it needs a
        // writable string, and dir can be taken from it only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        // The form with an error code reports file system errors there instead of throwing, so a
        // failed clean-up does not fail the test.
        fs::remove_all(dir, ec);
    }
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = dir + "/" + name;
        // The unnamed stream is closed at the end of the statement, so the file has been written
        // out before its path is returned.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    std::string dir;
};

TEST_F(UtilsTextureTest, LoadsAJpegAtItsOwnSizeAndNothingElse) {
    // Unequal sides would reveal a swap of width and height.
    Image picture(24, 10);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.pixel(x, y)[0] = 200;
    const TextureRef texture = Utils::loadTexture(write("robot-IMEG.jpg", Jpeg::encode(picture, 90)));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 24);
    EXPECT_EQ(texture->height(), 10);
    // JPEG is lossy, so the value written as 200 may come back a little off.
    EXPECT_NEAR(texture->image.pixel(5, 5)[0], 200, 8);

    {
        LogCapture log;
        EXPECT_EQ(Utils::loadTexture(dir + "/missing-IMEG.jpg"), nullptr);
        EXPECT_EQ(log.lines().size(), 0u); // a robot without a preview is normal
    }
    // The contents decide and not the name: a damaged picture and plain text both give null.
    EXPECT_EQ(Utils::loadTexture(write("broken-IMEG.jpg", {0xff, 0xd8, 0xff, 0xe0, 1, 2, 3})), nullptr);
    EXPECT_EQ(Utils::loadTexture(write("text-IMEG.jpg", {'h', 'e', 'l', 'l', 'o'})), nullptr);
}

} // namespace
} // namespace kx
