/*
 * Turns a joint's settings into Bullet limits and per-step forces. Setters refuse bad values,
 * store good ones and announce the change. Motions and hard limits go to the native joint in
 * configure, while drives and the soft linear limit are not passed on there: beforeStep works them
 * out anew from the joint's current pose and applies them as forces and torques. An axis's motion
 * decides on both sides, so a locked axis is held by the constraint and gets no drive.
 */
#include "platform/physics/ConfigurableJoint.h"

#include "platform/math/Mathf.h"
#include "platform/physics/PhysicsJoint.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kx {
namespace {

bool valid(const SoftJointLimit& l) {
    return std::isfinite(l.limit) && std::isfinite(l.bounciness) && std::isfinite(l.contactDistance);
}

// Infinity is allowed for maximumForce, meaning no cap, but not for spring or damper. NaN fails
// the comparison with zero.
bool valid(const JointDrive& d) {
    return std::isfinite(d.positionSpring) && d.positionSpring >= 0.0f && std::isfinite(d.positionDamper) &&
           d.positionDamper >= 0.0f && d.maximumForce >= 0.0f;
}

// Beyond half a turn the angle is cut: 270 degrees becomes 180 and so gives pi.
float radians(float degrees) {
    return Mathf::clamp(degrees, -180.0f, 180.0f) * Mathf::Deg2Rad;
}

// Relies on the three linear values of Dof following one another in x, y, z order.
PhysicsJoint::Dof linearDof(int i) {
    return static_cast<PhysicsJoint::Dof>(PhysicsJoint::LinearX + i);
}

} // namespace

// Only the direction counts, so the vector is stored at the length given. This setter reports
// through settingsChanged, the others here through configChanged.
void ConfigurableJoint::setSecondaryAxis(const Vector3& local) {
    if (!accept(local.isFinite() && local.normalized().sqrMagnitude() > 0.0f,
                "zero or non-finite secondary axis"))
        return;
    secondaryAxis_ = local;
    settingsChanged();
}

void ConfigurableJoint::setXMotion(JointMotion m) {
    xMotion_ = m;
    configChanged();
}

void ConfigurableJoint::setYMotion(JointMotion m) {
    yMotion_ = m;
    configChanged();
}

void ConfigurableJoint::setZMotion(JointMotion m) {
    zMotion_ = m;
    configChanged();
}

void ConfigurableJoint::setAngularXMotion(JointMotion m) {
    angularXMotion_ = m;
    configChanged();
}

void ConfigurableJoint::setAngularYMotion(JointMotion m) {
    angularYMotion_ = m;
    configChanged();
}

void ConfigurableJoint::setAngularZMotion(JointMotion m) {
    angularZMotion_ = m;
    configChanged();
}

// The limit is a distance used on both sides of the start, so it cannot be negative; zero is
// allowed.
void ConfigurableJoint::setLinearLimit(const SoftJointLimit& l) {
    if (!accept(valid(l) && l.limit >= 0.0f, "negative or non-finite linear limit"))
        return;
    linearLimit_ = l;
    configChanged();
}

// A spring of zero keeps the limit hard, whatever the damper: both configure and softenLinearLimit
// look at the spring alone.
void ConfigurableJoint::setLinearLimitSpring(const SoftJointLimitSpring& s) {
    const bool ok =
        std::isfinite(s.spring) && s.spring >= 0.0f && std::isfinite(s.damper) && s.damper >= 0.0f;
    if (!accept(ok, "negative or non-finite linear limit spring"))
        return;
    linearLimitSpring_ = s;
    configChanged();
}

// Either sign is accepted and the order against the high limit is not checked, so the two can be
// set one after the other; configure sorts them.
void ConfigurableJoint::setLowAngularXLimit(const SoftJointLimit& l) {
    if (!accept(valid(l), "non-finite angular limit"))
        return;
    lowAngularXLimit_ = l;
    configChanged();
}

void ConfigurableJoint::setHighAngularXLimit(const SoftJointLimit& l) {
    if (!accept(valid(l), "non-finite angular limit"))
        return;
    highAngularXLimit_ = l;
    configChanged();
}

// The sign does not matter, as configure uses the size of the angle for both directions.
void ConfigurableJoint::setAngularYLimit(const SoftJointLimit& l) {
    if (!accept(valid(l), "non-finite angular limit"))
        return;
    angularYLimit_ = l;
    configChanged();
}

void ConfigurableJoint::setAngularZLimit(const SoftJointLimit& l) {
    if (!accept(valid(l), "non-finite angular limit"))
        return;
    angularZLimit_ = l;
    configChanged();
}

// Picks which drives driveRotation reads; the others keep their values for a later switch back.
void ConfigurableJoint::setRotationDriveMode(RotationDriveMode mode) {
    rotationDriveMode_ = mode;
    configChanged();
}

void ConfigurableJoint::setAngularXDrive(const JointDrive& d) {
    if (!accept(valid(d), "drive with a negative or NaN value"))
        return;
    angularXDrive_ = d;
    configChanged();
}

