#include "content/templates/robots/RobotBaseTemplates.h"

#include "foundation/core/Utils.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/core/Resources.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/HingeJoint.h"
#include "robots/core/ABox.h"
#include "robots/core/CustomKranixBase1.h"
#include "robots/core/GroundCustomKranix.h"
#include "tests/content/UnitBattleFixture.h"
#include "units/perception/EnemyDetector.h"
#include "units/perception/TargetPoints.h"

#include "tests/robots/core/RobotTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

namespace kx {
// Failures name the base, not the bytes of its row.
void PrintTo(const RobotBaseTemplates::Spec& spec, std::ostream* out) {
    *out << spec.name;
}
} // namespace kx

namespace kx::test {
namespace {

using RobotClass = RobotBaseTemplates::RobotClass;
using Spec = RobotBaseTemplates::Spec;

// The robot hooks of its battle behaviour, as no-ops, except that every physics step runs the
// robot's balancing and steering controllers with the forces customKranixInit gave it: what the
// base's inertia must keep settling.
template <typename Base>
class Balanced : public WithoutBattleHooks<Base> {
public:
    void fixedUpdateExtra() override {
        this->balancingUpright(this->balancingForce, this->balancingForce, this->balancingSpeed,
                               this->balancingSpeed);
        this->directionUpright(this->directionForce, this->directionSpeed);
    }
};

Resources::Builder balancedBuilder(const Spec& spec) {
    return [&spec](GameObject& root) {
        switch (spec.robotClass) {
        case RobotClass::Robot:
            RobotBaseTemplates::build(root, spec, root.addComponent<Balanced<CustomKranix>>());
            return;
        case RobotClass::Box:
            RobotBaseTemplates::build(root, spec, root.addComponent<Balanced<ABox>>());
            return;
        case RobotClass::Ground:
            RobotBaseTemplates::build(root, spec, root.addComponent<Balanced<CustomKranixBase1>>());
            return;
        }
    };
}

// The levels customKranixInit turns into forces and speeds.
struct Levels {
    int balancing;
    int direction;
    int sideways;
};
constexpr Levels STRONGEST{.balancing = 4, .direction = 4, .sideways = 3};
constexpr Levels MIDDLE{.balancing = 2, .direction = 2, .sideways = 0};

void initRobot(CustomKranix& robot, const Levels& levels, float mainBodyMass, float totalMass) {
    robot.customKranixInit(10, levels.balancing, levels.direction, false, "", levels.sideways, 3, 100.0f,
                           mainBodyMass, 2.25f, 7.0f, 90.0f, 0.0f, totalMass, 0, {}, {}, {}, {}, {}, {}, {},
                           {}, {}, {}, {}, {});
}

std::string rowName(const ::testing::TestParamInfo<Spec>& info) {
    return info.param.name;
}

class RobotBaseTemplateTest : public UnitBattleFixture, public ::testing::WithParamInterface<Spec> {
protected:
    // A copy of the base's template as the catalogue would make one, its robot with the
    // controllers only.
    CustomKranix& make(const Vector3& at = Vector3::zero(),
                       const Quaternion& rotation = Quaternion::identity()) {
        const std::string path = std::string("Tests/RobotBase/") + GetParam().name;
        Resources::registerTemplate(path, balancedBuilder(GetParam()));
        GameObject* copy = PrefabsManager::createItem(Resources::load(path), at, rotation);
        EXPECT_NE(copy, nullptr);
        return *copy->getComponent<CustomKranix>();
    }
};

// What battle start, the frame hooks, perception, death and the editor read of the base.
struct Field {
    const char* name;
    bool (*set)(const CustomKranix&);
};
const Field FIELDS[] = {
    {"mainRgBody", [](const CustomKranix& r) { return bool(r.mainRgBody); }},
    {"dockingSpaces", [](const CustomKranix& r) { return !r.dockingSpaces.empty(); }},
    {"uprightForwardRef", [](const CustomKranix& r) { return bool(r.uprightForwardRef); }},
    {"bellyForwardRef", [](const CustomKranix& r) { return bool(r.bellyForwardRef); }},
    {"backForwardRef", [](const CustomKranix& r) { return bool(r.backForwardRef); }},
    {"patrolDir", [](const CustomKranix& r) { return bool(r.patrolDir); }},
    {"body", [](const CustomKranix& r) { return bool(r.body); }},
    {"mesh", [](const CustomKranix& r) { return bool(r.mesh); }},
    {"coll", [](const CustomKranix& r) { return bool(r.coll); }},
    {"agent on the motion target",
     [](const CustomKranix& r) {
         return r.agent && r.motionTarget && &r.agent->transform() == r.motionTarget.get();
     }},
    {"camAnchor", [](const CustomKranix& r) { return bool(r.camAnchor); }},
    {"TargetPoints with its highest point",
     [](const CustomKranix& r) {
         return r.targetPoints && r.targetPoints->highestPoint && !r.targetPoints->points.empty();
     }},
    {"EnemyDetector of the robot",
     [](const CustomKranix& r) { return r.enemyDetector && r.enemyDetector->myUnit.get() == &r; }},
    {"midRangeAudioSource", [](const CustomKranix& r) { return bool(r.midRangeAudioSource); }},
    {"team colour setter",
     [](const CustomKranix& r) { return !r.teamColourSetters.empty() && r.teamColourSetters[0]; }},
    {"health bar", [](const CustomKranix& r) { return bool(r.healthBar); }},
    {"selection circle", [](const CustomKranix& r) { return bool(r.selectionCircle); }},
};

TEST_P(RobotBaseTemplateTest, HasEveryFieldBattleAndTheEditorRead) {
    const CustomKranix& robot = make();
    for (const Field& field : FIELDS)
        EXPECT_TRUE(field.set(robot)) << field.name;
    ASSERT_TRUE(robot.mainRgBody);
    const Transform& hull = robot.mainRgBody->transform();
    // Death switches coll off and destroys mesh: both must be the body's own, not a part's.
    EXPECT_EQ(&robot.coll->transform(), &hull);
    EXPECT_TRUE(robot.mesh->transform().isChildOf(hull));
    // Battle start re-parents every body under the folder, so the folder is not one of them.
    EXPECT_EQ(robot.body->getComponent<Rigidbody>(), nullptr);
    EXPECT_NE(std::ranges::find(robot.rgBodies, robot.mainRgBody), robot.rgBodies.end());
    // The highest point is moved to the damage target, an offset from the main body.
    EXPECT_EQ(robot.targetPoints->highestPoint->parent(), &hull);
}

// The controllers push with the robot's total mass times CONTROLLER_FORCE_PER_MASS; lying down
// they balance about the body's x and y axes and steer about z, so every axis takes the larger.
TEST_P(RobotBaseTemplateTest, InertiaSettlesTheControllersOfTheHeaviestRobot) {
    CustomKranix& robot = make();
    initRobot(robot, STRONGEST, GetParam().bodyMass, GetParam().heaviestRobot);
    const float force = GetParam().heaviestRobot * CustomKranix::CONTROLLER_FORCE_PER_MASS;
    EXPECT_FLOAT_EQ(robot.balancingForce, force);
    EXPECT_FLOAT_EQ(robot.directionForce, force);
    expectSoundBody(robot, robot.balancingForce, robot.directionForce);
    const Vector3 inertia = robot.mainRgBody->inertiaTensor();
    for (float axis : {inertia.x, inertia.y, inertia.z})
        EXPECT_GE(axis, 2.0f * force * STEP);
    EXPECT_GE(GetParam().heaviestRobot, 2.0f * GetParam().bodyMass) << "the editor's warning comes first";
}

TEST_P(RobotBaseTemplateTest, DockingSpacesLieApartOnTheBodysFaces) {
    const CustomKranix& robot = make();
    const Transform& hull = robot.mainRgBody->transform();
    const Vector3 half = GetParam().bodySize * 0.5f;
    ASSERT_EQ(robot.dockingSpaces.size(), GetParam().dockingFaces.size());
    for (size_t i = 0; i < robot.dockingSpaces.size(); ++i) {
        SCOPED_TRACE(i);
        const Transform& space = *robot.dockingSpaces[i];
        EXPECT_EQ(space.parent(), &hull) << "parts move with the body";
        const Vector3 p = space.localPosition();
        const float outermost =
            std::max({std::abs(p.x) / half.x, std::abs(p.y) / half.y, std::abs(p.z) / half.z});
        EXPECT_NEAR(outermost, 1.0f, 1e-4f) << "on a face";
        for (size_t j = 0; j < i; ++j)
            EXPECT_GT(Vector3::distance(p, robot.dockingSpaces[j]->localPosition()), 0.1f)
                << "apart from " << j;
    }
}

// The strongest controllers on a base dropped slightly tilted: a base whose inertia is too small
// for them overshoots every step and spins up instead of settling.
TEST_P(RobotBaseTemplateTest, StandsUprightOnFlatGroundUnderItsControllers) {
    for (const Levels& levels : {MIDDLE, STRONGEST}) {
        SCOPED_TRACE(levels.balancing);
        CustomKranix& robot = make({0.0f, 0.3f, 0.0f}, Quaternion::euler(8.0f, 0.0f, 8.0f));
        initRobot(robot, levels, GetParam().bodyMass, Utils::calculateTotalMass(robot.transform()));
        engine.runFrame(STEP);
        robot.activateForBattleImmediate();
        for (float t = 0.0f; t < 3.0f; t += STEP)
            engine.runFrame(STEP);
        const Rigidbody& body = *robot.mainRgBody;
        EXPECT_GT(body.transform().up().y, std::cos(3.0f * 3.14159f / 180.0f));
        EXPECT_LT(body.angularVelocity().magnitude(), 0.1f);
        EXPECT_NEAR(body.transform().position().y, GetParam().rideHeight, 0.05f)
            << "standing on its bottom or wheels";
        Object::destroy(robot.gameObject());
        engine.runFrame(STEP);
    }
}

INSTANTIATE_TEST_SUITE_P(Bases, RobotBaseTemplateTest, ::testing::ValuesIn(RobotBaseTemplates::specs()),
                         rowName);

// The ground robot's references are wired to the template's objects.
void expectGroundWired(const GroundCustomKranix& robot, const Transform* dirRef, const Transform* vroom) {
    EXPECT_EQ(robot.dirRef.get(), dirRef);
    ASSERT_TRUE(robot.vroomAudioSource && robot.vroomAnimator);
    EXPECT_EQ(&robot.vroomAudioSource->transform(), vroom);
    EXPECT_EQ(&robot.vroomAnimator->transform(), vroom);
}

// The ground base: four wheels that roll freely until the robot drives, the direction reference
// its ranged engagement turns, and its engine sound with the levels direct control plays.
class GroundBaseTemplateTest : public UnitBattleFixture {};

TEST_F(GroundBaseTemplateTest, HasFourFreeWheelsAndAnEngine) {
    const auto spec = std::ranges::find(RobotBaseTemplates::specs(), RobotClass::Ground, &Spec::robotClass);
    ASSERT_NE(spec, RobotBaseTemplates::specs().end());
    Resources::registerTemplate("Tests/RobotBase/Ground", balancedBuilder(*spec));
    GameObject& root = *PrefabsManager::createItem(Resources::load("Tests/RobotBase/Ground"), Vector3::zero(),
                                                   Quaternion::identity());
    const auto& robot = *root.getComponent<CustomKranixBase1>();
    for (const Handle<HingeJoint>& wheel :
         {robot.wheel1Joint, robot.wheel2Joint, robot.wheel3Joint, robot.wheel4Joint}) {
        ASSERT_TRUE(wheel);
        EXPECT_FALSE(wheel->useMotor());
        EXPECT_GT(wheel->motor().force, 0.0f) << "walk() has a motor to switch on";
        EXPECT_EQ(wheel->connectedBody(), robot.mainRgBody.get());
        EXPECT_NE(std::ranges::find(robot.joints, Handle<Joint>(*wheel)), robot.joints.end())
            << "broken at death";
    }
    const Transform* dirRef = root.transform().find("Hull/DirRef");
    const Transform* vroom = root.transform().find("Hull/Vroom");
    ASSERT_NE(dirRef, nullptr);
    ASSERT_NE(vroom, nullptr);
    expectGroundWired(robot, dirRef, vroom);
    const AudioSource* source = vroom->getComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->loop());
    const Animator* level = vroom->getComponent<Animator>();
    ASSERT_NE(level, nullptr);
    expectClips({{.animator = level, .state = "VRoomOn05", .within = 1.0f},
                 {.animator = level, .state = "VRoomOff2", .within = 1.0f}});
}

// The catalogue rows themselves, once every robot class can be made.
class RobotBaseCatalogueTest : public UnitBattleFixture {};

bool hasClass(const CustomKranix& robot, RobotClass robotClass) {
    switch (robotClass) {
    case RobotClass::Box:
        return dynamic_cast<const ABox*>(&robot) != nullptr;
    case RobotClass::Ground:
        return dynamic_cast<const CustomKranixBase1*>(&robot) != nullptr;
    case RobotClass::Robot:
        break;
    }
    return !dynamic_cast<const ABox*>(&robot) && !dynamic_cast<const GroundCustomKranix*>(&robot);
}

TEST_F(RobotBaseCatalogueTest, EachRowMakesARobotOfItsClass) {
    for (const Spec& spec : RobotBaseTemplates::specs()) {
        SCOPED_TRACE(spec.name);
        GameObject* object = PrefabsManager::createItem(spec.index, Vector3::zero(), Quaternion::identity());
        ASSERT_NE(object, nullptr);
        const CustomKranix* robot = object->getComponent<CustomKranix>();
        ASSERT_NE(robot, nullptr);
        EXPECT_TRUE(hasClass(*robot, spec.robotClass));
        EXPECT_EQ(robot->dockingSpaces.size(), spec.dockingFaces.size());
    }
}

} // namespace
} // namespace kx::test
