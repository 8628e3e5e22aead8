/*
 * Reads a value text into a distance and two rates, then slides the moving part along its local z
 * axis, a step per frame, toward the pose `transforming` names. A physical slider first hangs its
 * base on the robot's body, shares its mass between two bodies and sizes the limit spring to
 * match. setDistance writes the position and currentDistance together.
 */
#include "robots/joints/TransformationJointSlider.h"

#include "foundation/core/Utils.h"
#include "platform/core/Transform.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "robots/files/TransformationJointValues.h"
#include "units/core/Bot.h"

namespace kx {

void TransformationJointSlider::initExtra(const std::string& mass_, const std::string& value,
                                          float detransformAnimTime_, float transformAnimTime_, Bot* bot_) {
    const std::optional<float> d = TransformationJointValues::distance(value);
    // Both texts are read before anything changes: a refused set-up leaves the joint as it was.
    if (!d || (physical && !setUpPhysics(mass_, bot_)))
        return;
    distance = *d;
    // 3 units over 1.5 seconds gives 2 units per second; a negative distance gives a negative
    // rate.
    transformDelta = *d / transformAnimTime_;
    detransformDelta = *d / detransformAnimTime_;
    applyCurrentPose();
}

bool TransformationJointSlider::setUpPhysics(const std::string& mass_, Bot* bot_) {
    const std::optional<float> m = physicalMass(mass_);
    if (!m)
        return false;
    // A mass of 10 puts 5 on each body, and the spring below is sized from that 5, not from 10:
    // 500000, with a damper of 500.
    const float share = *m * BODY_SHARE;
    if (ConfigurableJoint* joint = baseJoint.get())
        joint->setConnectedBody(Utils::getRigidBody(transform()));
    for (const Handle<Rigidbody>& handle : {baseBody, movingPartBody})
        if (Rigidbody* body = handle.get())
            body->setMass(share);
    if (ConfigurableJoint* joint = movingPartJoint.get())
        joint->setLinearLimitSpring({.spring = share * SPRING_PER_MASS, .damper = share * DAMPER_PER_MASS});
    if (bot_) {
        // Each body is listed with the joint that holds it: the base with the robot-side joint,
        // the moving part with the limit-spring joint.
        listWithBot(*bot_, baseBody.get(), baseJoint.get());
        listWithBot(*bot_, movingPartBody.get(), movingPartJoint.get());
    }
    return true;
}

void TransformationJointSlider::update() {
    const float d = poseAfterFrame(currentDistance, 0.0f, distance, transformDelta, detransformDelta);
    if (d != currentDistance)
        setDistance(d);
}

// The local x and y are set to 0 with every write, so an offset on those axes in the moving part's
// own transform does not survive; it belongs on a parent.
void TransformationJointSlider::setDistance(float value) {
    currentDistance = value;
    if (Transform* part = movingPart.get())
        part->setLocalPosition({0.0f, 0.0f, value});
}

// Both bodies are released together, because the moving part's body hangs on the base through a
// joint.
void TransformationJointSlider::activateRgBody() {
    for (const Handle<Rigidbody>& handle : {baseBody, movingPartBody})
        if (Rigidbody* body = handle.get())
            body->setKinematic(false);
}

} // namespace kx
