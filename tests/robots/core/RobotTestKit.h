#pragma once

#include "foundation/core/Layers.h"
#include "foundation/core/Utils.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "robots/core/ABox.h"
#include "robots/core/CustomKranix.h"
#include "robots/core/CustomKranixBase1.h"
#include "robots/joints/TransformationJointRotator.h"
#include "robots/motion/CustomKranixLegComponent.h"
#include "robots/motion/CustomKranixThrusterComponent.h"
#include "robots/motion/CustomKranixWheelComponent.h"
#include "robots/weapons/CustomKranixMeleeWeapon.h"
#include "tests/platform/navigation/NavTestScene.h"
#include "tests/robots/weapons/TestWeapons.h" // TestWeapon, TestMeleeWeapon

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace kx::test {

// A part of an abstract kind made concrete, for tests of what the robot reads of any such part.
template <typename Base>
class StubPart : public Base {
public:
    void startExtra() override {}
    void copyProps(CustomKranixComponent&) override {}
    void kill() override {}
};
using TestMotionPart = StubPart<CustomKranixMotionComponent>; // a kind the robot knows no more of
// The real kinds, left without their templates' bodies and joints: what the sorting reads.
using TestJoint = TransformationJointRotator;
using TestLimb = CustomKranixLegComponent;
using TestWheel = CustomKranixWheelComponent;

// A robot whose frame, AI, order and control hooks do nothing, for tests of one behaviour alone;
// its physics step stays its own.
template <typename Base>
class WithoutBattleHooks : public Base {
public:
    void controlProcessing(Camera&, Transform&) override {}
    void moveCommand(const Vector3&) override {}
    void attackCommand(Bot*) override {}
    void killExtra() override {}
    void AIProcessing() override {}
    void updateExtra() override {}
    void activateForBattleExtra() override {}
    void takeControlExtra() override {}
    void releaseControlExtra() override {}
};
// The same without its physics step either.
template <typename Base>
class IdleRobot : public WithoutBattleHooks<Base> {
public:
    void fixedUpdateExtra() override {}
};

// The robot kinds as the game has them.
using TestRobot = CustomKranix;
using TestBox = ABox;
using TestBase1 = CustomKranixBase1;

// A robot of kind Robot on a root object that is also its main body (no gravity, so frames can
// run without it falling).
template <typename Robot>
Robot& makeRobot(const std::string& name = "robot", float templateMass = 1.0f) {
    GameObject& root = GameObject::create(name);
    Rigidbody& body = root.addComponent<Rigidbody>();
    body.setUseGravity(false);
    body.setMass(templateMass);
    root.addComponent<BoxCollider>();
    Robot& robot = root.addComponent<Robot>();
    robot.mainRgBody = Handle<Rigidbody>(body);
    return robot;
}

// A part of kind Part on a new child of parent.
template <typename Part>
Part& addRobotPart(GameObject& parent, const std::string& name) {
    return GameObject::create(name, parent).addComponent<Part>();
}

// The robot-wide values of customKranixInit, so a test names only the ones it is about.
struct RobotValues {
    int price = 0;
    int balancingSpeedVal = 0;
    int directionSpeedVal = 0;
    bool shouldLoseBalancingDueToHeight = false;
    std::string description = {};
    int sidewaysStabilityForceLevel = 0;
    int easyModeMotionSpeed = 0;
    float initHealth = 0.0f;
    float mainBodyMass = 1.0f;
    float camUp = 0.0f;
    float camBack = 0.0f;
    float turnSpeed = 0.0f;
    float heightOffset = 0.0f;
    float totalMass = 1.0f;
    int easyModeAI = 0;
};

// customKranixInit with the values, the parts and, unless given, no AI functions or sounds.
inline void initRobot(CustomKranix& robot, const RobotValues& v, CustomKranix::ComponentList parts = {},
                      CustomKranix::AIFunctionList aiFunctions = {}, SoundList transformSounds1 = {}) {
    robot.customKranixInit(v.price, v.balancingSpeedVal, v.directionSpeedVal,
                           v.shouldLoseBalancingDueToHeight, v.description, v.sidewaysStabilityForceLevel,
                           v.easyModeMotionSpeed, v.initHealth, v.mainBodyMass, v.camUp, v.camBack,
                           v.turnSpeed, v.heightOffset, v.totalMass, v.easyModeAI, std::move(aiFunctions),
                           std::move(transformSounds1), {}, {}, {}, {}, {}, {}, {}, {}, {}, std::move(parts));
}

// Static ground whose top is at y 0.
inline GameObject& makeGround() {
    GameObject& slab = GameObject::create("ground");
    slab.setLayer(Layers::GROUND);
    slab.transform().setPosition({0.0f, -0.5f, 0.0f});
    slab.addComponent<BoxCollider>().setSize({40.0f, 1.0f, 40.0f});
    return slab;
}

// Robots in battle, frame by frame at 50 frames a second.
class RobotBattleFixture : public ::testing::Test {
protected:
    static constexpr float STEP = 0.02f;
    static constexpr float INERTIA = 20.0f; // meets I >= 2 F dt for the forces of a robot of mass 1

    // Before the fixtures' robots are made, so that they stay registered.
    RobotBattleFixture() { Bot::clearRepo(); }
    void frame() { engine.runFrame(STEP); }
    void runFor(float seconds) {
        for (float t = 0.0f; t < seconds - STEP / 2.0f; t += STEP)
            frame();
    }
    // Woken for battle at once, between two frames.
    void wake(Bot& robot) {
        frame();
        robot.activateForBattleImmediate();
        frame();
    }
    // Started but not woken, so no AI tick runs; its main body free, of a known inertia and
    // without angular drag, at y 1 on the unit-parts layer.
    CustomKranix& freeRobot(const RobotValues& values = {}, CustomKranix::ComponentList parts = {}) {
        CustomKranix& robot = makeRobot<CustomKranix>();
        robot.gameObject().setLayer(Layers::UNIT_PARTS);
        robot.transform().setPosition({0.0f, 1.0f, 0.0f});
        initRobot(robot, values, std::move(parts));
        frame();
        Rigidbody& body = *robot.mainRgBody;
        body.setKinematic(false);
        body.setInertiaTensor(Vector3::one() * INERTIA);
        body.setAngularDrag(0.0f);
        return robot;
    }
    // The robot's local spin of its main body.
    static Vector3 localSpin(const CustomKranix& robot) {
        const Rigidbody& body = *robot.mainRgBody;
        return body.transform().inverseTransformDirection(body.angularVelocity());
    }

    Engine engine;
};

// A robot at the origin (main body at y 1) whose motion target carries a navigation agent on a
// flat mesh 40 units wide.
class RobotOnNavMeshFixture : public RobotBattleFixture {
protected:
    void SetUp() override {
        RobotBattleFixture::SetUp();
        navtest::NavTestScene{}.ground(20).install(navtest::infantry());
        robot.motionTarget = Handle<Transform>(target.transform());
        robot.agent = Handle<NavMeshAgent>(agent);
        frame();
        ASSERT_TRUE(agent.isOnNavMesh());
    }

    float lead() const { return Utils::getHozDistance(robot.getPos(), target.transform().position()); }

    CustomKranix& robot = freeRobot();
    GameObject& target = GameObject::create("motion target");
    NavMeshAgent& agent = target.addComponent<NavMeshAgent>();
};

} // namespace kx::test
