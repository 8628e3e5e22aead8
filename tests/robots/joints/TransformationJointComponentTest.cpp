/*
 * Checks how joint parts are set up and how they meet the physics and the robot, apart from their
 * frame-by-frame motion. A set-up stores the given values, works out the target from the value
 * text and, for a physical joint, gives mass to its bodies, stiffens its joints and lists both
 * with the robot. Handles to bodies and joints must be in place before initJoint, since the set-up
 * works on them. Bodies start kinematic and are let go by activateRgBody. Refused masses and
 * values are checked by what stays unchanged: target, bodies and the robot's lists.
 */
#include "tests/robots/joints/JointTestKit.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "robots/joints/TransformationJointRotator.h"
#include "robots/joints/TransformationJointScaler.h"
#include "robots/joints/TransformationJointSlider.h"
#include "units/core/BotDamageTaker.h"

#include <algorithm>
#include <cmath>

namespace kx::test {
namespace {

using JointBase = JointFixture;

// Counts entries by address, so a part listed twice gives 2 and one that was never listed gives 0.
// The untyped pointer lets one helper serve both bodies and joints.
template <typename T>
long countIn(const std::vector<Handle<T>>& list, const void* item) {
    return std::count_if(list.begin(), list.end(), [item](const Handle<T>& h) { return h.get() == item; });
}

TEST_F(JointBase, InitStoresTheValuesAndHandsTheRobotToEveryDamageTaker) {
    auto& joint = addJoint<TransformationJointRotator>();
    for (const char* name : {"Hit1", "Hit2"})
        joint.damageTakers.emplace_back(
            GameObject::create(name, joint.gameObject()).addComponent<BotDamageTaker>());
    // Values differ from one another and from the defaults, so two arguments swapped on the way
    // into init would show.
    initJoint(joint,
              {.slot = 3,
               .mass = "12.5",
               .value = "0+45",
               .detransformAnimTime = 0.5f,
               .transformAnimTime = 2.0f,
               .detransformTime = 0.25f,
               .transformTime = 0.125f},
              robot);
    EXPECT_EQ(joint.getTransformSlot(), 3);
    EXPECT_EQ(joint.getMass(), "12.5");
    EXPECT_EQ(joint.getTransformationValue(), "0+45");
    EXPECT_EQ(std::vector<float>({joint.getDetransformAnimTime(), joint.getTransformAnimTime(),
                                  joint.getDetransformTime(), joint.getTransformTime()}),
              std::vector<float>({0.5f, 2.0f, 0.25f, 0.125f}));
    EXPECT_EQ(joint.getBot(), robot);
    for (const auto& taker : joint.damageTakers)
        EXPECT_EQ(taker->bot.get(), robot);
    EXPECT_EQ(joint.rotationAngle, 45.0f);
    // Rates are degrees per second: 45 degrees over 2 seconds of transforming is 22.5, and over
    // 0.5 seconds of detransforming it is 90.
    EXPECT_EQ(joint.transformDelta, 22.5f);
    EXPECT_EQ(joint.detransformDelta, 90.0f);
}

TEST_F(JointBase, CopyPropsTakesATwinsValuesRobotAndPoseAndIgnoresOtherParts) {
    auto& twin = addJoint<TransformationJointRotator>("Twin");
    auto& copy = addJoint<TransformationJointRotator>("Copy");
    initJoint(twin, {.slot = 2, .mass = "3", .value = "0-30", .transformTime = 1.5f}, robot);
    copy.copyProps(twin);
    EXPECT_EQ(copy.getTransformSlot(), 2);
    EXPECT_EQ(copy.getMass(), "3");
    EXPECT_EQ(copy.getTransformationValue(), "0-30");
    EXPECT_EQ(copy.getTransformTime(), 1.5f);
    EXPECT_EQ(copy.getBot(), robot);
    // Copying the text is not enough: the target has to be worked out from it as well, here -30
    // from "0-30".
    EXPECT_EQ(copy.rotationAngle, -30.0f);

    auto& slider = addJoint<TransformationJointSlider>("Slider");
    initJoint(slider, {.value = "1"}, robot);
    copy.copyProps(slider); // same family, other kind: the values come across
    EXPECT_EQ(copy.getTransformationValue(), "1");
    // The slider's plain "1" is read by the rotator in its own terms, as an angle of 1 degree.
    EXPECT_EQ(copy.rotationAngle, 1.0f);
}

TEST_F(JointBase, TheBattleSwitchesOffTheJointsOwnCollidersOnly) {
    auto& joint = addJoint<TransformationJointRotator>();
    auto& own = joint.gameObject().addComponent<BoxCollider>();
    // Only colliders in this list count as the joint's own. The moving part's collider is left out
    // of it and so has to stay on.
    joint.colliders.emplace_back(own);
    auto& onMovingPart = movingChild(joint).gameObject().addComponent<BoxCollider>();
    settle();
    joint.initForBattle();
    EXPECT_FALSE(own.enabled());
    EXPECT_TRUE(onMovingPart.enabled());
}

TEST_F(JointBase, AtDeathTheJointFallsOffAsALooseBody) {
    auto& plain = addJoint<TransformationJointRotator>("Plain");
    auto& held = addJoint<TransformationJointRotator>("Held");
    held.gameObject().addComponent<Rigidbody>().setKinematic(true);
    // One joint has no body and must be given one. The other already has a kinematic body, which
    // must be reused and released, so both end with exactly one body that is free to move.
    for (TransformationJointRotator* joint : {&plain, &held}) {
        joint->kill();
        const std::vector<Rigidbody*> bodies = joint->gameObject().getComponents<Rigidbody>();
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_FALSE(bodies[0]->isKinematic());
    }
}

// A physical rotator's moving part hangs on a configurable joint to the robot's body.
class PhysicalJoints : public JointFixture {
protected:
    // Builds a rotator with its handles filled in but no values yet, so a test can choose the mass
    // and value it passes to initJoint. The body is kinematic until activateRgBody is called.
    TransformationJointRotator& physicalRotator() {
        auto& joint = addJoint<TransformationJointRotator>("Rotator");
        joint.physical = true;
        GameObject& moving = movingChild(joint).gameObject();
        joint.movingPart = Handle<Transform>(moving.transform());
        joint.rgBody = Handle<Rigidbody>(moving.addComponent<Rigidbody>());
        joint.rgBody->setKinematic(true);
        joint.connectingJoint = Handle<ConfigurableJoint>(moving.addComponent<ConfigurableJoint>());
        return joint;
    }
    // Builds a slider from two bodies, each with a configurable joint of its own. The moving body
    // is a child of the base, and both are kinematic until activateRgBody is called.
    TransformationJointSlider& physicalSlider() {
        auto& joint = addJoint<TransformationJointSlider>("Slider");
        joint.physical = true;
        GameObject& base = GameObject::create("Base", joint.gameObject());
        GameObject& moving = GameObject::create("MovingBody", base);
        joint.movingPart = Handle<Transform>(moving.transform());
        joint.baseBody = Handle<Rigidbody>(base.addComponent<Rigidbody>());
        joint.movingPartBody = Handle<Rigidbody>(moving.addComponent<Rigidbody>());
        for (Rigidbody* body : {joint.baseBody.get(), joint.movingPartBody.get()})
            body->setKinematic(true);
        joint.baseJoint = Handle<ConfigurableJoint>(base.addComponent<ConfigurableJoint>());
        joint.movingPartJoint = Handle<ConfigurableJoint>(moving.addComponent<ConfigurableJoint>());
        return joint;
    }
};

TEST_F(PhysicalJoints, ARotatorsMassSetsItsBodyAndDriveAndBothAreListedOnceWithTheRobot) {
    auto& joint = physicalRotator();
    initJoint(joint, {.mass = "10", .value = "0+90"}, robot);
    // A second set-up with the same values: the body and the joint must still be listed once each,
    // not added again.
    joint.reInit();
    EXPECT_EQ(joint.rgBody->mass(), 10.0f);
    EXPECT_EQ(joint.connectingJoint->connectedBody(), robot->getComponent<Rigidbody>());
    // The rotator may turn about its x axis or the other two, so both angular drives must get the
    // same stiffness for the mass of 10.
    for (const JointDrive& drive :
         {joint.connectingJoint->angularXDrive(), joint.connectingJoint->angularYZDrive()}) {
        EXPECT_EQ(drive.positionSpring, 1000000.0f);
        EXPECT_EQ(drive.positionDamper, 10000.0f);
        EXPECT_EQ(drive.maximumForce, 100000000.0f);
    }
    EXPECT_EQ(countIn(robot->rgBodies, joint.rgBody.get()), 1);
    EXPECT_EQ(countIn(robot->joints, joint.connectingJoint.get()), 1);
    EXPECT_EQ(joint.rotationAngle, 90.0f);

    joint.activateRgBody();
    EXPECT_FALSE(joint.rgBody->isKinematic());
}

TEST_F(PhysicalJoints, ASliderSplitsItsMassBetweenItsBodiesAndSetsTheLimitSpring) {
    auto& joint = physicalSlider();
    initJoint(joint, {.mass = "10", .value = "1_5"}, robot);
    joint.reInit();
    // The mass of 10 is for the whole part, so its two bodies get 5 each.
    EXPECT_EQ(joint.baseBody->mass(), 5.0f);
    EXPECT_EQ(joint.movingPartBody->mass(), 5.0f);
    EXPECT_EQ(joint.movingPartJoint->linearLimitSpring().spring, 500000.0f);
    EXPECT_EQ(joint.movingPartJoint->linearLimitSpring().damper, 500.0f);
    EXPECT_EQ(joint.baseJoint->connectedBody(), robot->getComponent<Rigidbody>());
    for (Rigidbody* body : {joint.baseBody.get(), joint.movingPartBody.get()})
        EXPECT_EQ(countIn(robot->rgBodies, body), 1);
    for (ConfigurableJoint* j : {joint.baseJoint.get(), joint.movingPartJoint.get()})
        EXPECT_EQ(countIn(robot->joints, j), 1);
    // The underscore stands for the decimal point, so "1_5" is a distance of 1.5.
    EXPECT_EQ(joint.distance, 1.5f);

    joint.activateRgBody();
    EXPECT_FALSE(joint.baseBody->isKinematic());
    EXPECT_FALSE(joint.movingPartBody->isKinematic());
}

// Stiff drives on a heavy part, turned for a while with gravity on: the body stays on its joint.
TEST_F(PhysicalJoints, AHeavyActivatedRotatorStaysOnItsJointWhileItTurns) {
    auto& joint = physicalRotator();
    joint.movingPart->gameObject().addComponent<BoxCollider>();
    ConfigurableJoint& hinge = *joint.connectingJoint;
    // Locks the position along x, y and z through the three setters in turn. Those locks tie the
    // part to its place, so the distance check below measures how well the joint holds.
    for (void (ConfigurableJoint::*lock)(JointMotion) :
         {&ConfigurableJoint::setXMotion, &ConfigurableJoint::setYMotion, &ConfigurableJoint::setZMotion})
        (hinge.*lock)(JointMotion::Locked);
    initJoint(joint, {.mass = "50", .value = "0+90"}, robot);
    settle();
    // Taken after the starting frame and before the body is let go, so the distance counts only
    // drift under physics.
    const Vector3 start = joint.movingPart->position();
    joint.activateRgBody();
    joint.doTransform();
    // 64 frames of a sixteenth of a second are 4 seconds. The turn takes the default 1 second, so
    // the part is also watched while it holds its final angle under gravity.
    for (int n = 0; n < 64; ++n) {
        frame();
        const Vector3 at = joint.movingPart->position();
        // Tested before the distance, so a simulation that blows up is reported as such, with the
        // frame it happened in.
        ASSERT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z)) << "frame " << n;
        ASSERT_LT(Vector3::distance(at, start), 0.5f) << "frame " << n;
    }
    EXPECT_EQ(joint.currentAngle, 90.0f);
}

