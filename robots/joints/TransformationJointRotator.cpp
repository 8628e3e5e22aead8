/*
 * Reads a value text into an angle and two turning rates, then turns the moving part about its
 * local x axis, a step per frame, toward the pose `transforming` names. Until initExtra has
 * accepted its texts, the target and both rates stay zero. Jumps and frame steps both go through
 * setAngle, which keeps currentAngle and the part's rotation in step.
 */
#include "robots/joints/TransformationJointRotator.h"

#include "foundation/core/Utils.h"
#include "platform/core/Transform.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "robots/files/TransformationJointValues.h"
#include "units/core/Bot.h"

namespace kx {

void TransformationJointRotator::initExtra(const std::string& mass_, const std::string& value,
                                           float detransformAnimTime_, float transformAnimTime_, Bot* bot_) {
    const std::optional<float> angle = TransformationJointValues::angle(value);
    // Both texts are read before anything changes: a refused set-up leaves the joint as it was.
    if (!angle || (physical && !setUpPhysics(mass_, bot_)))
        return;
    rotationAngle = *angle;
    // The rate carries the angle's sign: 90 degrees over 2 seconds gives 45 per second, -90 gives
    // -45.
    transformDelta = *angle / transformAnimTime_;
    detransformDelta = *angle / detransformAnimTime_;
    // Comes after rotationAngle is stored, because a transformed joint jumps straight to that
    // angle.
    applyCurrentPose();
}

bool TransformationJointRotator::setUpPhysics(const std::string& mass_, Bot* bot_) {
    const std::optional<float> m = physicalMass(mass_);
    if (!m)
        return false;
    ConfigurableJoint* joint = connectingJoint.get();
    if (joint)
        joint->setConnectedBody(Utils::getRigidBody(transform()));
    if (Rigidbody* body = rgBody.get())
        body->setMass(*m);
    // A mass of 2 gives a spring of 200000 and a damper of 2000; the force limit does not scale.
    Utils::setJointStrength(joint, {.positionSpring = *m * SPRING_PER_MASS,
                                    .positionDamper = *m * DAMPER_PER_MASS,
                                    .maximumForce = MAXIMUM_FORCE});
    if (bot_)
        listWithBot(*bot_, rgBody.get(), joint);
    return true;
}

void TransformationJointRotator::update() {
    const float angle = poseAfterFrame(currentAngle, 0.0f, rotationAngle, transformDelta, detransformDelta);
    // The last step lands exactly on its target, so the plain float comparison stops the writes
    // once the joint is at rest.
    if (angle != currentAngle)
        setAngle(angle);
}

void TransformationJointRotator::setAngle(float angle) {
    currentAngle = angle;
    if (Transform* part = movingPart.get())
        part->setLocalEulerAngles({angle, 0.0f, 0.0f});
}

void TransformationJointRotator::activateRgBody() {
    if (Rigidbody* body = rgBody.get())
        body->setKinematic(false);
}

} // namespace kx
