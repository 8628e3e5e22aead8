/*
 * Checks how a limb spreads its mass over its bodies, drives its joints, hangs itself on a robot
 * and takes over values from another limb, and how a joint target passes a bone's turn on to a
 * body. The first fixture builds a chain of three bodies and leaves masses and drives to init(),
 * so most of its tests set the inputs, call init() and read the results from the limb or the
 * robot's lists. The copy tests add a second limb with other values. The joint target tests use a
 * scene of their own, where physics runs until the body has followed the bone.
 */
#include "robots/motion/CustomKranixLimbComponent.h"

#include "platform/physics/ConfigurableJoint.h"
#include "robots/motion/CustomKranixLegComponent.h"
#include "robots/motion/LimbBotComponent.h"
#include "robots/motion/LimbJointTarget.h"
#include "tests/robots/core/RobotTestKit.h"
#include "tests/robots/motion/MotionTestScene.h"
#include "units/core/TeamColourSetter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

namespace kx::test {
namespace {

// Differs from the twin's 90 further down, so a copied health can be told from an untouched one.
constexpr float LIMB_HEALTH = 60.0f;

// Three bodies under a leg part docked on a robot whose main body is its root: the mount is held
// by the connecting joint, the two segments hang on driven joints.
class LimbTest : public MotionSceneFixture {
protected:
    // The part is parented to the robot before any init, as init looks for the body to hang on
    // above the part.
    LimbTest() {
        GameObject& partObject = GameObject::create("leg part", robot.gameObject());
        leg = &partObject.addComponent<CustomKranixLegComponent>();
        health = &partObject.addComponent<LimbBotComponent>();
        health->initialHealth = LIMB_HEALTH;
        leg->limbBotComponent = Handle<BotComponent>(*health);
        leg->teamColourSetter = Handle<TeamColourSetter>(partObject.addComponent<TeamColourSetter>());
        Rigidbody* above = nullptr;
        for (const char* name : {"mount", "upper", "lower"}) {
            GameObject& segment = GameObject::create(name, partObject);
            Rigidbody& body = segment.addComponent<Rigidbody>();
            // Kinematic bodies stay where they are until activateRgBodies() frees them.
            body.setKinematic(true);
            leg->rgBodies.emplace_back(body);
            ConfigurableJoint& joint = segment.addComponent<ConfigurableJoint>();
            // Only the mount has no body above it, so its joint becomes the connecting one and is
            // left without a connected body for init to fill in. The upper segment then hangs on
            // the mount and the lower on the upper, which makes three bodies but two driven
            // joints.
            if (above == nullptr) {
                leg->connectingJoint = Handle<ConfigurableJoint>(joint);
            } else {
                joint.setConnectedBody(above);
                leg->joints.emplace_back(joint);
            }
            above = &body;
        }
        leg->mass = 30.0f;
        leg->strength = 5;
    }

    JointDrive driveOf(size_t joint) const { return leg->joints.at(joint)->angularXDrive(); }

