/*
 * Checks how a melee weapon joins its robot: init appends the weapon's bodies and joints to the
 * robot's lists and passes the values on to the kind, activation frees the bodies, and attacks
 * need no ammunition. The fixture hangs two arms and a joint under a TestMeleeWeapon, which
 * records the values of each init in inits for the tests to compare.
 */
#include "tests/robots/weapons/TestWeapons.h"
#include "tests/support/UnitTestKit.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace kx::test {
namespace {

constexpr float STEP = 0.02f;

// A melee weapon on a robot, with two kinematic arm bodies joined by one joint.
class MeleeWeaponTest : public ::testing::Test {
protected:
    void SetUp() override {
        Bot::clearRepo();
        robot = &makeUnit("robot", 0);
        GameObject& root = GameObject::create("Melee", robot->gameObject());
        weapon = &root.addComponent<TestMeleeWeapon>();
        for (const char* name : {"Arm1", "Arm2"}) {
            Rigidbody& body = GameObject::create(name, root).addComponent<Rigidbody>();
            // The arms start kinematic so that activation has something to change.
            body.setKinematic(true);
            weapon->rgBodies.emplace_back(body);
        }
        // The last body in the list is Arm2, so the joint sits on that arm.
        weapon->joints.emplace_back(weapon->rgBodies.back()->gameObject().addComponent<FixedJoint>());
        engine.runFrame(STEP);
    }

    Engine engine;
    TestBot* robot = nullptr;
    TestMeleeWeapon* weapon = nullptr;
};

TEST_F(MeleeWeaponTest, InitHandsTheBodiesAndJointsToTheRobotAndTheValuesToTheKind) {
    // The robot may have bodies and joints of its own already, so the sizes are taken first and
    // only what init appends is checked.
    const size_t bodies = robot->rgBodies.size();
    const size_t joints = robot->joints.size();
    weapon->init(4.0f, 0.5f, 1.5f, 2, 7, 3, 12, true, nullptr, robot);

    ASSERT_EQ(robot->rgBodies.size(), bodies + 2);
    // The bodies must arrive in the weapon's own order, Arm1 before Arm2, behind whatever the
    // robot had.
    EXPECT_EQ(robot->rgBodies[bodies].get(), weapon->rgBodies[0].get());
    EXPECT_EQ(robot->rgBodies[bodies + 1].get(), weapon->rgBodies[1].get());
    ASSERT_EQ(robot->joints.size(), joints + 1);
    EXPECT_EQ(robot->joints.back().get(), weapon->joints.front().get());
    // Self-aim is not passed on.
    const InitValues expected{.damage = 4.0f,
                              .reloadTimeMin = 0.5f,
                              .reloadTimeMax = 1.5f,
                              .weaponSlot = 2,
                              .ammoCount = 7,
                              .mass = 3,
                              .shootingRange = 12,
                              .selfAim = std::nullopt,
                              .bot = robot};
    ASSERT_EQ(weapon->inits.size(), 1u);
    EXPECT_EQ(weapon->inits.front(), expected);
    // The weapon itself still keeps the self-aim it was given, although the values recorded by the
    // kind have none.
    EXPECT_TRUE(weapon->getSelfAim());
}

TEST_F(MeleeWeaponTest, InitWithoutARobotStillRunsTheKind) {
    // With a null robot there are no lists to join, but the kind's init must run all the same and
    // see the null.
    weapon->init(4.0f, 0.5f, 1.5f, 2, 7, 3, 12, false, nullptr, nullptr);
    ASSERT_EQ(weapon->inits.size(), 1u);
    EXPECT_EQ(weapon->inits.front().bot, nullptr);
}

TEST_F(MeleeWeaponTest, ActivatingTheBodiesSetsThemMoving) {
    weapon->rgBodies.emplace_back(); // a body gone from the template is skipped
    weapon->activateRgBodies();
    // The empty handle stays in the list after activation, so it has to be passed over here as
    // well.
    for (const Handle<Rigidbody>& body : weapon->rgBodies) {
        if (body) {
            EXPECT_FALSE(body->isKinematic());
        }
    }
}

TEST_F(MeleeWeaponTest, UsesNoAmmunition) {
    // Starts with 0 rounds. The attack goes through and the count still drops by one, to -1, so a
    // negative count is normal for such a weapon.
    weapon->init(4.0f, 0.0f, 0.0f, 0, 0, 3, 12, false, nullptr, robot);
    EXPECT_FALSE(weapon->usesAmmo());
    EXPECT_TRUE(weapon->attack({1.0f, 0.0f, 0.0f}, true));
    EXPECT_EQ(weapon->getAmmoCount(), -1);
}

} // namespace
} // namespace kx::test
