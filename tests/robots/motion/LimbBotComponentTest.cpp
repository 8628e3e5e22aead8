/*
 * Checks the health of a limb: how it is worked out, and what its loss does to the joint and the
 * motion part linked to it. Each scene joins a piece to an anchor body, links the health component
 * to the joint and the part, and then calls init. Tests deal a single hit, step a frame and look
 * at what is left.
 */
#include "robots/motion/LimbBotComponent.h"

#include "platform/physics/FixedJoint.h"
#include "robots/motion/CustomKranixWheelComponent.h"
#include "tests/robots/motion/MotionTestScene.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

constexpr float INITIAL_HEALTH = 40.0f;
// Not 1, so base and scaled health differ: 40 * 1.5 = 60.
constexpr float MULTIPLIER = 1.5f;

// A limb's damage part holding its piece on a body by a joint, for the motion part next to it.
struct LimbScene : MotionScene {
    LimbScene() {
        joint.setConnectedBody(&anchor);
        health.connectingJoint = Handle<Joint>(joint);
        health.motionComponent = Handle<CustomKranixMotionComponent>(part);
        health.initialHealth = INITIAL_HEALTH;
        health.init(MULTIPLIER);
        frame();
    }

    // Declared in order of need: the joint, part and health all go onto the piece made before
    // them.
    Rigidbody& anchor = freeBody("robot", 1.0f, Vector3::one());
    Rigidbody& piece = freeBody("piece", 1.0f, Vector3::one());
    FixedJoint& joint = piece.gameObject().addComponent<FixedJoint>();
    CustomKranixWheelComponent& part = piece.gameObject().addComponent<CustomKranixWheelComponent>();
    LimbBotComponent& health = piece.gameObject().addComponent<LimbBotComponent>();
};

TEST(LimbBotComponentTest, HealthIsTheInitialHealthTimesTheMultiplier) {
    LimbScene scene;
    LimbBotComponent& health = scene.health;
    // The base value stays free of the multiplier, 40 against a current health of 60.
    EXPECT_EQ(health.initHealth(), INITIAL_HEALTH);
    EXPECT_EQ(health.getHealth(), INITIAL_HEALTH * MULTIPLIER);
}

struct HitCase {
    const char* name;
    float damage;
    bool dies;
};

TEST(LimbBotComponentTest, DeathDropsTheConnectingJointAndKillsTheMotionPart) {
    // The cases sit on either side of the limit: 59 damage leaves 1 health, while 60 leaves none
    // and kills.
    const HitCase cases[] = {
        {.name = "short of its health", .damage = INITIAL_HEALTH * MULTIPLIER - 1.0f, .dies = false},
        {.name = "all of its health", .damage = INITIAL_HEALTH * MULTIPLIER, .dies = true},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case, so that damage or death does not carry over.
        LimbScene fixture;
        fixture.health.doDamage(c.damage, nullptr);
        fixture.frame();
        EXPECT_EQ(fixture.health.alive, !c.dies);
        EXPECT_EQ(fixture.part.IsAlive(), !c.dies);
        // The handle reads null once its joint is destroyed, so the two sides must agree in both
        // cases.
        EXPECT_EQ(fixture.health.connectingJoint.get() == nullptr, c.dies);
    }
}

TEST(LimbBotComponentTest, DiesCleanlyWithoutAJointOrAMotionPart) {
    LimbScene scene;
    LimbBotComponent& health = scene.health;
    health.connectingJoint = nullptr;
    health.motionComponent = nullptr;
    health.doDamage(INITIAL_HEALTH * MULTIPLIER, nullptr);
    scene.frame();
    EXPECT_FALSE(health.alive);
    // With its link cut, the part is out of the death's reach even though it sits on the same
    // object.
    EXPECT_TRUE(scene.part.IsAlive());
}

} // namespace
} // namespace kx::test
