#pragma once

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "robots/core/ABox.h"
#include "robots/core/CustomKranix.h"
#include "robots/core/CustomKranixBase1.h"
#include "robots/joints/TransformationJointComponent.h"
#include "robots/motion/CustomKranixLimbComponent.h"
#include "robots/motion/CustomKranixWheelComponent.h"
#include "robots/weapons/CustomKranixMeleeWeapon.h"
#include "tests/robots/weapons/TestWeapons.h" // TestWeapon, TestMeleeWeapon

#include <string>
#include <utility>

namespace kx::test {

// The part kinds whose behaviour comes later: only what the robot's sorting reads.
template <typename Base>
class StubPart : public Base {
public:
    void startExtra() override {}
    void copyProps(CustomKranixComponent&) override {}
    void kill() override {}
};
using TestJoint = StubPart<TransformationJointComponent>;
using TestMotionPart = StubPart<CustomKranixMotionComponent>; // a thruster's place in the tree
using TestLimb = StubPart<CustomKranixLimbComponent>;
using TestWheel = StubPart<CustomKranixWheelComponent>;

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

} // namespace kx::test
