#pragma once

#include "tests/support/UnitTestKit.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "robots/joints/TransformationJointComponent.h"

#include <gtest/gtest.h>

#include <string>

namespace kx::test {

// Frames of a sixteenth of a second keep the steps exact for the rates the tests use.
constexpr float JOINT_STEP = 1.0f / 16.0f;

// The values a joint is initialised with, by name.
struct JointValues {
    int slot = 0;
    std::string mass = "1";
    std::string value;
    float detransformAnimTime = 1.0f;
    float transformAnimTime = 1.0f;
    float detransformTime = 0.0f;
    float transformTime = 0.0f;
};

inline void initJoint(TransformationJointComponent& joint, const JointValues& v, Bot* bot) {
    joint.init(v.slot, v.mass, v.value, v.detransformAnimTime, v.transformAnimTime, v.detransformTime,
               v.transformTime, bot);
}

// A robot unit to put joint parts under; nothing has started until the first frame.
class JointFixture : public ::testing::Test {
protected:
    JointFixture() {
        Bot::clearRepo();
        robot = &makeUnit("robot", 0);
    }

    // A joint part of kind T under the robot, with a child object for its moving part.
    template <typename T>
    T& addJoint(const char* name = "Joint") {
        GameObject& root = GameObject::create(name, robot->gameObject());
        GameObject::create("Moving", root);
        return root.addComponent<T>();
    }
    static Transform& movingChild(Component& joint) { return joint.transform().child(0); }

    // Runs the frame in which new parts start, so the frames after it are all movement.
    void settle() { engine.runFrame(JOINT_STEP); }
    void frame() { engine.runFrame(JOINT_STEP); }

    Engine engine;
    TestBot* robot = nullptr;
};

} // namespace kx::test