// A mass that is no number stops the set-up before the target is read.
TEST_F(PhysicalJoints, AMassThatDoesNotParseStopsTheSetUp) {
    auto& rotator = physicalRotator();
    auto& slider = physicalSlider();
    // Both values are valid, so the mass alone stops these set-ups. One mass is a word and the
    // other is empty text.
    initJoint(rotator, {.mass = "heavy", .value = "0+90"}, robot);
    initJoint(slider, {.mass = "", .value = "1"}, robot);
    // Zero is the target the joints were constructed with, which shows that the values 90 and 1
    // were never taken over.
    EXPECT_EQ(rotator.rotationAngle, 0.0f);
    EXPECT_EQ(slider.distance, 0.0f);
    EXPECT_EQ(countIn(robot->rgBodies, rotator.rgBody.get()), 0);
    EXPECT_EQ(countIn(robot->rgBodies, slider.baseBody.get()), 0);
}

// A plain rotator never reads its mass text.
TEST_F(PhysicalJoints, APlainJointIgnoresTheMass) {
    auto& joint = addJoint<TransformationJointRotator>();
    joint.movingPart = Handle<Transform>(movingChild(joint));
    // The same empty mass that stops a physical joint is passed here, but physical is not set, so
    // the value still gives its 60 degrees.
    initJoint(joint, {.mass = "", .value = "0+60"}, robot);
    EXPECT_EQ(joint.rotationAngle, 60.0f);
}

} // namespace
} // namespace kx::test

