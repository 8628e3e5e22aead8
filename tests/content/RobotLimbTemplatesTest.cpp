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

constexpr std::string_view LEGS = "CustomKranixComponents/Legs/";
constexpr std::string_view PUNCHERS = "CustomKranixComponents/Weapons/EmptyPuncher";
constexpr std::string_view PREVIEW = "Highlight";
constexpr float STEP = 0.02f;

// Chosen by folder alone, so that a row the table misreads still shows up here.
std::vector<PrefabsManager::Row> limbRows() {
    std::vector<PrefabsManager::Row> rows;
    for (const PrefabsManager::Row& row : PrefabsManager::catalogueRows())
        if (row.path.starts_with(LEGS) || row.path.starts_with(PUNCHERS))
            rows.push_back(row);
    return rows;
}

bool within(const Transform& t, const GameObject& root) {
    for (const Transform* at = &t; at != nullptr; at = at->parent())
        if (&at->gameObject() == &root)
            return true;
    return false;
}

template <typename T>
void expectAllWithin(const std::vector<Handle<T>>& list, const GameObject& root, const char* what) {
    EXPECT_FALSE(list.empty()) << what;
    for (const Handle<T>& entry : list) {
        ASSERT_TRUE(entry) << what;
        EXPECT_TRUE(within(entry->transform(), root)) << what << " outside the part";
    }
}

bool isLimbBody(const CustomKranixLimbComponent& limb, const Rigidbody* body) {
    return std::ranges::any_of(limb.rgBodies, [body](const Handle<Rigidbody>& b) { return b.get() == body; });
}

void expectBodiesAndJoints(const CustomKranixLimbComponent& limb, const GameObject& root) {
    expectAllWithin(limb.rgBodies, root, "bodies");
    for (const Handle<Rigidbody>& body : limb.rgBodies)
        EXPECT_TRUE(body->isKinematic()) << "the robot wakes the bodies in battle";
    ASSERT_TRUE(limb.connectingJoint);
    EXPECT_TRUE(isLimbBody(limb, limb.connectingJoint->getComponent<Rigidbody>()));
    expectAllWithin(limb.joints, root, "joints");
    for (const Handle<ConfigurableJoint>& joint : limb.joints) {
        EXPECT_TRUE(isLimbBody(limb, joint->connectedBody())) << "a joint between the limb's bodies";
        EXPECT_EQ(joint->angularXDrive().positionSpring, limb.jointDrive().positionSpring)
            << "driven as its defaults say before a robot file sets it up";
        EXPECT_GT(joint->angularXDrive().positionSpring, 0.0f);
        const auto* follower = joint->getComponent<LimbJointTarget>();
        ASSERT_NE(follower, nullptr) << "nothing gives this joint its target";
        EXPECT_EQ(follower->joint.get(), joint.get());
        ASSERT_TRUE(follower->bone) << "no bone to follow";
        EXPECT_TRUE(within(*follower->bone, root));
    }
    EXPECT_GT(limb.strengthFactor, 0.0f);
    EXPECT_GT(limb.mass, 0.0f);
    EXPECT_GT(limb.strength, 0);
}

void expectHealthAndDamageTakers(const CustomKranixLimbComponent& limb) {
    const auto* health = dynamic_cast<const LimbBotComponent*>(limb.limbBotComponent.get());
    ASSERT_NE(health, nullptr);
    EXPECT_GT(health->initialHealth, 0.0f);
    EXPECT_EQ(health->connectingJoint.get(), limb.connectingJoint.get()) << "a dead limb must come loose";
    EXPECT_EQ(health->motionComponent.get(), &limb);
    EXPECT_FALSE(limb.damageTakers.empty());
    for (const Handle<Collider>& collider : limb.colliders) {
        EXPECT_EQ(collider->gameObject().layer(), Layers::UNIT_PARTS);
        EXPECT_FALSE(collider->isTrigger());
        EXPECT_NE(collider->getComponent<BotDamageTaker>(), nullptr) << "a hit here would spare the robot";
        const auto* taker = collider->getComponent<BotComponentDamageTaker>();
        ASSERT_NE(taker, nullptr) << "a hit here would spare the limb";
        EXPECT_EQ(taker->botComponent.get(), health);
    }
}

void expectSnappersAndDocking(const CustomKranixLimbComponent& limb, const GameObject& root) {
    expectAllWithin(limb.dockingSpaces, root, "docking spaces");
    EXPECT_FALSE(limb.snappers.empty());
    for (const Handle<GameObject>& snapper : limb.snappers) {
        ASSERT_TRUE(snapper);
        const auto* marker = snapper->getComponent<CustomKranixSnapper>();
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->dockingSpace.get(), limb.dockingSpaces.front().get());
        const Collider* surface = snapper->getComponent<Collider>();
        ASSERT_NE(surface, nullptr);
        EXPECT_FALSE(surface->isTrigger()) << "the placement ray skips triggers";
    }
    EXPECT_TRUE(limb.deleteMarker);
}

void expectColourSetter(const Handle<TeamColourSetter>& setter) {
    ASSERT_TRUE(setter);
    EXPECT_TRUE(setter->red && setter->blue && setter->gold && setter->green);
    EXPECT_FALSE(setter->meshes.empty());
}

