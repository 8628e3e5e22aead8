/*
 * Lets two bodies turn about the joint's x axis, with an optional motor, spring and limits.
 * Setters check and store values, then configChanged() has the native joint configured again.
 * Limits are applied in configure(), while motor and spring are worked out before each step from
 * the current angle and velocity. Public values are in degrees and are turned into radians on the
 * way to the native joint.
 */
#include "platform/physics/HingeJoint.h"

#include "platform/math/Mathf.h"
#include "platform/physics/PhysicsJoint.h"

#include <cmath>
#include <utility>

namespace kx {

void HingeJoint::setMotor(const JointMotor& motor) {
    // NaN fails the force comparison, while an infinite force is accepted.
    if (!accept(std::isfinite(motor.targetVelocity) && motor.force >= 0.0f,
                "motor with a bad velocity or force"))
        return;
    motor_ = motor;
    configChanged();
}

void HingeJoint::setUseMotor(bool on) {
    useMotor_ = on;
    configChanged();
}

void HingeJoint::setSpring(const JointSpring& spring) {
    const bool ok = std::isfinite(spring.spring) && spring.spring >= 0.0f && std::isfinite(spring.damper) &&
                    spring.damper >= 0.0f && std::isfinite(spring.targetPosition);
    if (!accept(ok, "spring with a negative or non-finite value"))
        return;
    spring_ = spring;
    configChanged();
}

void HingeJoint::setUseSpring(bool on) {
    useSpring_ = on;
    configChanged();
}

void HingeJoint::setLimits(const JointLimits& limits) {
    const bool ok =
        std::isfinite(limits.min) && std::isfinite(limits.max) && std::isfinite(limits.bounciness);
    if (!accept(ok, "non-finite limits"))
        return;
    limits_ = limits;
    configChanged();
}

void HingeJoint::setUseLimits(bool on) {
    useLimits_ = on;
    configChanged();
}

float HingeJoint::angle() const {
    if (!native() || !native()->built())
        return 0.0f;
    // The twist about x; with w >= 0 the half angle stays within +-90 degrees.
    Quaternion q = native()->relativeRotation();
    // q and -q are the same rotation. For 270 degrees about x, q is (0.707, 0, 0, -0.707);
    // negated, it gives -90 degrees.
    if (q.w < 0.0f)
        q = {-q.x, -q.y, -q.z, -q.w};
    return 2.0f * std::atan2(q.x, q.w) * Mathf::Rad2Deg;
}

float HingeJoint::velocity() const {
    return native() ? native()->relativeAngularVelocity().x * Mathf::Rad2Deg : 0.0f;
}

void HingeJoint::configure(PhysicsJoint& native) const {
    // The base locks all six degrees of freedom, so only the hinge axis has to be opened here.
    Joint::configure(native);
    if (!useLimits_) {
        native.free(PhysicsJoint::AngularX);
        return;
    }
    float lo = Mathf::clamp(limits_.min, -180.0f, 180.0f) * Mathf::Deg2Rad;
    float hi = Mathf::clamp(limits_.max, -180.0f, 180.0f) * Mathf::Deg2Rad;
    // Limits given the wrong way round still work: min 30 and max -10 become -10 to 30.
    if (lo > hi)
        std::swap(lo, hi);
    native.setLimit(PhysicsJoint::AngularX, lo, hi, Mathf::clamp01(limits_.bounciness));
}

void HingeJoint::beforeStep(PhysicsJoint& native, float dt) {
    bool on = useMotor_;
    if (on && motor_.freeSpin) {
        // Only ever speeds up: no torque once the hinge turns at least as fast the motor's way.
        const float v = velocity();
        const float target = motor_.targetVelocity;
        // With a target of 90, the motor runs at 60 and is off at 120. A target of 0 keeps it off.
        on = target > 0.0f ? v < target : target < 0.0f && v > target;
    }
    native.setMotor(on, motor_.targetVelocity * Mathf::Deg2Rad, motor_.force);
    if (!useSpring_)
        return;
    const float error = Mathf::deltaAngle(angle(), spring_.targetPosition) * Mathf::Deg2Rad;
    const Vector3 torque = native.angularDrive({spring_.spring, 0, 0}, {spring_.damper, 0, 0}, {error, 0, 0},
                                               Vector3::zero(), dt);
    native.applyTorque(torque, dt);
}

} // namespace kx