namespace kx::test {
namespace {

// The value is read before the physics is touched: a refused set-up leaves body, drive and the
// robot's lists as they were, so a robot is never left holding half a joint.
TEST_F(PhysicalJoints, AValueThatDoesNotParseLeavesThePhysicsUntouched) {
    auto& rotator = physicalRotator();
    auto& slider = physicalSlider();
    // The masses are noted beforehand, so the check holds whatever mass a new body starts with.
    const float rotatorMass = rotator.rgBody->mass();
    const float sliderMass = slider.baseBody->mass();
    // The last character is the letter O, not a zero, so the text begins like a valid code but
    // must be refused as a whole.
    initJoint(rotator, {.mass = "10", .value = "0+9O"}, robot);
    initJoint(slider, {.mass = "10", .value = "far"}, robot);
    EXPECT_EQ(rotator.rgBody->mass(), rotatorMass);
    EXPECT_EQ(rotator.connectingJoint->connectedBody(), nullptr);
    EXPECT_EQ(rotator.connectingJoint->angularXDrive().positionSpring, 0.0f);
    EXPECT_EQ(slider.baseBody->mass(), sliderMass);
    EXPECT_EQ(slider.movingPartJoint->linearLimitSpring().spring, 0.0f);
    EXPECT_TRUE(robot->rgBodies.empty());
    EXPECT_TRUE(robot->joints.empty());
}

// A body of no weight would get no drive and the engine refuses it: such a mass is refused whole.
TEST_F(PhysicalJoints, AMassOfZeroOrLessIsRefused) {
    // Both texts parse as numbers, so it is the range that refuses them. Each pass adds a new
    // rotator to the same robot and looks for that rotator's own body in the list.
    for (const char* mass : {"0", "-4"}) {
        SCOPED_TRACE(mass);
        auto& rotator = physicalRotator();
        initJoint(rotator, {.mass = mass, .value = "0+90"}, robot);
        EXPECT_EQ(rotator.rotationAngle, 0.0f);
        EXPECT_EQ(countIn(robot->rgBodies, rotator.rgBody.get()), 0);
    }
}

// Shot off with the body it hangs on, a joint part's piece must not stay tethered in the air.
TEST_F(PhysicalJoints, TheJointsListedWithTheRobotGoWithTheBodyTheyHangOn) {
    auto& rotator = physicalRotator();
    auto& slider = physicalSlider();
    initJoint(rotator, {.mass = "1", .value = "0+90"}, robot);
    initJoint(slider, {.mass = "1", .value = "1"}, robot);
    // The slider's moving joint is included along with the joints to the robot's body, so no link
    // of the chain is left holding a piece.
    for (ConfigurableJoint* joint :
         {rotator.connectingJoint.get(), slider.baseJoint.get(), slider.movingPartJoint.get()})
        EXPECT_TRUE(joint->destroyWithConnectedBody());
}

TEST_F(JointBase, AScaleOfZeroOrLessLeavesTheScalerAsItWas) {
    auto& scaler = addJoint<TransformationJointScaler>();
    scaler.movingPart = Handle<Transform>(movingChild(scaler));
    // A valid 2 comes first, so a refused value that reset the scale to 1 would be told apart from
    // one that left it alone.
    initJoint(scaler, {.value = "2"}, robot);
    for (const char* value : {"0", "-1.5"}) {
        SCOPED_TRACE(value);
        initJoint(scaler, {.value = value}, robot);
        EXPECT_EQ(scaler.scale, 2.0f);
    }
    // The parser itself refuses zero by giving no value. Fractions between 0 and 1 are valid and
    // shrink the part.
    EXPECT_FALSE(TransformationJointScaler::factor("0").has_value());
    EXPECT_EQ(TransformationJointScaler::factor("0.5"), 0.5f);
}

} // namespace
} // namespace kx::test
