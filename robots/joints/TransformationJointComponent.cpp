#include "robots/joints/TransformationJointComponent.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "units/core/Bot.h"
#include "units/core/BotDamageTaker.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kx {
namespace {

template <typename T>
void appendOnce(std::vector<Handle<T>>& list, T* item) {
    if (item && std::find(list.begin(), list.end(), Handle<T>(item)) == list.end())
        list.emplace_back(item);
}

} // namespace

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
    for (const Handle<BotDamageTaker>& handle : damageTakers)
        if (BotDamageTaker* taker = handle.get())
            taker->bot = Handle<Bot>(bot_);
    bot = Handle<Bot>(bot_);
    initExtra(mass, transformationValue, detransformAnimTime, transformAnimTime, bot_);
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
    const auto* twin = dynamic_cast<const TransformationJointComponent*>(&other);
    if (!twin || twin == this)
        return;
    init(twin->transformSlot, twin->mass, twin->transformationValue, twin->detransformAnimTime,
         twin->transformAnimTime, twin->detransformTime, twin->transformTime, twin->bot.get());
}

void TransformationJointComponent::kill() {
    Rigidbody* body = gameObject().getComponent<Rigidbody>();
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
    if (current == target)
        return current;
    // The step's size only: its way is always toward the target, so odd times (a negative or
    // zero length) can neither run the pose off nor leave it short.
    const float step = std::abs((transforming ? transformDelta : detransformDelta) * Time::deltaTime());
    const float gap = target - current;
    if (!(step < std::abs(gap)))
        return target;
    return current + std::copysign(step, gap);
}

void TransformationJointComponent::listWithBot(Bot& robot, Rigidbody* body, Joint* joint) {
    appendOnce(robot.rgBodies, body);
    appendOnce(robot.joints, joint);
}

} // namespace kx
