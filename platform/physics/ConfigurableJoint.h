#pragma once

#include "platform/math/Quaternion.h"
#include "platform/physics/Joint.h"

#include <limits>

namespace kx {

enum class JointMotion { Locked, Limited, Free };

struct JointDrive {
    float positionSpring = 0.0f;
    float positionDamper = 0.0f;
    float maximumForce = std::numeric_limits<float>::infinity();
};

struct SoftJointLimit {
    float limit = 0.0f; // metres for linear limits, degrees for angular ones
    float bounciness = 0.0f;
    float contactDistance = 0.0f;
};

struct SoftJointLimitSpring {
    float spring = 0.0f; // 0: a hard limit
    float damper = 0.0f;
};

enum class RotationDriveMode { XAndYZ, Slerp };

// A joint whose six degrees of freedom are set one by one, in the joint frame made of axis (x),
// secondaryAxis (y) and their cross product (z). Drives pull toward targetRotation, which is
// relative to the pose at creation: a target of q asks for the inverse of q as the own body's
// rotation relative to that pose, so driving by a reference's local rotation means writing its
// conjugate, (x, y, z, -w).
class ConfigurableJoint : public Joint {
public:
    Vector3 secondaryAxis() const { return secondaryAxis_; }
    void setSecondaryAxis(const Vector3& local);

    JointMotion xMotion() const { return xMotion_; }
    JointMotion yMotion() const { return yMotion_; }
    JointMotion zMotion() const { return zMotion_; }
    void setXMotion(JointMotion m);
    void setYMotion(JointMotion m);
    void setZMotion(JointMotion m);
    JointMotion angularXMotion() const { return angularXMotion_; }
    JointMotion angularYMotion() const { return angularYMotion_; }
    JointMotion angularZMotion() const { return angularZMotion_; }
    void setAngularXMotion(JointMotion m);
    void setAngularYMotion(JointMotion m);
    void setAngularZMotion(JointMotion m);

    SoftJointLimit linearLimit() const { return linearLimit_; }
    void setLinearLimit(const SoftJointLimit& l);
    SoftJointLimitSpring linearLimitSpring() const { return linearLimitSpring_; }
    void setLinearLimitSpring(const SoftJointLimitSpring& s);
    SoftJointLimit lowAngularXLimit() const { return lowAngularXLimit_; }
    void setLowAngularXLimit(const SoftJointLimit& l);
    SoftJointLimit highAngularXLimit() const { return highAngularXLimit_; }
    void setHighAngularXLimit(const SoftJointLimit& l);
    SoftJointLimit angularYLimit() const { return angularYLimit_; }
    void setAngularYLimit(const SoftJointLimit& l);
    SoftJointLimit angularZLimit() const { return angularZLimit_; }
    void setAngularZLimit(const SoftJointLimit& l);

    RotationDriveMode rotationDriveMode() const { return rotationDriveMode_; }
    void setRotationDriveMode(RotationDriveMode mode);
    JointDrive angularXDrive() const { return angularXDrive_; }
    void setAngularXDrive(const JointDrive& d);
    JointDrive angularYZDrive() const { return angularYZDrive_; }
    void setAngularYZDrive(const JointDrive& d);
    JointDrive slerpDrive() const { return slerpDrive_; }
    void setSlerpDrive(const JointDrive& d);
    JointDrive xDrive() const { return xDrive_; }
    JointDrive yDrive() const { return yDrive_; }
    JointDrive zDrive() const { return zDrive_; }
    void setXDrive(const JointDrive& d);
    void setYDrive(const JointDrive& d);
    void setZDrive(const JointDrive& d);

    Quaternion targetRotation() const { return targetRotation_; }
    void setTargetRotation(const Quaternion& q);
    Vector3 targetAngularVelocity() const { return targetAngularVelocity_; }
    void setTargetAngularVelocity(const Vector3& w);
    Vector3 targetPosition() const { return targetPosition_; }
    void setTargetPosition(const Vector3& p);
    Vector3 targetVelocity() const { return targetVelocity_; }
    void setTargetVelocity(const Vector3& v);

private:
    void configure(PhysicsJoint& native) const override;
    void beforeStep(PhysicsJoint& native, float dt) override;
    Vector3 secondaryFrameAxis() const override { return secondaryAxis_; }
    void driveRotation(PhysicsJoint& native, float dt) const;
    void drivePosition(PhysicsJoint& native, float dt) const;
    void softenLinearLimit(PhysicsJoint& native, float dt) const;

    Vector3 secondaryAxis_ = Vector3::up();
    JointMotion xMotion_ = JointMotion::Free, yMotion_ = JointMotion::Free, zMotion_ = JointMotion::Free;
    JointMotion angularXMotion_ = JointMotion::Free, angularYMotion_ = JointMotion::Free,
                angularZMotion_ = JointMotion::Free;
    SoftJointLimit linearLimit_, lowAngularXLimit_, highAngularXLimit_, angularYLimit_, angularZLimit_;
    SoftJointLimitSpring linearLimitSpring_;
    RotationDriveMode rotationDriveMode_ = RotationDriveMode::XAndYZ;
    JointDrive angularXDrive_, angularYZDrive_, slerpDrive_, xDrive_, yDrive_, zDrive_;
    Quaternion targetRotation_;
    Vector3 targetAngularVelocity_, targetPosition_, targetVelocity_;
};

} // namespace kx
