/*
 * Checks the torques that hold a unit upright and steer it, by running them on a real rigid body
 * for one or more physics steps. Each test wakes a tilted unit, hangs the balancing call on its
 * onStep hook and then reads the spin or the final attitude. The hook is set only after the unit
 * is awake, so the measured motion starts from rest.
 */
#include "tests/support/UnitTestKit.h"

#include "platform/core/Engine.h"
#include "platform/core/Time.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kx::test {
namespace {

constexpr float STEP = 0.02f; // one physics step per frame
constexpr float FORCE = 10.0f;

class BalancingTest : public ::testing::Test {
protected:
    void SetUp() override { Bot::clearRepo(); }

    // A woken unit tilted by euler degrees, its main body meeting the template rule I >= 2 F dt.
    TestBot& tiltedUnit(const Vector3& euler) {
        TestBot& unit = makeUnit("unit", 0);
        unit.transform().setRotation(Quaternion::euler(euler));
        unit.mainRgBody->setInertiaTensor({1.0f, 1.0f, 1.0f});
        unit.mainRgBody->setAngularDrag(0.0f);
        // With these numbers the rule reads 1 >= 2 * 10 * 0.02 = 0.4. One step of full torque
        // changes the spin by 10 * 0.02 / 1 = 0.2 rad/s.
        EXPECT_GE(1.0f, 2.0f * FORCE * STEP);
        unit.activateForBattleImmediate();
        engine.run(0.1f, STEP);
        return unit;
    }

    // Turns the world spin into the body's own axes, so that x is pitch and z is roll however the
    // unit is tilted.
    Vector3 localSpin(const TestBot& unit) const {
        return unit.mainRgBody->transform().inverseTransformDirection(unit.mainRgBody->angularVelocity());
    }

    Engine engine;
};

TEST_F(BalancingTest, UprightTorquesTurnTheTiltBack) {
    struct Case {
        Vector3 tilt;
        Vector3 spinSign; // expected sign of the local spin after one step
    };
    const Case cases[] = {
        {{-20.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}}, // nose up: pitch it down
        {{20.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}}, // nose down
        {{0.0f, 0.0f, 20.0f}, {0.0f, 0.0f, -1.0f}}, // right side up: roll it back
        {{0.0f, 0.0f, -20.0f}, {0.0f, 0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "tilt " << c.tilt.x << " " << c.tilt.z);
        Bot::clearRepo();
        TestBot& unit = tiltedUnit(c.tilt);
        unit.onStep = [](TestBot& u) { u.balancingUpright(FORCE, FORCE, 2.0f, 2.0f); };
        engine.runFrame(STEP);
        const Vector3 spin = localSpin(unit);
        // One component of spinSign is zero, so the sum keeps only the tilted axis and is positive
        // when the spin has the expected sign. The next check wants the other axis left alone.
        EXPECT_GT(spin.x * c.spinSign.x + spin.z * c.spinSign.z, 0.0f);
        EXPECT_NEAR(c.spinSign.x == 0.0f ? spin.x : spin.z, 0.0f, 1e-4f);
        Object::destroy(unit.gameObject());
        // Lets the destruction take effect before the next unit is made at the same place.
        engine.runFrame(STEP);
    }
}

TEST_F(BalancingTest, TiltedBodySettlesUpright) {
    TestBot& unit = tiltedUnit({-25.0f, 0.0f, 15.0f});
    unit.onStep = [](TestBot& u) { u.balancingUpright(FORCE, FORCE, 2.0f, 2.0f); };
    engine.run(6.0f, STEP);
    const Transform& t = unit.mainRgBody->transform();
    // Level forward and right axes together mean that neither pitch nor roll is left.
    EXPECT_NEAR(t.forward().y, 0.0f, 0.01f);
    EXPECT_NEAR(t.right().y, 0.0f, 0.01f);
    EXPECT_LT(unit.mainRgBody->angularVelocity().magnitude(), 0.05f);
}

TEST_F(BalancingTest, NoTorqueWhileHeightForbidsBalancing) {
    TestBot& unit = tiltedUnit({-20.0f, 0.0f, 20.0f});
    unit.heightAllowsBalancing = false;
    unit.onStep = [](TestBot& u) {
        u.balancingUpright(FORCE, FORCE, 2.0f, 2.0f);
        u.directionUpright(FORCE, 2.0f);
    };
    engine.run(0.2f, STEP);
    // Exact equality is meant: the unit starts at rest and no torque may be applied at all.
    EXPECT_EQ(unit.mainRgBody->angularVelocity(), Vector3::zero());
}

TEST_F(BalancingTest, SteeringTurnsTowardTheMotionTarget) {
    struct Case {
        Vector3 target;
        // A positive spin about y turns the unit to its right.
        float spinSign;
    };
    const Case cases[] = {
        {{5.0f, 0.0f, 5.0f}, 1.0f},    // ahead on the right
        {{-5.0f, 0.0f, 5.0f}, -1.0f},  // ahead on the left
        {{-1.0f, 0.0f, -5.0f}, -1.0f}, // behind on the left
    };
    for (const Case& c : cases) {
        Bot::clearRepo();
        TestBot& unit = tiltedUnit({});
        GameObject& target = GameObject::create("target");
        target.transform().setPosition(c.target);
        unit.motionTarget = Handle<Transform>(target.transform());
        unit.onStep = [](TestBot& u) { u.directionUpright(FORCE, 2.0f); };
        engine.runFrame(STEP);
        EXPECT_GT(unit.mainRgBody->angularVelocity().y * c.spinSign, 0.0f) << c.target.x << " " << c.target.z;
        Object::destroy(unit.gameObject());
        Object::destroy(target);
        engine.runFrame(STEP);
    }
}

} // namespace
} // namespace kx::test
