/*
 * Checks the ray, distance and hierarchy queries of Utils and Bot against small scenes whose
 * distances can be worked out by hand. Tests place units and walls, step the engine where units
 * have to be up and running, and then ask their questions. Several walls are added or altered
 * after the last frame, so the queries are also expected to see collider changes at once, without
 * another step. Fixture and engine are new for each test, while the registry of units is shared
 * and has to be cleared.
 */
#include "tests/support/UnitTestKit.h"

#include "foundation/core/Utils.h"
#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "sandbox/IObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace kx::test {
namespace {

constexpr float STEP = 0.02f;

class Rock : public IObject {
public:
    void startExtra() override {}
};

class UnitRaysTest : public ::testing::Test {
protected:
    void SetUp() override { Bot::clearRepo(); }

    // A unit standing at position, with its highest aim point half a unit above its centre.
    TestBot& target(const std::string& name, int team, const Vector3& position) {
        TestBot& unit = makeUnit(name, team, position);
        TargetPoints& points = unit.gameObject().addComponent<TargetPoints>();
        GameObject& top = GameObject::create("top", unit.gameObject());
        top.transform().setLocalPosition({0.0f, 0.4f, 0.0f});
        points.highestPoint = Handle<Transform>(top.transform());
        unit.targetPoints = Handle<TargetPoints>(points);
        return unit;
    }

    // Only 0.2 thick along z, so the face towards the origin lies 0.1 before the given position: a
    // wall at z = 20 is hit at 19.9.
    GameObject& wall(const Vector3& position, int layer = Layers::DEFAULT) {
        GameObject& object = GameObject::create("wall");
        object.setLayer(layer);
        object.transform().setPosition(position);
        object.addComponent<BoxCollider>().setSize({4.0f, 4.0f, 0.2f});
        return object;
    }

