/*
 * Keeps a transformation joint's settings and the steps its kinds share. init stores the settings
 * and then hands them to initExtra; reInit and copyProps both go through init, so setup has one
 * path. The transforming flag chooses the end pose, which applyCurrentPose takes at once and
 * poseAfterFrame nears frame by frame.
 */
#include "robots/joints/TransformationJointComponent.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "robots/files/TransformationJointValues.h"
#include "robots/parts/RobotPhysicsLists.h"
#include "units/core/Bot.h"
#include "units/core/BotDamageTaker.h"

#include <cmath>
#include <utility>

namespace kx {

void TransformationJointComponent::init(int transformSlot_, std::string mass_,
                                        std::string transformationValue_, float detransformAnimTime_,
                                        float transformAnimTime_, float detransformTime_,
                                        float transformTime_, Bot* bot_) {
    transformSlot = transformSlot_;
    mass = std::move(mass_);
    transformationValue = std::move(transformationValue_);
    detransformAnimTime = detransformAnimTime_;
    transformAnimTime = transformAnimTime_;
    detransformTime = detransformTime_;
    transformTime = transformTime_;
    // Damage takers and bot are set before initExtra runs, so its code already finds the robot in
    // place.
    for (const Handle<BotDamageTaker>& handle : damageTakers)
        if (BotDamageTaker* taker = handle.get())
            taker->bot = Handle<Bot>(bot_);
    bot = Handle<Bot>(bot_);
    // The fields are passed because the text parameters were moved from above.
    initExtra(mass, transformationValue, detransformAnimTime, transformAnimTime, bot_);
}

std::optional<float> TransformationJointComponent::physicalMass(std::string_view text) {
    const std::optional<float> m = TransformationJointValues::number(text);
    // Zero and negative masses give none: "0" parses but is refused, "2.5" passes.
    if (!m || !(*m > 0.0f))
        return std::nullopt;
    return m;
}

Bot* TransformationJointComponent::getBot() const {
    return bot.get();
}

void TransformationJointComponent::reInit() {
    // Copies: init moves its texts into the very fields they come from.
    init(transformSlot, std::string(mass), std::string(transformationValue), detransformAnimTime,
         transformAnimTime, detransformTime, transformTime, bot.get());
}

void TransformationJointComponent::copyProps(CustomKranixComponent& other) {
    // Another kind of part, or this joint itself, changes nothing.
    const auto* twin = dynamic_cast<const TransformationJointComponent*>(&other);
    if (!twin || twin == this)
        return;
    // The twin's robot is taken over too; init takes its texts by value, so the twin keeps its
    // own.
    init(twin->transformSlot, twin->mass, twin->transformationValue, twin->detransformAnimTime,
         twin->transformAnimTime, twin->detransformTime, twin->transformTime, twin->bot.get());
}

void TransformationJointComponent::kill() {
    Rigidbody* body = gameObject().getComponent<Rigidbody>();
    // Without a body of its own the piece could not be moved by physics, so one is added.
    if (!body)
        body = &gameObject().addComponent<Rigidbody>();
    body->setKinematic(false);
}

void TransformationJointComponent::applyCurrentPose() {
    if (transforming)
        doTransformImmediate();
    else
        doDetransformImmediate();
}

float TransformationJointComponent::poseAfterFrame(float current, float rest, float full,
                                                   float transformDelta, float detransformDelta) const {
    const float target = transforming ? full : rest;
    // Exact comparison is enough, because the last step returns the target itself.
    if (current == target)
        return current;
    // The step's size only: its way is always toward the target, so odd times (a negative or
    // zero length) can neither run the pose off nor leave it short.
    const float step = std::abs((transforming ? transformDelta : detransformDelta) * Time::deltaTime());
    const float gap = target - current;
    // Also true for a NaN step, which then lands on the target. From 0 toward 90 with a delta of
    // 45 and a 0.02 s frame, the step is 0.9 and the pose becomes 0.9; at 89.5 the gap of 0.5 is
    // smaller than the step, so the result is exactly 90.
    if (!(step < std::abs(gap)))
        return target;
    return current + std::copysign(step, gap);
}

void TransformationJointComponent::listWithBot(Bot& robot, Rigidbody* body, Joint* joint) {
    // A robot part's joint goes with the body it hangs on: no tether left where a piece was shot off.
    if (joint)
        joint->setDestroyWithConnectedBody(true);
    listWithRobot(robot, body, joint);
}

} // namespace kx