    // Member initialisers run before the constructor's body, so the robot exists by the time the
    // part is created under it.
    CustomKranix& robot = makeRobot<IdleRobot<CustomKranix>>();
    CustomKranixLegComponent* leg = nullptr;
    LimbBotComponent* health = nullptr;
};

// Body mass is the limb's mass over its number of bodies. The damper is body mass times strength
// times factor, and the spring a hundred times that. For 30 over 3 bodies at strength 5 and factor
// 1: 10 each, damper 10 * 5 * 1 = 50, spring 5000. Strength 0 leaves the joints limp but the
// masses unchanged.
TEST_F(LimbTest, InitSpreadsTheMassAndDrivesTheJointsByMassStrengthAndFactor) {
    struct Case {
        const char* name;
        float mass;
        int strength;
        float strengthFactor;
        float bodyMass;
        float spring;
        float damper;
    };
    const Case cases[] = {
        // The worked example: 30 over 3 bodies at strength 5.
        {.name = "example",
         .mass = 30.0f,
         .strength = 5,
         .strengthFactor = 1.0f,
         .bodyMass = 10.0f,
         .spring = 5000.0f,
         .damper = 50.0f},
        {.name = "factor 2",
         .mass = 30.0f,
         .strength = 5,
         .strengthFactor = 2.0f,
         .bodyMass = 10.0f,
         .spring = 10000.0f,
         .damper = 100.0f},
        // Floating-point division, not integer.
        {.name = "uneven mass",
         .mass = 10.0f,
         .strength = 3,
         .strengthFactor = 1.0f,
         .bodyMass = 10.0f / 3.0f,
         .spring = 1000.0f,
         .damper = 10.0f},
        {.name = "strength 0",
         .mass = 30.0f,
         .strength = 0,
         .strengthFactor = 1.0f,
         .bodyMass = 10.0f,
         .spring = 0.0f,
         .damper = 0.0f},
    };
    // The same limb is initialised again for each case, which also shows that masses and drives
    // are worked out afresh and don't build up from one init to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        leg->mass = c.mass;
        leg->strength = c.strength;
        leg->strengthFactor = c.strengthFactor;
        leg->init(&robot);
        for (const Handle<Rigidbody>& body : leg->rgBodies)
            EXPECT_FLOAT_EQ(body->mass(), c.bodyMass);
        for (const Handle<ConfigurableJoint>& joint : leg->joints) {
            // Both angular drives get the same values; one left out would let the segment swing
            // freely about its axes.
            for (const JointDrive& drive : {joint->angularXDrive(), joint->angularYZDrive()}) {
                EXPECT_FLOAT_EQ(drive.positionSpring, c.spring);
                EXPECT_FLOAT_EQ(drive.positionDamper, c.damper);
                // The force limit doesn't scale with strength: it is the same for all cases, even
                // at strength 0.
                EXPECT_FLOAT_EQ(drive.maximumForce, 10000000.0f);
            }
        }
    }
}

TEST_F(LimbTest, InitHangsTheLimbOnTheBodyAboveThePartAndNotOnItsOwn) {
    leg->init(&robot);
    // The limb's own bodies lie below the part and the robot's main body above it, so a search
    // that went down would tie the mount to itself.
    EXPECT_EQ(leg->connectingJoint->connectedBody(), robot.mainRgBody.get());
    EXPECT_EQ(health->bot.get(), &robot);
    // The connecting joint is held, not driven: only the joints between the bodies are.
    EXPECT_EQ(leg->connectingJoint->angularXDrive().positionSpring, 0.0f);
}

// The body the limb hangs on shot away: the limb drops with it, held by nothing in the air.
TEST_F(LimbTest, TheConnectingJointGoesWithTheBodyItHangsOn) {
    GameObject& block = GameObject::create("block", robot.gameObject());
    block.addComponent<Rigidbody>().setUseGravity(false);
    // Moved under the block before init, so that the nearest body above the part is now the
    // block's and no longer the robot's main body.
    leg->transform().setParent(&block.transform(), false);
    leg->init(&robot);
    ASSERT_EQ(leg->connectingJoint->connectedBody(), block.getComponent<Rigidbody>());
    // Only the body goes, the block object stays. The joint is looked at after two further frames,
    // once the loss has worked its way through.
    Object::destroy(*block.getComponent<Rigidbody>());
    frame();
    frame();
    // A handle tests false once its object is gone, so this asks whether the joint itself was
    // removed, not merely disconnected.
    EXPECT_FALSE(leg->connectingJoint) << "a tether in space";
}

TEST_F(LimbTest, EveryInitAppendsTheLimbToTheRobotsListsAgain) {
    // The robot may already list bodies of its own, so the growth is counted from here. Its joint
    // list is expected to start empty.
    const size_t bodiesBefore = robot.rgBodies.size();
    // There is no check for duplicates: after the second init the three bodies add six entries,
    // the two joints four, and the colour setter is listed twice. Code that calls init again on
    // the same robot has to reckon with that.
    for (size_t times = 1; times <= 2; ++times) {
        SCOPED_TRACE(times);
        leg->init(&robot);
        EXPECT_EQ(robot.rgBodies.size(), bodiesBefore + times * leg->rgBodies.size());
        EXPECT_EQ(robot.joints.size(), times * leg->joints.size());
        EXPECT_EQ(std::ranges::count(robot.teamColourSetters, leg->teamColourSetter),
                  static_cast<long>(times));
    }
    EXPECT_EQ(robot.joints.front().get(), leg->joints.front().get());
}

// Masses and drives don't depend on a robot: 30 / 3 = 10 and 10 * 5 * 100 = 5000 as before. The
// health component is simply left without a bot.
TEST_F(LimbTest, WithoutARobotInitStillSetsTheLimbUp) {
    leg->init(nullptr);
    EXPECT_FLOAT_EQ(leg->rgBodies.front()->mass(), 10.0f);
    EXPECT_FLOAT_EQ(driveOf(0).positionSpring, 5000.0f);
    EXPECT_EQ(health->bot.get(), nullptr);
}

// No init is needed first; the bodies listed in rgBodies are enough.
TEST_F(LimbTest, ActivationWakesEveryBody) {
    leg->activateRgBodies();
    for (const Handle<Rigidbody>& body : leg->rgBodies)
        EXPECT_FALSE(body->isKinematic());
}

// A twin limb elsewhere, with every value different.
class LimbCopyTest : public LimbTest {
protected:
    LimbCopyTest() {
        GameObject& twinObject = GameObject::create("twin");
        twin = &twinObject.addComponent<CustomKranixLegComponent>();
        auto& twinHealth = twinObject.addComponent<LimbBotComponent>();
        twinHealth.initialHealth = 90.0f;
        twin->limbBotComponent = Handle<BotComponent>(twinHealth);
        twin->mass = 12.0f;
        twin->strength = 7;
        twin->strengthFactor = 4.0f;
        twin->speed1 = 1.5f, twin->speed2 = 2.5f, twin->speed3 = 3.5f, twin->speed4 = 4.5f;
        twin->offset1 = 0.1f, twin->offset2 = 0.2f, twin->offset3 = 0.3f, twin->offset4 = 0.4f;
        twin->action1 = 3, twin->action2 = 4;
        // Differs from the twin's 4, so a factor copied by mistake would show.
        leg->strengthFactor = 2.0f;
    }