void ConfigurableJoint::setAngularYZDrive(const JointDrive& d) {
    if (!accept(valid(d), "drive with a negative or NaN value"))
        return;
    angularYZDrive_ = d;
    configChanged();
}

void ConfigurableJoint::setSlerpDrive(const JointDrive& d) {
    if (!accept(valid(d), "drive with a negative or NaN value"))
        return;
    slerpDrive_ = d;
    configChanged();
}

void ConfigurableJoint::setXDrive(const JointDrive& d) {
    if (!accept(valid(d), "drive with a negative or NaN value"))
        return;
    xDrive_ = d;
    configChanged();
}

void ConfigurableJoint::setYDrive(const JointDrive& d) {
    if (!accept(valid(d), "drive with a negative or NaN value"))
        return;
    yDrive_ = d;
    configChanged();
}

void ConfigurableJoint::setZDrive(const JointDrive& d) {
    if (!accept(valid(d), "drive with a negative or NaN value"))
        return;
    zDrive_ = d;
    configChanged();
}

// Any length above 1e-6 will do, since driveRotation normalizes the quaternion before use. A zero
// one has no direction to normalize.
void ConfigurableJoint::setTargetRotation(const Quaternion& q) {
    const bool ok = q.isFinite() && Quaternion::dot(q, q) > 1e-12f;
    if (!accept(ok, "zero or non-finite target rotation"))
        return;
    targetRotation_ = q;
    configChanged();
}

void ConfigurableJoint::setTargetAngularVelocity(const Vector3& w) {
    if (!accept(w.isFinite(), "non-finite target angular velocity"))
        return;
    targetAngularVelocity_ = w;
    configChanged();
}

void ConfigurableJoint::setTargetPosition(const Vector3& p) {
    if (!accept(p.isFinite(), "non-finite target position"))
        return;
    targetPosition_ = p;
    configChanged();
}

void ConfigurableJoint::setTargetVelocity(const Vector3& v) {
    if (!accept(v.isFinite(), "non-finite target velocity"))
        return;
    targetVelocity_ = v;
    configChanged();
}

// Each limited linear axis keeps within +-linearLimit of the start (a box, not a sphere). A limit
// with a spring is our own force (softenLinearLimit), so Bullet leaves that axis free.
void ConfigurableJoint::configure(PhysicsJoint& native) const {
    const JointMotion linear[] = {xMotion_, yMotion_, zMotion_};
    // Has to match the test at the top of softenLinearLimit. If they differed, a limited axis
    // could be held twice or not at all.
    const bool soft = linearLimitSpring_.spring > 0.0f;
    const float reach = linearLimit_.limit;
    const float bounce = Mathf::clamp01(linearLimit_.bounciness);
    for (int i = 0; i < 3; ++i) {
        if (linear[i] == JointMotion::Locked)
            native.lock(linearDof(i));
        else if (linear[i] == JointMotion::Limited && !soft)
            native.setLimit(linearDof(i), -reach, reach, bounce);
        else
            native.free(linearDof(i));
    }

    if (angularXMotion_ == JointMotion::Limited) {
        float lo = radians(lowAngularXLimit_.limit);
        float hi = radians(highAngularXLimit_.limit);
        // Limits of 40 and -20 degrees become the range from -20 to 40.
        if (lo > hi)
            std::swap(lo, hi);
        // One bounce value serves both ends, so the livelier wins: 0.2 and 0.6 give 0.6.
        const float xBounce = std::max(lowAngularXLimit_.bounciness, highAngularXLimit_.bounciness);
        native.setLimit(PhysicsJoint::AngularX, lo, hi, Mathf::clamp01(xBounce));
    }
    const JointMotion swing[] = {angularYMotion_, angularZMotion_};
    const SoftJointLimit* swingLimit[] = {&angularYLimit_, &angularZLimit_};
    for (int i = 0; i < 2; ++i) {
        if (swing[i] != JointMotion::Limited)
            continue;
        // Unlike x, these axes have one limit each, mirrored around zero: 30 or -30 degrees both
        // give -30 to 30.
        const float reachAngle = std::fabs(radians(swingLimit[i]->limit));
        native.setLimit(static_cast<PhysicsJoint::Dof>(PhysicsJoint::AngularY + i), -reachAngle, reachAngle,
                        Mathf::clamp01(swingLimit[i]->bounciness));
    }
    // Limited axes match neither case here and keep the range set above.
    const JointMotion angular[] = {angularXMotion_, angularYMotion_, angularZMotion_};
    for (int i = 0; i < 3; ++i) {
        const auto dof = static_cast<PhysicsJoint::Dof>(PhysicsJoint::AngularX + i);
        if (angular[i] == JointMotion::Locked)
            native.lock(dof);
        else if (angular[i] == JointMotion::Free)
            native.free(dof);
    }
}

// Each of the three may act on the same step: an axis past its soft limit is pulled back by the
// limit's spring while its own drive goes on working.
void ConfigurableJoint::beforeStep(PhysicsJoint& native, float dt) {
    driveRotation(native, dt);
    drivePosition(native, dt);
    softenLinearLimit(native, dt);
}

