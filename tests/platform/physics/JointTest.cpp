/*
 * Simulates small jointed scenes and compares the poses, speeds and warnings that result with
 * values worked out by hand. The helpers make a body, and where needed its joint, and return a
 * reference, so that a test can finish the settings before the first step. Tests with several
 * variants loop over a table and build a new Engine per entry, which keeps one case's bodies out
 * of the next; the one for refused settings shares a scene on purpose. An Engine must exist before
 * the helpers are called.
 */
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace kx {
namespace {

// Fifty steps to the second: a loop of 100 frames is two seconds.
constexpr float kStep = 0.02f;
// Stands for bad input to the setters. NaN compares unequal even to itself, so the checks look for
// the old value or for finiteness.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A 1 m box, 1 kg unless told.
Rigidbody& box(const char* name, const Vector3& position, float mass = 1.0f) {
    GameObject& o = GameObject::create(name);
    o.transform().setPosition(position);
    o.addComponent<BoxCollider>();
    Rigidbody& rb = o.addComponent<Rigidbody>();
    rb.setMass(mass);
    return rb;
}

// A weightless, dragless ball on a hinge about x to the world.
HingeJoint& wheel() {
    // With no connected body the hinge holds to the world. No gravity and no drag means that only
    // the joint changes the spin, which the coasting test relies on.
    GameObject& o = GameObject::create("wheel");
    o.addComponent<SphereCollider>();
    Rigidbody& rb = o.addComponent<Rigidbody>();
    rb.setUseGravity(false);
    rb.setAngularDrag(0.0f);
    // In radians per second. The fastest spin used, 720 degrees per second, is about 12.6, so the
    // cap never interferes.
    rb.setMaxAngularVelocity(100.0f);
    return o.addComponent<HingeJoint>();
}

// The body's own view of the spin, to hold against the joint's reading. It looks at world x alone,
// which works because the wheel is made unturned with its hinge about x.
float spinDegrees(const HingeJoint& hinge) {
    return hinge.getComponent<Rigidbody>()->angularVelocity().x * Mathf::Rad2Deg;
}

// The limb of a robot: a box held at its centre, turning only.
ConfigurableJoint& limb(const Vector3& position, const Quaternion& rotation = Quaternion::identity()) {
    Rigidbody& body = box("limb", position);
    // Turned before the joint is added, so this is the start pose from which target rotations are
    // measured.
    body.transform().setRotation(rotation);
    ConfigurableJoint& joint = body.gameObject().addComponent<ConfigurableJoint>();
    // Only the linear motions are locked. The angular ones are left at their defaults, which lets
    // the drives turn the body.
    joint.setXMotion(JointMotion::Locked);
    joint.setYMotion(JointMotion::Locked);
    joint.setZMotion(JointMotion::Locked);
    return joint;
}

struct SpinCase {
    const char* name;
    float startSpeed; // degrees per second about the axis
    // When true the motor may speed the hinge up but not slow it down.
    bool freeSpin;
    float expected;
};

// With free spin, 720 is above the target of 360 and is left alone, while -360 is below it and
// gets driven up through zero. Without free spin the motor brakes as well.
TEST(JointTest, HingeMotorReachesItsSpeedAndFreeSpinNeverBrakes) {
    const SpinCase cases[] = {
        {"spins up from rest", 0.0f, false, 360.0f},
        {"brakes a faster spin", 720.0f, false, 360.0f},
        {"free spin leaves a faster spin alone", 720.0f, true, 720.0f},
        {"free spin still spins up", 0.0f, true, 360.0f},
        {"free spin pulls a backward spin forward", -360.0f, true, 360.0f},
    };
    for (const SpinCase& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        HingeJoint& hinge = wheel();
        // The table is in degrees but the body takes radians.
        hinge.getComponent<Rigidbody>()->setAngularVelocity({c.startSpeed * Mathf::Deg2Rad, 0, 0});
        hinge.setMotor({360.0f, 50.0f, c.freeSpin});
        hinge.setUseMotor(true);
        engine.run(0.8f, kStep);
        // The tolerance is 5% of the expected speed, 18 for 360 and 36 for 720, so an expected
        // value in the table must be positive.
        EXPECT_NEAR(hinge.velocity(), c.expected, 0.05f * c.expected);
        // The joint's reading and the body agree on the direction.
        EXPECT_NEAR(spinDegrees(hinge), hinge.velocity(), 1.0f);
    }
}

// The motor is changed between runs on a live joint, so every setting has to reach the simulation
// without the joint being made anew.
TEST(JointTest, HingeMotorTogglesAtRunTimeAndCoastsWhenOff) {
    Engine engine;
    HingeJoint& hinge = wheel();
    hinge.setMotor({360.0f, 50.0f, false});
    hinge.setUseMotor(true);
    engine.run(0.5f, kStep);
    ASSERT_NEAR(hinge.velocity(), 360.0f, 18.0f);

    hinge.setUseMotor(false);
    engine.run(0.5f, kStep);
    // Nothing slows the wheel, so switching the motor off must leave the speed as it was, not
    // brake it.
    EXPECT_NEAR(hinge.velocity(), 360.0f, 18.0f);

    hinge.setMotor({-600.0f, 50.0f, false});
    hinge.setUseMotor(true);
    engine.run(0.5f, kStep);
    EXPECT_NEAR(hinge.velocity(), -600.0f, 30.0f);

    // Slower than the sleep threshold, for longer than the sleep delay: still turning.
    hinge.setMotor({3.0f, 50.0f, false});
    engine.run(4.0f, kStep);
    EXPECT_NEAR(hinge.velocity(), 3.0f, 0.15f);
}

// The motor pushes first against the upper limit, then from there back across 75 degrees to the
// lower one.
TEST(JointTest, HingeLimitsHoldTheAngleAtBothEnds) {
    Engine engine;
    HingeJoint& hinge = wheel();
    hinge.setLimits({-30.0f, 45.0f, 0.0f});
    hinge.setUseLimits(true);
    hinge.setUseMotor(true);
    const float targets[] = {180.0f, -180.0f};
    const float ends[] = {45.0f, -30.0f};
    for (int i = 0; i < 2; ++i) {
        hinge.setMotor({targets[i], 5.0f, false});
        // Start values beyond any angle, so the first frame replaces both. They are reset for each
        // direction.
        float lowest = 1e9f, highest = -1e9f;
        // Reading the angle every frame catches an overshoot that has settled by the end. The 2
        // degrees of slack give the bounds -32 and 47.
        for (int s = 0; s < 75; ++s) {
            engine.runFrame(kStep);
            lowest = std::min(lowest, hinge.angle());
            highest = std::max(highest, hinge.angle());
        }
        EXPECT_GE(lowest, -32.0f);
        EXPECT_LE(highest, 47.0f);
        EXPECT_NEAR(hinge.angle(), ends[i], 2.0f);
    }
}

TEST(JointTest, HingeSpringTurnsToItsTargetPosition) {
    Engine engine;
    HingeJoint& hinge = wheel();
    // Spring, damper and target angle, in that order.
    hinge.setSpring({50.0f, 5.0f, 60.0f});
    hinge.setUseSpring(true);
    engine.run(3.0f, kStep);
    EXPECT_NEAR(hinge.angle(), 60.0f, 2.0f);
    // About the axis, the positive way.
    const Quaternion expected = Quaternion::angleAxis(60.0f, Vector3::right());
    // The joint's own angle could be right in size with the turn going the wrong way. Comparing
    // the world rotation shows it, as -60 would be 120 degrees off.
    EXPECT_LT(Quaternion::angle(hinge.transform().rotation(), expected), 2.0f);
}

// The two axes set the joint's frame, in which the target rotation is read. The start rotation is
// the body's pose when the joint is made.
struct DriveCase {
    const char* name;
    Vector3 axis, secondaryAxis;
    Quaternion start;
    float maximumForce;
    Quaternion expected; // the body's final rotation
};

// The body must end at its start rotation times the inverse of the target. Since the target given
// is the inverse of yaw45, a default frame ends at start * yaw45.
TEST(JointTest, ConfigurableDriveTurnsToTheInverseOfTargetRotation) {
    // About (0, 0.383, 0, 0.924). The target set below flips only w, giving (0, 0.383, 0, -0.924).
    // That is the conjugate with all four signs flipped, and so the same rotation.
    const Quaternion yaw45 = Quaternion::euler(0, 45, 0);
    const Quaternion tilted = Quaternion::euler(0, 0, 30);
    const DriveCase cases[] = {
        {"default frame", Vector3::right(), Vector3::up(), Quaternion::identity(), 1e7f, yaw45},
        {"relative to a turned start", Vector3::right(), Vector3::up(), tilted, 1e7f, tilted * yaw45},
        // Frame x = up, y = forward, z = right: the frame's y turn is a turn about the body's z.
        {"in the joint frame", Vector3::up(), Vector3::forward(), Quaternion::identity(), 1e7f,
         Quaternion::euler(0, 0, 45)},
        {"a tiny maximum force holds it back", Vector3::right(), Vector3::up(), Quaternion::identity(),
         0.001f, Quaternion::identity()},
    };
    for (const DriveCase& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        ConfigurableJoint& joint = limb({0, 2, 0}, c.start);
        joint.setAxis(c.axis);
        joint.setSecondaryAxis(c.secondaryAxis);
        const JointDrive drive{2000.0f, 200.0f, c.maximumForce};
        joint.setAngularXDrive(drive);
        joint.setAngularYZDrive(drive);
        // How game code drives a limb: the conjugate of the wanted local rotation.
        joint.setTargetRotation({yaw45.x, yaw45.y, yaw45.z, -yaw45.w});
        // In the last case a torque of 0.001 on a 1 kg, 1 m cube (inertia 1/6) turns it by less
        // than a degree in two seconds, inside the 2 degree tolerance.
        engine.run(2.0f, kStep);
        EXPECT_LT(Quaternion::angle(joint.transform().rotation(), c.expected), 2.0f);
        // Gravity is on, so this shows the locked axes carrying the weight while the drives turn
        // the limb.
        EXPECT_LT(Vector3::distance(joint.transform().position(), {0, 2, 0}), 0.01f);
    }
}

// The wanted rotation has a part about each axis, and neither the X nor the YZ drive is set, so
// the slerp drive has to do all the turning.
TEST(JointTest, ConfigurableSlerpDriveUsesOneDriveForAllAxes) {
    Engine engine;
    ConfigurableJoint& joint = limb({0, 2, 0});
    joint.setRotationDriveMode(RotationDriveMode::Slerp);
    joint.setSlerpDrive({2000.0f, 200.0f, 1e7f});
    const Quaternion wanted = Quaternion::euler(20, 45, 10);
    joint.setTargetRotation(Quaternion::inverse(wanted));
    engine.run(2.0f, kStep);
    EXPECT_LT(Quaternion::angle(joint.transform().rotation(), wanted), 2.0f);
}

// Hung off-centre, the box swings like a pendulum. The locked point is the anchor, not the body's
// centre, so the centre moves while the anchor stays.
TEST(JointTest, LockedLinearAxesKeepTheAnchorOfASwingingBodyInPlace) {
    Engine engine;
    ConfigurableJoint& joint = limb({0, 3, 0}, Quaternion::euler(0, 0, 40));
    joint.setAnchor({0, 0.5f, 0});
    const Transform& body = joint.transform();
    // Taken before the first step. The anchor, 0.5 above the centre and turned 40 degrees about z,
    // lies at about (-0.32, 3.38, 0).
    const Vector3 pivot = body.transformPoint(joint.anchor());
    float swing = 0.0f;
    for (int s = 0; s < 100; ++s) {
        engine.runFrame(kStep);
        EXPECT_LT(Vector3::distance(body.transformPoint(joint.anchor()), pivot), 0.02f);
        swing = std::max(swing, Quaternion::angle(body.rotation(), Quaternion::euler(0, 0, 40)));
    }
    // Without this a body frozen in place would pass the distance checks too.
    EXPECT_GT(swing, 30.0f);
    // With no connected body the connected anchor is a world point, and it was filled in from the
    // body's pose without being set here.
    EXPECT_LT(Vector3::distance(joint.connectedAnchor(), pivot), 1e-4f);
}

struct LinearLimitCase {
    const char* name;
    SoftJointLimitSpring spring;
    // How far below the start the body may get at its deepest, overshoot included.
    float maxDrop;
};

// The limit lies 0.5 m from the start, so the body falls freely for about 0.3 s and then hits it.
// The hard limit may let it down to 4.47, the soft one to 4.4.
TEST(JointTest, LimitedLinearAxisHoldsAFallingBodyWithinTheLimit) {
    // A soft limit gives: the body sinks in a little before it is pushed back.
    const LinearLimitCase cases[] = {
        {"hard limit", {0.0f, 0.0f}, 0.53f},
        {"soft limit", {2000.0f, 100.0f}, 0.6f},
    };
    for (const LinearLimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        Rigidbody& body = box("slider", {0, 5, 0});
        ConfigurableJoint& joint = body.gameObject().addComponent<ConfigurableJoint>();
        // Everything but y is locked, which leaves a vertical slider.
        joint.setXMotion(JointMotion::Locked);
        joint.setYMotion(JointMotion::Limited);
        joint.setZMotion(JointMotion::Locked);
        joint.setAngularXMotion(JointMotion::Locked);
        joint.setAngularYMotion(JointMotion::Locked);
        joint.setAngularZMotion(JointMotion::Locked);
        joint.setLinearLimit({0.5f, 0.0f, 0.0f});
        joint.setLinearLimitSpring(c.spring);
        float lowest = 5.0f;
        for (int s = 0; s < 100; ++s) {
            engine.runFrame(kStep);
            // Tracked per frame because the deepest point comes at the impact, long before the
            // loop ends.
            lowest = std::min(lowest, body.transform().position().y);
        }
        EXPECT_GE(lowest, 5.0f - c.maxDrop);
        EXPECT_LT(body.transform().position().y, 4.55f); // it did fall to the limit
        EXPECT_NEAR(body.transform().position().x, 0.0f, 0.01f);
    }
}

// The upper box is fixed to the world and the lower one to the upper box, so removing the link
// must free the lower one alone.
TEST(JointTest, FixedJointsMadeAtRunTimeHoldAndFreeAtOnceWhenDestroyed) {
    Engine engine;
    Rigidbody& upper = box("upper", {0, 5, 0});
    Rigidbody& lower = box("lower", {0, 4, 0});
    // Gives both bodies some downward speed, so the joints have to stop moving bodies and not just
    // keep resting ones.
    engine.runFrame(kStep); // falling already
    upper.gameObject().addComponent<FixedJoint>();
    FixedJoint& link = lower.gameObject().addComponent<FixedJoint>();
    link.setConnectedBody(&upper);
    // The reference poses are read after the fall has begun, since the joints should hold the
    // boxes where they are when linked.
    const Vector3 upperAt = upper.transform().position();
    const Vector3 lowerAt = lower.transform().position();

    engine.run(1.0f, kStep);
    EXPECT_LT(Vector3::distance(upper.transform().position(), upperAt), 0.02f);
    EXPECT_LT(Vector3::distance(lower.transform().position(), lowerAt), 0.02f);

    // The destruction itself waits for the frame's end; the bodies go free before its step.
    Object::destroy(link);
    engine.runFrame(kStep);
    // One free step of gravity adds about 0.2 m/s. A joint still holding during that step would
    // leave the speed near zero.
    EXPECT_LT(lower.velocity().y, -0.1f);
    engine.run(0.5f, kStep);
    EXPECT_LT(lower.transform().position().y, lowerAt.y - 0.5f);
    EXPECT_LT(Vector3::distance(upper.transform().position(), upperAt), 0.02f);
}

// By default a joint outlives its connected body. It must then turn its anchor from the lost
// body's space into world space, or the box would be pulled toward the wrong point.
TEST(JointTest, JointWhoseConnectedBodyIsDestroyedHoldsToTheWorldWhereItStands) {
    Engine engine;
    Rigidbody& holder = box("holder", {0, 5, 0});
    holder.setKinematic(true);
    Rigidbody& hanging = box("hanging", {1, 4, 0});
    FixedJoint& joint = hanging.gameObject().addComponent<FixedJoint>();
    joint.setConnectedBody(&holder);
    engine.run(0.5f, kStep);
    // The box at (1, 4, 0) less the holder at (0, 5, 0).
    EXPECT_TRUE(joint.connectedAnchor() == Vector3(1, -1, 0)); // in the holder's space

    Object::destroy(holder.gameObject());
    engine.runFrame(kStep);
    // The same component must still be there, not a replacement.
    ASSERT_EQ(hanging.getComponent<FixedJoint>(), &joint);
    EXPECT_EQ(joint.connectedBody(), nullptr);
    EXPECT_LT(Vector3::distance(joint.connectedAnchor(), {1, 4, 0}), 0.02f); // now in the world
    engine.run(1.0f, kStep);
    EXPECT_LT(Vector3::distance(hanging.transform().position(), {1, 4, 0}), 0.02f);
}

struct BreakCase {
    const char* name;
    Vector3 anchor;
    float mass, breakForce, breakTorque;
    bool breaks;
};

// Gravity supplies the load. A mass of 100 kg weighs about 980 N, above 100 and below 1e5. With
// the anchor 1 m to the side, 10 kg gives about 98 N m against a break torque of 10; with the
// anchor at the centre it gives none.
TEST(JointTest, JointBreaksAfterTheStepThatExceedsItsForceOrTorque) {
    // An infinite threshold never breaks, so each case tests force or torque alone.
    constexpr float inf = std::numeric_limits<float>::infinity();
    const BreakCase cases[] = {
        {"weight above the break force", {}, 100.0f, 100.0f, inf, true},
        {"weight below the break force", {}, 100.0f, 1e5f, inf, false},
        {"weight on a lever above the break torque", {1, 0, 0}, 10.0f, inf, 10.0f, true},
        {"no lever, no torque", {}, 10.0f, inf, 10.0f, false},
    };
    for (const BreakCase& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        Rigidbody& body = box("load", {0, 5, 0}, c.mass);
        FixedJoint& joint = body.gameObject().addComponent<FixedJoint>();
        joint.setAnchor(c.anchor);
        joint.setBreakForce(c.breakForce);
        joint.setBreakTorque(c.breakTorque);
        engine.runFrame(kStep);
        // Comparing two bools covers both outcomes: a breaking joint must be gone after one frame,
        // the others must still be there.
        EXPECT_EQ(body.getComponent<FixedJoint>() == nullptr, c.breaks);
        engine.run(0.5f, kStep);
        // A freed load drops about 1.2 m in this time; a held one stays at 5.
        EXPECT_EQ(body.transform().position().y < 4.5f, c.breaks);
    }
}

// The two 1 m boxes overlap by half a metre. With gravity off and the base kinematic, only a
// contact between them can push the upper box, so its height tells whether they collide.
TEST(JointTest, LinkedBodiesCollideOnlyWithEnableCollision) {
    for (const bool collide : {false, true}) {
        SCOPED_TRACE(collide ? "enableCollision" : "default");
        Engine engine;
        Rigidbody& base = box("base", {0, 0, 0});
        base.setKinematic(true);
        Rigidbody& overlapping = box("overlapping", {0, 0.5f, 0});
        overlapping.setUseGravity(false);
        // Every motion free: the joint holds nothing, it only decides about contacts.
        ConfigurableJoint& joint = overlapping.gameObject().addComponent<ConfigurableJoint>();
        joint.setConnectedBody(&base);
        joint.setEnableCollision(collide);
        engine.run(0.5f, kStep);
        EXPECT_EQ(overlapping.transform().position().y > 0.55f, collide);
    }
}

// A dormant template must not create a joint in the simulation, while its copy must, even though
// the joint component comes before the Rigidbody it needs.
TEST(JointTest, TemplateJointMakesNothingAndItsCopyWorksWithTheBodyAfterIt) {
    Engine engine;
    std::unique_ptr<GameObject> prefab = GameObject::createDormant("hook");
    // Keep the joint ahead of the body here: the order is what the test is about.
    prefab->addComponent<FixedJoint>();
    prefab->addComponent<BoxCollider>();
    prefab->addComponent<Rigidbody>();
    GameObject& copy = Object::instantiate(*prefab, {0, 3, 0}, Quaternion::identity());
    engine.run(1.0f, kStep);
    EXPECT_EQ(prefab->getComponent<FixedJoint>()->native(), nullptr);
    // Without a working joint the copy would have fallen nearly 5 m.
    EXPECT_LT(Vector3::distance(copy.transform().position(), {0, 3, 0}), 0.02f);
}

// The run covers five steps, so a warning given per step would be counted five times.
TEST(JointTest, JointWithoutABodyWarnsOnceAndDoesNothing) {
    Engine engine;
    // Starts capturing before the joint is added, so a warning raised at that moment counts too.
    LogCapture log;
    GameObject::create("lonely").addComponent<HingeJoint>();
    engine.run(0.1f, kStep);
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
}

// A setter call with a bad value, and a check that the old value is still there.
struct RefusedCase {
    const char* name;
    std::function<void(ConfigurableJoint&)> set;
    std::function<bool(const ConfigurableJoint&)> unchanged;
};

// A refused value must give one warning and leave the setting alone. The checks compare with
// defaults, which works because nothing sets a valid value on these joints first.
TEST(JointTest, BadSettingsAreRefusedWithAWarning) {
    Engine engine;
    Rigidbody& body = box("limb", {0, 2, 0});
    ConfigurableJoint& joint = body.gameObject().addComponent<ConfigurableJoint>();
    // A second body 3 m away, so the two do not touch in the final run.
    HingeJoint& hinge = box("wheel", {3, 2, 0}).gameObject().addComponent<HingeJoint>();
    const RefusedCase cases[] = {
        {"anchor",
         [](ConfigurableJoint& j) {
             j.setAnchor({kNaN, 0, 0});
         },
         [](const ConfigurableJoint& j) { return j.anchor().isFinite(); }},
        {"zero axis", [](ConfigurableJoint& j) { j.setAxis(Vector3::zero()); },
         [](const ConfigurableJoint& j) { return j.axis() == Vector3::right(); }},
        {"break force", [](ConfigurableJoint& j) { j.setBreakForce(kNaN); },
         [](const ConfigurableJoint& j) { return std::isinf(j.breakForce()); }},
        {"drive",
         [](ConfigurableJoint& j) {
             j.setSlerpDrive({kNaN, 0, 1});
         },
         [](const ConfigurableJoint& j) { return j.slerpDrive().positionSpring == 0.0f; }},
        {"target rotation",
         [](ConfigurableJoint& j) {
             j.setTargetRotation({0, kNaN, 0, 1});
         },
         [](const ConfigurableJoint& j) { return j.targetRotation() == Quaternion::identity(); }},
        {"limit",
         [](ConfigurableJoint& j) {
             j.setLowAngularXLimit({kNaN, 0, 0});
         },
         [](const ConfigurableJoint& j) { return j.lowAngularXLimit().limit == 0.0f; }},
        {"hinge motor",
         [&hinge](ConfigurableJoint&) {
             // The hinge cases work on the captured hinge and ignore the joint they are handed,
             // which lets them share the table's signature.
             hinge.setMotor({kNaN, 1, false});
         },
         [&hinge](const ConfigurableJoint&) { return hinge.motor().targetVelocity == 0.0f; }},
        {"hinge spring",
         [&hinge](ConfigurableJoint&) {
             hinge.setSpring({1, kNaN, 0});
         },
         [&hinge](const ConfigurableJoint&) { return hinge.spring().damper == 0.0f; }},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so the count starts at zero.
        LogCapture log;
        c.set(joint);
        EXPECT_EQ(log.count(LogLevel::Warning), 1);
        EXPECT_TRUE(c.unchanged(joint));
    }
    // Steps the scene after all refusals: a NaN that got past a setter would spread into the
    // bodies' positions.
    engine.run(0.2f, kStep);
    EXPECT_TRUE(body.transform().position().isFinite());
    EXPECT_TRUE(hinge.transform().position().isFinite());
}

} // namespace
} // namespace kx
