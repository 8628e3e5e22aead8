#pragma once

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "robots/motion/CustomKranixMotionComponent.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace kx::test {

// A plain scene stepped frame by frame at the engine's physics rate, one step a frame.
struct MotionScene {
    static constexpr float STEP = 0.02f;

    void frame() { engine.runFrame(STEP); }
    void runFor(float seconds) {
        for (float t = 0.0f; t < seconds - STEP / 2.0f; t += STEP)
            frame();
    }

    // A free body without gravity or drag and of known inertia, as a robot's main body.
    static Rigidbody& freeBody(const std::string& name, float mass, const Vector3& inertia) {
        GameObject& object = GameObject::create(name);
        object.addComponent<BoxCollider>();
        Rigidbody& body = object.addComponent<Rigidbody>();
        body.setUseGravity(false);
        body.setDrag(0.0f);
        body.setAngularDrag(0.0f);
        body.setMass(mass);
        body.setInertiaTensor(inertia);
        return body;
    }

    // Switches the part's action states as the robot does for one tick.
    static void setStates(CustomKranixMotionComponent& part, const std::array<bool, 4>& on) {
        part.action1State = on[0];
        part.action2State = on[1];
        part.action3State = on[2];
        part.action4State = on[3];
    }

    Engine engine;
};

class MotionSceneFixture : public ::testing::Test, public MotionScene {};

} // namespace kx::test