// The states the part names exist on layer 0, and its action labels have texts.
template <typename Part>
void expectStatesAndLabels(const Part& part, bool punchesReturn) {
    ASSERT_TRUE(part.animator);
    const Animator& rig = *part.animator;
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
    EXPECT_EQ(root.transform().localScale(), Vector3::one()) << "parts are built at unit scale";
    const auto parts = root.getComponentsInChildren<CustomKranixComponent>(true);
    ASSERT_EQ(parts.size(), 1u) << "one part component per part";
    const auto* limb = dynamic_cast<const CustomKranixLimbComponent*>(parts.front());
    ASSERT_NE(limb, nullptr);
    EXPECT_EQ(&limb->gameObject(), &root);
    EXPECT_EQ(root.getComponent<Rigidbody>(), nullptr) << "the limb hangs on the body above its part";
    expectBodiesAndJoints(*limb, root);
    expectHealthAndDamageTakers(*limb);
    expectSnappersAndDocking(*limb, root);
    expectColourSetter(limb->teamColourSetter);
    expectAllWithin(limb->meshes, root, "meshes");
    if (const auto* leg = dynamic_cast<const CustomKranixLegComponent*>(limb)) {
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

// The ghost shows the shape and nothing else: it must not catch the placement ray, fall or act.
void expectWellFormedPreview(const GameObject& root) {
    EXPECT_FALSE(root.getComponentsInChildren<MeshRenderer>(true).empty());
    EXPECT_TRUE(root.getComponentsInChildren<Collider>(true).empty());
    EXPECT_TRUE(root.getComponentsInChildren<Rigidbody>(true).empty());
    EXPECT_EQ(root.getComponentInChildren<CustomKranixComponent>(true), nullptr);
    EXPECT_EQ(root.getComponentInChildren<Animator>(true), nullptr);
}

class RobotLimbTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Bot::clearRepo();
        TextRepo::resetForTests();
        registerContent();
    }

    Engine engine;
};

TEST_F(RobotLimbTemplatesTest, EveryLegAndPuncherRowHasAWellFormedTemplate) {
    const std::vector<PrefabsManager::Row> rows = limbRows();
    ASSERT_EQ(rows.size(), 23u) << "8 legs, 7 leg previews, 4 punchers and theirs";
    for (const PrefabsManager::Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.index) + " " + std::string(row.path));
        const GameObject* root = Resources::load(row.path);
        if (root == nullptr) {
            ADD_FAILURE() << "no template";
            continue;
        }
        if (row.path.ends_with(PREVIEW))
            expectWellFormedPreview(*root);
        else
            expectWellFormedPart(*root);
    }
}

TEST_F(RobotLimbTemplatesTest, EachPunchersTwinIsTheSameArmOnTheOtherSide) {
    for (const PrefabsManager::Row& row : limbRows()) {
        if (!row.path.starts_with(PUNCHERS) || row.path.ends_with(PREVIEW))
            continue;
        SCOPED_TRACE(std::string(row.path));
        const auto* arm = Resources::load(row.path)->getComponent<CustomKranixLimbComponent>();
        PrefabsManager::buildTables();
        const std::string twinPath = PrefabsManager::prefabNames().at(arm->mirrorEquivalent);
        const auto* twin = Resources::load(twinPath)->getComponent<CustomKranixLimbComponent>();
        ASSERT_NE(twin, nullptr);
        EXPECT_EQ(PrefabsManager::prefabNames().at(twin->mirrorEquivalent), row.path);
        const float side = arm->rgBodies.back()->transform().localPosition().x;
        const float twinSide = twin->rgBodies.back()->transform().localPosition().x;
        EXPECT_NE(side, 0.0f);
        EXPECT_FLOAT_EQ(side, -twinSide);
    }
}

// The rig's animation reaches the bodies: a leg set up on a robot and woken follows its crouch.
TEST_F(RobotLimbTemplatesTest, AWokenLegFollowsItsAnimationThroughItsJoints) {
    CustomKranix& robot = makeRobot<IdleRobot<CustomKranix>>();
    robot.mainRgBody->setKinematic(true);
    const GameObject* original = Resources::load(std::string(LEGS) + "Leg3");
    ASSERT_NE(original, nullptr);
    GameObject& copy = Object::instantiate(*original, robot.transform());
    copy.transform().setLocalPosition({0.0f, -0.5f, 0.0f}); // under the robot's box
    auto* leg = copy.getComponent<CustomKranixLegComponent>();
    leg->init(&robot);
    engine.runFrame(STEP);
    leg->activateRgBodies();
    for (const Handle<Rigidbody>& body : leg->rgBodies)
        body->setUseGravity(false);
    leg->action4State = true; // nothing clears it: no robot runs its ticks here
    for (int i = 0; i < 100; ++i)
        engine.runFrame(STEP);
    const Transform& mount = leg->rgBodies[0]->transform();
    const Transform& upper = leg->rgBodies[1]->transform();
    const Transform& lower = leg->rgBodies[2]->transform();
    const auto pitch = [](const Transform& from, const Transform& to) {
        return Quaternion::angle(from.rotation(), to.rotation());
    };
    // The crouch: thigh forward 35, knee bent 70, so the shin leans back 35; the drives give a
    // little against each other.
    constexpr float GIVE = 5.0f;
    EXPECT_NEAR(pitch(mount, upper), 35.0f, GIVE);
    EXPECT_NEAR(pitch(upper, lower), 70.0f, GIVE);
    EXPECT_NEAR(pitch(mount, lower), 35.0f, GIVE);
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
    settle(1.0f);
    const Vector3 guard = fist.position();
    arm->action1State = true; // nothing clears it: no robot runs its ticks here
    float reach = 0.0f;
    for (int i = 0; i < 10; ++i) {
        engine.runFrame(STEP);
        reach = std::max(reach, fist.position().z - guard.z);
    }
    arm->action1State = false;
    settle(2.0f);
    EXPECT_GT(reach, 0.2f) << "the fist goes out in front";
    EXPECT_TRUE(arm->animator->isCurrentState(arm->animationIdle));
    EXPECT_LT(Vector3::distance(fist.position(), guard), 0.05f) << "and comes back to its guard";
}

} // namespace
} // namespace kx::test