    Engine engine;
};

TEST_F(UnitRaysTest, LineOfSightIsDecidedByTheFirstCollider) {
    makeSandbox();
    TestBot& enemy = target("enemy", 1, {0.0f, 0.0f, 10.0f});
    engine.runFrame(STEP);
    EXPECT_TRUE(Utils::canSeeEnemy({0.0f, 0.0f, 0.0f}, enemy));

    // The wall reaches 2 to either side, up and down, so it cuts the way to the enemy whether that
    // runs to its centre or to the aim point 0.4 higher. The same wall is changed in place, so its
    // trigger flag and layer are the only differences between the checks.
    GameObject& screen = wall({0.0f, 0.0f, 5.0f});
    screen.getComponent<BoxCollider>()->setTrigger(true);
    EXPECT_TRUE(Utils::canSeeEnemy({0.0f, 0.0f, 0.0f}, enemy)); // triggers are looked through
    screen.getComponent<BoxCollider>()->setTrigger(false);
    EXPECT_FALSE(Utils::canSeeEnemy({0.0f, 0.0f, 0.0f}, enemy));

    // Force fields stop shots, not sight.
    screen.setLayer(Layers::FORCE_FIELD);
    EXPECT_TRUE(Utils::canSeeEnemy({0.0f, 0.0f, 0.0f}, enemy));
}

TEST_F(UnitRaysTest, FriendlyFireAndSelfHitTests) {
    makeSandbox();
    TestBot& mate = target("mate", 2, {0.0f, 0.0f, 10.0f});
    TestBot& me = target("me", 2, {0.0f, 0.0f, 0.0f});
    // The gun is a child object without a unit script of its own, so a hit on it has to be traced
    // up to the unit.
    GameObject& gun = GameObject::create("gun", me.gameObject());
    gun.transform().setLocalPosition({0.0f, 0.0f, 2.0f});
    gun.addComponent<BoxCollider>();
    engine.runFrame(STEP);

    const Vector3 muzzle(0.0f, 0.0f, 0.6f); // outside my body, behind my gun
    EXPECT_FALSE(Utils::isFriendlyFire({0.0f, 0.0f, 4.0f}, {1.0f, 0.0f, 0.0f}, 2)); // nothing there
    // From z = 4 the gun at z = 2 is already behind, so the first thing met along +z is the mate
    // at z = 10. The next check sends the same ray for team 1, to which a unit of team 2 is no
    // friend.
    EXPECT_TRUE(Utils::isFriendlyFire({0.0f, 0.0f, 4.0f}, {0.0f, 0.0f, 1.0f}, 2));
    EXPECT_FALSE(Utils::isFriendlyFire({0.0f, 0.0f, 4.0f}, {0.0f, 0.0f, 1.0f}, 1));
    EXPECT_TRUE(Utils::isShootingMyself(muzzle, mate.getPos(), me.transform()));
    EXPECT_FALSE(Utils::isShootingMyself({0.0f, 0.0f, 4.0f}, mate.getPos(), me.transform()));
    EXPECT_FALSE(Utils::isShootingMyself(muzzle, {50.0f, 0.0f, 0.6f}, me.transform()));

    EXPECT_EQ(Utils::getBotScript(gun.transform()), &me);
    EXPECT_EQ(Utils::getBotScript(wall({9.0f, 0.0f, 0.0f}).transform()), nullptr);
}

TEST_F(UnitRaysTest, ObjectScriptIsFoundWalkingUp) {
    GameObject& rock = GameObject::create("rock");
    Rock& script = rock.addComponent<Rock>();
    // Two levels below the script, so the search must pass mid, which has none, before it reaches
    // rock.
    GameObject& piece = GameObject::create("piece", GameObject::create("mid", rock));
    EXPECT_EQ(Utils::getObjectScript(piece.transform()), &script);
    EXPECT_EQ(Utils::getObjectScript(GameObject::create("loose").transform()), nullptr);
}

TEST_F(UnitRaysTest, EnemiesWithinDistanceAreStrictAndIncludeTheDead) {
    TestBot& near = makeUnit("near", 1, {3.0f, 0.0f, 0.0f});
    // Exactly on the limit: 5 x 5 = 25 is not less than 25, so this one is left out, while near
    // gives 9 and dead 16.
    makeUnit("edge", 1, {0.0f, 0.0f, 5.0f});
    TestBot& dead = makeUnit("dead", 2, {0.0f, 4.0f, 0.0f});
    makeUnit("mate", 0, {1.0f, 0.0f, 0.0f});
    engine.runFrame(STEP);
    dead.doDamage(1000.0f, nullptr);
    EXPECT_EQ(Utils::getEnemiesWithinDistanceSquared(25.0f, 0.0f, {}), (std::vector<Bot*>{&near, &dead}));
}

TEST_F(UnitRaysTest, GroundIsMeasuredStraightDown) {
    makeSandbox();
    TestBot& unit = makeUnit("unit", 0, {0.0f, 5.0f, 0.0f});
    GameObject& ground = wall({0.0f, 0.0f, 0.0f}, Layers::GROUND);
    // One unit high and centred on y = 0, the slab has its top at 0.5, so a unit at height 5 is
    // 4.5 above it.
    ground.getComponent<BoxCollider>()->setSize({20.0f, 1.0f, 20.0f});
    unit.activateForBattleImmediate();
    engine.run(0.1f, STEP);
    EXPECT_NEAR(unit.distanceToGround, 4.5f, 1e-3f);
    EXPECT_NEAR(unit.distanceToSomethingCanStandOn, 4.5f, 1e-3f);
    EXPECT_NEAR(unit.getPointCanStandOn().y, 0.5f, 1e-3f);

    Object::destroy(ground);
    engine.run(0.1f, STEP);
    // With nothing below, both distances are exactly 1000. The point has to be read together with
    // them, as on its own it does not tell that the ground is gone.
    EXPECT_EQ(unit.distanceToGround, 1000.0f);
    EXPECT_EQ(unit.distanceToSomethingCanStandOn, 1000.0f);
    EXPECT_NEAR(unit.getPointCanStandOn().y, 0.5f, 1e-3f); // kept from the last hit
}

TEST_F(UnitRaysTest, AimerLooksPastTheUnitsOwnColliders) {
    makeSandbox();
    GameObject& eye = GameObject::create("camera");
    eye.setTag("MainCamera");
    eye.addComponent<Camera>();
    TestBot& me = makeUnit("me", 0, {0.0f, 0.0f, 3.0f});
    // The unit stands at z = 3, so the parts lie at 4, 5 and 6. Skipping just the nearest hit
    // would still stop at the next part.
    for (float z : {1.0f, 2.0f, 3.0f}) { // a row of its own parts in front of the camera
        GameObject& part = GameObject::create("part", me.gameObject());
        part.transform().setLocalPosition({0.0f, 0.0f, z});
        part.addComponent<BoxCollider>();
    }
    // The aimer's position is in screen pixels. The middle of the screen gives a ray straight
    // along the camera's +z, hence the x of 0 below.
    GameObject& aimer = GameObject::create("aimer");
    aimer.transform().setPosition(
        {static_cast<float>(Screen::width()) * 0.5f, static_cast<float>(Screen::height()) * 0.5f, 0.0f});
    engine.runFrame(STEP);

    const Vector3 far = me.getAimerTarget(aimer.transform());
    EXPECT_NEAR(far.z, 1000.0f, 1.0f);
    EXPECT_NEAR(far.x, 0.0f, 1e-3f);

    wall({0.0f, 0.0f, 20.0f});
    EXPECT_NEAR(me.getAimerTarget(aimer.transform()).z, 19.9f, 1e-3f);
}

} // namespace
} // namespace kx::test