    CustomKranixLegComponent* twin = nullptr;
};

TEST_F(LimbCopyTest, CopyTakesTheEditedValuesAndLeavesTheTemplatesFactor) {
    leg->copyProps(*twin);
    EXPECT_EQ(leg->mass, 12.0f);
    EXPECT_EQ(leg->strength, 7);
    EXPECT_EQ((std::array{leg->speed1, leg->speed2, leg->speed3, leg->speed4}),
              (std::array{1.5f, 2.5f, 3.5f, 4.5f}));
    EXPECT_EQ((std::array{leg->offset1, leg->offset2, leg->offset3, leg->offset4}),
              (std::array{0.1f, 0.2f, 0.3f, 0.4f}));
    // Read from the leg's own health component: the value is copied into it, while the twin keeps
    // its component.
    EXPECT_EQ(health->initialHealth, 90.0f);
    EXPECT_EQ((std::array{leg->action1, leg->action2}), (std::array{3, 4}));
    EXPECT_EQ(leg->strengthFactor, 2.0f);
}

// The other part carries no limb values, so the leg's mass of 30 and its health of 60 have to stay
// as the fixture set them.
TEST_F(LimbCopyTest, CopyFromAnotherKindOfPartChangesNothing) {
    auto& block = GameObject::create("block").addComponent<TestMotionPart>();
    block.action1 = 5;
    leg->copyProps(block);
    EXPECT_EQ(leg->mass, 30.0f);
    EXPECT_EQ(health->initialHealth, LIMB_HEALTH);
}

// A body on a driven joint to a fixed anchor body, following a bone of a rig.
class JointTargetTest : public MotionSceneFixture {
protected:
    JointTargetTest() {
        Rigidbody& anchor = freeBody("anchor", 1.0f, Vector3::one());
        // A kinematic anchor isn't pushed back by the joint, so the hanging body alone does the
        // turning.
        anchor.setKinematic(true);
        GameObject& hanging = GameObject::create("segment");
        // With the joint's anchor half a unit up in the body's own space, the pivot lies at -0.5 +
        // 0.5 = 0, the world's origin.
        hanging.transform().setPosition({0.0f, -0.5f, 0.0f});
        Rigidbody& body = hanging.addComponent<Rigidbody>();
        // Gravity would pull the body away from the target, and the angles checked below would
        // then include its sag.
        body.setUseGravity(false);
        body.setMass(1.0f);
        body.setInertiaTensor(Vector3::one() * 0.1f);
        joint = &hanging.addComponent<ConfigurableJoint>();
        joint->setConnectedBody(&anchor);
        joint->setAnchor({0.0f, 0.5f, 0.0f});
        // With all three linear motions locked the body can only turn about the pivot, so the
        // drive decides its pose.
        joint->setXMotion(JointMotion::Locked);
        joint->setYMotion(JointMotion::Locked);
        joint->setZMotion(JointMotion::Locked);
        Utils::setJointStrength(joint, {.positionSpring = 200.0f, .positionDamper = 20.0f});
        bone = &GameObject::create("bone").transform();
        follower = &hanging.addComponent<LimbJointTarget>();
        follower->joint = Handle<ConfigurableJoint>(*joint);
        follower->bone = Handle<Transform>(*bone);
        segment = &hanging.transform();
        frame();
    }