void ConfigurableJoint::driveRotation(PhysicsJoint& native, float dt) const {
    // In slerp mode one drive serves all three axes; otherwise x has its own and y and z share
    // one.
    const bool slerp = rotationDriveMode_ == RotationDriveMode::Slerp;
    const JointDrive& x = slerp ? slerpDrive_ : angularXDrive_;
    const JointDrive& yz = slerp ? slerpDrive_ : angularYZDrive_;
    // Locked axes are held by the constraint; a drive there would only fight it.
    const Vector3 on(angularXMotion_ != JointMotion::Locked, angularYMotion_ != JointMotion::Locked,
                     angularZMotion_ != JointMotion::Locked);
    // The motions were turned into 1 or 0 per axis, so scaling by them wipes spring and damper on
    // locked axes.
    const Vector3 spring = Vector3::scale({x.positionSpring, yz.positionSpring, yz.positionSpring}, on);
    const Vector3 damper = Vector3::scale({x.positionDamper, yz.positionDamper, yz.positionDamper}, on);
    if (spring.sqrMagnitude() == 0.0f && damper.sqrMagnitude() == 0.0f)
        return;

    // The own body is pulled to the inverse of targetRotation, relative to its start pose.
    const Quaternion target = Quaternion::inverse(targetRotation_.normalized());
    float degrees = 0.0f;
    Vector3 axis;
    (Quaternion::inverse(native.relativeRotation()) * target).toAngleAxis(degrees, axis);
    // What is left to turn, as axis times radians: 90 degrees about y becomes (0, 1.571, 0).
    // Spring strength can then act per axis.
    const Vector3 error = axis * (degrees * Mathf::Deg2Rad);
    Vector3 torque =
        native.angularDrive(spring, damper, error, Vector3::scale(targetAngularVelocity_, on), dt);
    if (slerp) {
        // Capping the length keeps the direction: a torque of (3, 0, 4) under a cap of 2.5 becomes
        // (1.5, 0, 2).
        torque = Vector3::clampMagnitude(torque, x.maximumForce);
    } else {
        // The shared drive caps y and z as a pair, so 6 and 8 under a cap of 5 become 3 and 4. The
        // x torque is capped on its own and takes nothing from them.
        const Vector3 swingTorque = Vector3::clampMagnitude({0.0f, torque.y, torque.z}, yz.maximumForce);
        torque = {Mathf::clamp(torque.x, -x.maximumForce, x.maximumForce), swingTorque.y, swingTorque.z};
    }
    native.applyTorque(torque, dt);
}

void ConfigurableJoint::drivePosition(PhysicsJoint& native, float dt) const {
    const JointDrive* drives[] = {&xDrive_, &yDrive_, &zDrive_};
    const JointMotion motions[] = {xMotion_, yMotion_, zMotion_};
    Vector3 spring, damper, velocity;
    // Limited axes are driven just as free ones are; locked ones keep the zeros they started with.
    for (int i = 0; i < 3; ++i) {
        if (motions[i] == JointMotion::Locked)
            continue;
        spring[i] = drives[i]->positionSpring;
        damper[i] = drives[i]->positionDamper;
        velocity[i] = targetVelocity_[i];
    }
    if (spring.sqrMagnitude() == 0.0f && damper.sqrMagnitude() == 0.0f)
        return;
    Vector3 force =
        native.linearDrive(spring, damper, targetPosition_ - native.relativePosition(), velocity, dt);
    // Each axis has its own cap here, so a strong pull along x does not weaken the other two.
    for (int i = 0; i < 3; ++i)
        force[i] = Mathf::clamp(force[i], -drives[i]->maximumForce, drives[i]->maximumForce);
    native.applyForce(force, dt);
}

// A soft linear limit: a spring and damper act on the distance beyond the limit only.
void ConfigurableJoint::softenLinearLimit(PhysicsJoint& native, float dt) const {
    if (!(linearLimitSpring_.spring > 0.0f))
        return;
    const JointMotion motions[] = {xMotion_, yMotion_, zMotion_};
    const float reach = linearLimit_.limit;
    const Vector3 offset = native.relativePosition();
    Vector3 spring, damper, error;
    for (int i = 0; i < 3; ++i) {
        // Signed distance past the limit, zero inside: with a reach of 1, an offset of 1.3 gives
        // 0.3 and -1.3 gives -0.3. The error is its negative, pointing back to the limit and not
        // to the center.
        const float beyond = offset[i] - Mathf::clamp(offset[i], -reach, reach);
        if (motions[i] != JointMotion::Limited || beyond == 0.0f)
            continue;
        spring[i] = linearLimitSpring_.spring;
        damper[i] = linearLimitSpring_.damper;
        error[i] = -beyond;
    }
    // The spring alone tells whether an axis is past its limit, since it is above zero wherever
    // the loop set it.
    if (spring.sqrMagnitude() == 0.0f)
        return;
    // The target velocity is zero, so the damper works against motion in either direction while
    // the axis is beyond its limit.
    native.applyForce(native.linearDrive(spring, damper, error, Vector3::zero(), dt), dt);
}

} // namespace kx
