#include "robots/motion/CustomKranixWheelComponent.h"

#include "foundation/core/Utils.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "robots/motion/LimbBotComponent.h"
#include "robots/parts/RobotPhysicsLists.h"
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
    if (bot)
        listWithRobot(*bot, rgBody.get(), joint.get());
    if (HingeJoint* hinge = joint.get()) {
        hinge->setConnectedBody(robotBodyAbove(transform(), rgBody.get()));
        // A carrier shot off takes the hinge along rather than leave the wheel held in the air.
        hinge->setDestroyWithConnectedBody(true);
    }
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

// Every frame the same state is asked for again: each change to a hinge's motor wakes its bodies,
// so only a real change is passed on, and a wheel standing idle may fall asleep.
void CustomKranixWheelComponent::idleExecute() {
    if (HingeJoint* hinge = joint.get(); hinge && hinge->useMotor())
        hinge->setUseMotor(false);
    setSoundOn(false);
}

void CustomKranixWheelComponent::runMotor(const JointMotor& preset) {
    if (HingeJoint* hinge = joint.get()) {
        if (!hinge->useMotor())
            hinge->setUseMotor(true);
        const JointMotor now = hinge->motor();
        if (now.targetVelocity != preset.targetVelocity || now.force != preset.force ||
            now.freeSpin != preset.freeSpin)
            hinge->setMotor(preset);
    }
    setSoundOn(true);
}

void CustomKranixWheelComponent::setSoundOn(bool on) {
    if (WheelAudioWrapper* sound = audioWrapper.get(); sound && sound->enabled() != on)
        sound->setEnabled(on);
}

} // namespace kx