    ConfigurableJoint* joint = nullptr;
    Transform* bone = nullptr;
    Transform* segment = nullptr;
    LimbJointTarget* follower = nullptr;
};

// The bone's turn is the body's turn, about the same axis and the same way round.
TEST_F(JointTargetTest, TheBodyTakesTheBonesTurn) {
    // Both ways round about x, and once about z, so a reversed sign or a swapped axis fails.
    const Vector3 turns[] = {{30.0f, 0.0f, 0.0f}, {-40.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 25.0f}};
    for (const Vector3& turn : turns) {
        SCOPED_TRACE(turn.toString());
        bone->setLocalEulerAngles(turn);
        // The body is driven there, not placed, and starts from the previous turn: going from 30
        // to -40 it covers 70 degrees. Hence the three seconds and the tolerance of one degree.
        runFor(3.0f);
        EXPECT_LT(Quaternion::angle(segment->rotation(), Quaternion::euler(turn)), 1.0f);
    }
}

TEST_F(JointTargetTest, ARestTurnOfTheBoneLeavesTheBodyInItsPose) {
    // Equal to the bone's turn below, so nothing is left between the two and the joint's target
    // stays at identity.
    follower->restRotation = Quaternion::euler(20.0f, 0.0f, 0.0f);
    bone->setLocalEulerAngles({20.0f, 0.0f, 0.0f});
    runFor(1.0f);
    EXPECT_EQ(joint->targetRotation(), Quaternion::identity());
    EXPECT_LT(Quaternion::angle(segment->rotation(), Quaternion::identity()), 0.5f);
}

TEST_F(JointTargetTest, WithoutABoneTheTargetIsTheRestPose) {
    bone->setLocalEulerAngles({30.0f, 0.0f, 0.0f});
    // The bone keeps its turn of 30 degrees, so a follower that still read it would give a target
    // other than identity.
    follower->bone = nullptr;
    runFor(0.5f);
    EXPECT_EQ(joint->targetRotation(), Quaternion::identity());
}

} // namespace
} // namespace kx::test
