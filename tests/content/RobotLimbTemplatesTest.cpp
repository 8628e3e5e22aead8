/*
 * Checks the leg and puncher templates in two ways. The table-wide tests load the rows under two
 * path prefixes and hand each root to expectWellFormedPart, which checks what legs and punchers
 * share and then branches on the concrete limb type. The last two tests put a copy on a robot,
 * step the engine by hand and measure where the bodies end up. Those two depend on one order of
 * calls: init, a frame, activateRgBodies, and only then an action flag. They also rely on the
 * order of rgBodies, from the mount outwards.
 */
#include "content/templates/robots/RobotLimbTemplates.h"
#include "content/Content.h"
#include "foundation/catalogue/PrefabsManager.h"
#include "foundation/core/Layers.h"
#include "foundation/text/TextRepo.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "robots/motion/CustomKranixLegComponent.h"
#include "robots/motion/CustomKranixPhysicalPuncherComponent.h"
#include "robots/motion/LimbBotComponent.h"
#include "robots/motion/LimbJointTarget.h"
#include "robots/parts/CustomKranixSnapper.h"
#include "tests/content/RobotTemplateTestKit.h"
#include "tests/robots/core/RobotTestKit.h"
#include "units/core/BotComponentDamageTaker.h"
#include "units/core/BotDamageTaker.h"
#include "units/core/TeamColourSetter.h"
#include "units/motion/Footstep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kx::test {
namespace {

using namespace template_kit;

// Both are path prefixes for filtering rows and for building a full path. LEGS ends in a slash, so
// "Leg3" is appended as a file name; PUNCHERS stops inside the name, so "1R" gives
// "EmptyPuncher1R".
constexpr std::string_view LEGS = "CustomKranixComponents/Legs/";
constexpr std::string_view PUNCHERS = "CustomKranixComponents/Weapons/EmptyPuncher";

// An ASSERT here or in the other helpers returns from that helper only, so expectWellFormedPart
// still runs its remaining checks on the same limb.
void expectBodiesAndJoints(const CustomKranixLimbComponent& limb, const GameObject& root) {
    expectAllWithin(limb.rgBodies, root, "bodies");
    for (const Handle<Rigidbody>& body : limb.rgBodies)
        EXPECT_TRUE(body->isKinematic()) << "the robot wakes the bodies in battle";
    ASSERT_TRUE(limb.connectingJoint);
    // The connecting joint must sit on the same object as one of the limb's own bodies.
    EXPECT_TRUE(holds(limb.rgBodies, limb.connectingJoint->getComponent<Rigidbody>()));
    expectAllWithin(limb.joints, root, "joints");
    for (const Handle<ConfigurableJoint>& joint : limb.joints) {
        EXPECT_TRUE(holds(limb.rgBodies, joint->connectedBody())) << "a joint between the limb's bodies";
        // Compared exactly, not within a tolerance: the joint has to carry the very value that
        // jointDrive() returns.
        EXPECT_EQ(joint->angularXDrive().positionSpring, limb.jointDrive().positionSpring)
            << "driven as its defaults say before a robot file sets it up";
        EXPECT_GT(joint->angularXDrive().positionSpring, 0.0f);
        const auto* follower = joint->getComponent<LimbJointTarget>();
        ASSERT_NE(follower, nullptr) << "nothing gives this joint its target";
        // The follower sits on the joint's object and must point back at that same joint; a link
        // to a neighbouring joint would send the bone's pose to the wrong place.
        EXPECT_EQ(follower->joint.get(), joint.get());
        ASSERT_TRUE(follower->bone) << "no bone to follow";
        EXPECT_TRUE(within(*follower->bone, root));
    }
    EXPECT_GT(limb.strengthFactor, 0.0f);
    EXPECT_GT(limb.mass, 0.0f);
    EXPECT_GT(limb.strength, 0);
}

void expectHealthAndDamageTakers(const CustomKranixLimbComponent& limb) {
    // dynamic_cast gives null for a null pointer as well as for a wrong type, so the assert below
    // covers both.
    const auto* health = dynamic_cast<const LimbBotComponent*>(limb.limbBotComponent.get());
    ASSERT_NE(health, nullptr);
    EXPECT_GT(health->initialHealth, 0.0f);
    EXPECT_EQ(health->connectingJoint.get(), limb.connectingJoint.get()) << "a dead limb must come loose";
    // The link has to run both ways, from limb to health and back to this very limb, so the
    // addresses are compared.
    EXPECT_EQ(health->motionComponent.get(), &limb);
    EXPECT_FALSE(limb.damageTakers.empty());
    for (const Handle<Collider>& collider : limb.colliders) {
        // Each collider carries two takers on its own object, one for the robot and one for the
        // limb, and the second must lead to this limb's health.
        EXPECT_NE(collider->getComponent<BotDamageTaker>(), nullptr) << "a hit here would spare the robot";
        const auto* taker = collider->getComponent<BotComponentDamageTaker>();
        ASSERT_NE(taker, nullptr) << "a hit here would spare the limb";
        EXPECT_EQ(taker->botComponent.get(), health);
    }
}

// The limb is its one docking space: every snap surface on its mount docks there.
void expectSnappersDockOnTheLimb(const CustomKranixLimbComponent& limb) {
    EXPECT_FALSE(limb.snappers.empty());
    // front() needs at least one docking space in the limb.
    for (const CustomKranixSnapper* marker : snapMarkers(limb))
        EXPECT_EQ(marker->dockingSpace.get(), limb.dockingSpaces.front().get());
}

// The states the part names exist on layer 0, and its action labels have texts.
template <typename Part>
void expectStatesAndLabels(const Part& part, bool punchesReturn) {
    ASSERT_TRUE(part.animator);
    const Animator& rig = *part.animator;
    // Index 0 is the idle state and 1 to 4 are the actions; the loop over return states below
    // starts at 1 because of this order.
    const std::array names{part.animationIdle, part.animation1, part.animation2, part.animation3,
                           part.animation4};
    for (const std::string& name : names) {
        EXPECT_FALSE(name.empty());
        EXPECT_TRUE(rig.hasState(name, 0)) << "no state " << name;
    }
    const AnimatorLayer& layer = rig.controller->layers.front();
    EXPECT_EQ(layer.initialState()->name, part.animationIdle) << "the limb starts idle";
    if (punchesReturn) {
        for (size_t i = 1; i < names.size(); ++i)
            EXPECT_EQ(layer.find(names[i])->nextState, part.animationIdle) << names[i] << " never ends";
    }
    for (int label : {part.anim1Label, part.anim2Label, part.anim3Label, part.anim4Label})
        EXPECT_FALSE(TextRepo::getTextInEnglish(label).empty()) << "no text " << label;
}

void expectWellFormedPart(const GameObject& root) {
    const auto* limb = dynamic_cast<const CustomKranixLimbComponent*>(thePart(root));
    ASSERT_NE(limb, nullptr);
    // The template's root carries no body of its own; the bodies listed in the limb are checked to
    // lie within it.
    EXPECT_EQ(root.getComponent<Rigidbody>(), nullptr) << "the limb hangs on the body above its part";
    expectBodiesAndJoints(*limb, root);
    expectHealthAndDamageTakers(*limb);
    expectPartPieces(*limb, root);
    expectSnappersFaceOut(*limb, root);
    expectSnappersDockOnTheLimb(*limb);
    expectTeamColouredMeshes(limb->teamColourSetter);
    // The branch goes by the component's type, not by the row's path. A limb that is neither a leg
    // nor a puncher fails at the assert in the else branch.
    if (const auto* leg = dynamic_cast<const CustomKranixLegComponent*>(limb)) {
        // Leg actions are not required to lead back to idle; punches are.
        expectStatesAndLabels(*leg, false);
        ASSERT_TRUE(leg->footStep);
        EXPECT_TRUE(within(leg->footStep->transform(), root));
        EXPECT_EQ(limb->mirrorEquivalent, 0) << "a leg is its own mirror";
    } else {
        const auto* puncher = dynamic_cast<const CustomKranixPhysicalPuncherComponent*>(limb);
        ASSERT_NE(puncher, nullptr);
        expectStatesAndLabels(*puncher, true);
        EXPECT_NE(limb->mirrorEquivalent, 0) << "an arm's twin is on the other side";
    }
}

// The action labels' texts come from a fresh text table.
class RobotLimbTemplatesTest : public TemplateTest {
protected:
    void SetUp() override {
        // The reset comes before the base set-up, so whatever that does already meets the fresh
        // table.
        TextRepo::resetForTests();
        TemplateTest::SetUp();
    }
};

TEST_F(RobotLimbTemplatesTest, EveryLegAndPuncherRowHasAWellFormedTemplate) {
    const std::vector<PrefabsManager::Row> rows = rowsUnder({LEGS, PUNCHERS});
    // 8 + 7 + 4 + 4 = 23. The exact count also keeps the test from passing on an empty list, and
    // it must change when a row is added or removed.
    ASSERT_EQ(rows.size(), 23u) << "8 legs, 7 leg previews, 4 punchers and theirs";
    expectEveryRowWellFormed(
        rows, [](const PrefabsManager::Row&, const GameObject& root) { expectWellFormedPart(root); });
}

TEST_F(RobotLimbTemplatesTest, EachPunchersTwinIsTheSameArmOnTheOtherSide) {
    for (const PrefabsManager::Row& row : rowsUnder({LEGS, PUNCHERS})) {
        // Leg rows and previews are passed over, which leaves the four real punchers.
        if (!row.path.starts_with(PUNCHERS) || row.path.ends_with(PREVIEW))
            continue;
        SCOPED_TRACE(std::string(row.path));
        const auto* arm = Resources::load(row.path)->getComponent<CustomKranixLimbComponent>();
        PrefabsManager::buildTables();
        // mirrorEquivalent is the key into the table of prefab names, so the twin is found by
        // number and then loaded by path.
        const std::string twinPath = PrefabsManager::prefabNames().at(arm->mirrorEquivalent);
        const auto* twin = Resources::load(twinPath)->getComponent<CustomKranixLimbComponent>();
        ASSERT_NE(twin, nullptr);
        // Following the twin's own link must lead back to the starting row, so the pairing holds
        // in both directions.
        EXPECT_EQ(PrefabsManager::prefabNames().at(twin->mirrorEquivalent), row.path);
        const float side = arm->rgBodies.back()->transform().localPosition().x;
        const float twinSide = twin->rgBodies.back()->transform().localPosition().x;
        // Zero is ruled out first because two arms centred at 0 would pass the mirror check. With
        // a side of 0.3, the twin has to be at -0.3.
        EXPECT_NE(side, 0.0f);
        EXPECT_FLOAT_EQ(side, -twinSide);
    }
}

// The rig's animation reaches the bodies: a leg set up on a robot and woken follows its crouch.
TEST_F(RobotLimbTemplatesTest, AWokenLegFollowsItsAnimationThroughItsJoints) {
    CustomKranix& robot = makeRobot<IdleRobot<CustomKranix>>();
    // A kinematic body is not moved by forces, so the pull of the limb's joints cannot shift the
    // robot and disturb the measurement.
    robot.mainRgBody->setKinematic(true);
    const GameObject* original = Resources::load(std::string(LEGS) + "Leg3");
    ASSERT_NE(original, nullptr);
    GameObject& copy = Object::instantiate(*original, robot.transform());
    copy.transform().setLocalPosition({0.0f, -0.5f, 0.0f}); // under the robot's box
    auto* leg = copy.getComponent<CustomKranixLegComponent>();
    leg->init(&robot);
    engine.runFrame(STEP);
    // The template's bodies are kinematic, so the joint drives cannot move them until this call
    // wakes them.
    leg->activateRgBodies();
    // Without gravity the limb's weight does not drag the joints away from the animated pose.
    for (const Handle<Rigidbody>& body : leg->rgBodies)
        body->setUseGravity(false);
    leg->action4State = true; // nothing clears it: no robot runs its ticks here
    for (int i = 0; i < 100; ++i)
        engine.runFrame(STEP);
    // The indices fix the order of the leg's bodies: mount, upper, lower. Reordering rgBodies in
    // the template breaks the angles below.
    const Transform& mount = leg->rgBodies[0]->transform();
    const Transform& upper = leg->rgBodies[1]->transform();
    const Transform& lower = leg->rgBodies[2]->transform();
    // The angle has no sign, so a thigh swung backwards by 35 would read the same; the thighEnd
    // check settles the direction.
    const auto pitch = [](const Transform& from, const Transform& to) {
        return Quaternion::angle(from.rotation(), to.rotation());
    };
    // The crouch: thigh forward 35, knee bent 70, so the shin leans back 35; the drives give a
    // little against each other.
    constexpr float GIVE = 5.0f;
    EXPECT_NEAR(pitch(mount, upper), 35.0f, GIVE);
    EXPECT_NEAR(pitch(upper, lower), 70.0f, GIVE);
    // This shows that the knee bends against the thigh: 70 - 35 = 35, while bending the same way
    // would give 35 + 70 = 105.
    EXPECT_NEAR(pitch(mount, lower), 35.0f, GIVE);
    // A point 0.25 down the thigh in its own space; once turned into world space, a z beyond the
    // pivot's means the thigh points forward.
    const Vector3 thighEnd = upper.transformPoint({0.0f, -0.25f, 0.0f});
    EXPECT_GT(thighEnd.z, upper.position().z) << "the thigh swings forward";
}

// A woken arm on a robot's right side throws its punch forward and comes back to its guard.
TEST_F(RobotLimbTemplatesTest, AWokenArmPunchesForwardAndComesBack) {
    CustomKranix& robot = makeRobot<IdleRobot<CustomKranix>>();
    robot.mainRgBody->setKinematic(true);
    GameObject& copy = Object::instantiate(*Resources::load(std::string(PUNCHERS) + "1R"), robot.transform());
    copy.transform().setLocalPosition({0.5f, 0.0f, 0.0f}); // on the robot box's right face
    auto* arm = copy.getComponent<CustomKranixPhysicalPuncherComponent>();
    ASSERT_NE(arm, nullptr);
    arm->init(&robot);
    engine.runFrame(STEP);
    arm->activateRgBodies();
    const Transform& fist = arm->rgBodies.back()->transform();
    const auto settle = [&](float seconds) {
        for (float t = 0.0f; t < seconds; t += STEP)
            engine.runFrame(STEP);
    };
    // The guard position is read only after a second of settling, since it is the baseline for
    // both the reach and the return.
    settle(1.0f);
    const Vector3 guard = fist.position();
    arm->action1State = true; // nothing clears it: no robot runs its ticks here
    float reach = 0.0f;
    for (int i = 0; i < 10; ++i) {
        engine.runFrame(STEP);
        // Keeps the furthest point over the ten frames, because the fist may already be on its way
        // back at the last one. Starting from 0, a fist that only moves backwards leaves the reach
        // at 0.
        reach = std::max(reach, fist.position().z - guard.z);
    }
    // Cleared by hand so that the flag no longer asks for a punch while the arm returns to idle.
    arm->action1State = false;
    settle(2.0f);
    EXPECT_GT(reach, 0.2f) << "the fist goes out in front";
    EXPECT_TRUE(arm->animator->isCurrentState(arm->animationIdle));
    EXPECT_LT(Vector3::distance(fist.position(), guard), 0.05f) << "and comes back to its guard";
}

} // namespace
} // namespace kx::test
