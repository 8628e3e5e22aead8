#include "robots/motion/CustomKranixWheelComponent.h"

#include "foundation/core/Utils.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "robots/motion/LimbBotComponent.h"
#include "units/core/Bot.h"

namespace kx {

namespace {

// The robot's body nearest at or above the part, passing over the wheel's own body: a wheel whose
// body sits on the part's own object would otherwise be hinged to itself.
Rigidbody* robotBodyAbove(const Transform& part, const Rigidbody* own) {
    Rigidbody* body = Utils::getRigidBody(part);
    if (body && body == own) {
        const Transform* parent = part.parent();
        body = parent ? Utils::getRigidBody(*parent) : nullptr;
    }
    return body;
}

} // namespace

void CustomKranixWheelComponent::initExtra(Bot* bot) {
    attach(bot);
    if (HingeJoint* hinge = joint.get())
        hinge->setSpring({.spring = 0.0f, .damper = mass * DAMPER_PER_MASS, .targetPosition = 0.0f});
    setUpMotors();
}

void CustomKranixWheelComponent::attach(Bot* bot) {
    if (BotComponent* health = limbBotComponent.get())
        health->bot = Handle<Bot>(bot);
    if (Rigidbody* body = rgBody.get())
        body->setMass(mass);
    if (bot && rgBody)
        bot->rgBodies.push_back(rgBody);
    if (bot && joint)
        bot->joints.push_back(Handle<Joint>(joint));
    if (HingeJoint* hinge = joint.get())
        hinge->setConnectedBody(robotBodyAbove(transform(), rgBody.get()));
}

void CustomKranixWheelComponent::setUpMotors() {
    const auto from = speeds();
    const auto to = motors();
    for (size_t i = 0; i < ACTION_COUNT; ++i)
        *to[i] = {.targetVelocity = *from[i] * DEGREES_PER_SPEED,
                  .force = mass * MOTOR_FORCE_PER_MASS,
                  .freeSpin = false};
}

void CustomKranixWheelComponent::copyPropsExtra(CustomKranixMotionComponent& other) {
    auto* twin = dynamic_cast<CustomKranixWheelComponent*>(&other);
    if (!twin)
        return;
    mass = twin->mass;
    const auto from = twin->speeds();
    const auto to = speeds();
    for (size_t i = 0; i < ACTION_COUNT; ++i)
        *to[i] = *from[i];
    auto* mine = dynamic_cast<LimbBotComponent*>(limbBotComponent.get());
    if (BotComponent* theirs = twin->limbBotComponent.get(); mine && theirs)
        mine->initialHealth = theirs->initHealth();
}

void CustomKranixWheelComponent::idleExecute() {
    if (HingeJoint* hinge = joint.get())
        hinge->setUseMotor(false);
    setSoundOn(false);
}

void CustomKranixWheelComponent::runMotor(const JointMotor& preset) {
    if (HingeJoint* hinge = joint.get()) {
        hinge->setUseMotor(true);
        hinge->setMotor(preset);
    }
    setSoundOn(true);
}

void CustomKranixWheelComponent::setSoundOn(bool on) {
    if (WheelAudioWrapper* sound = audioWrapper.get())
        sound->setEnabled(on);
}

} // namespace kx
