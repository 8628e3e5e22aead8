#pragma once

#include "platform/physics/Joint.h"

namespace kx {

struct JointMotor {
    float targetVelocity = 0.0f; // degrees per second
    float force = 0.0f;          // the most torque the motor may use
    bool freeSpin = false;       // only speeds up, never brakes
};

struct JointSpring {
    float spring = 0.0f;
    float damper = 0.0f;
    float targetPosition = 0.0f; // degrees
};

struct JointLimits {
    float min = 0.0f; // degrees
    float max = 0.0f;
    float bounciness = 0.0f;
};

// Rotation about axis through anchor.
class HingeJoint : public Joint {
public:
    JointMotor motor() const { return motor_; }
    void setMotor(const JointMotor& motor);
    bool useMotor() const { return useMotor_; }
    void setUseMotor(bool on);
    JointSpring spring() const { return spring_; }
    void setSpring(const JointSpring& spring);
    bool useSpring() const { return useSpring_; }
    void setUseSpring(bool on);
    JointLimits limits() const { return limits_; }
    void setLimits(const JointLimits& limits);
    bool useLimits() const { return useLimits_; }
    void setUseLimits(bool on);

    float angle() const;    // degrees from the start pose
    float velocity() const; // degrees per second

private:
    void configure(PhysicsJoint& native) const override;
    void beforeStep(PhysicsJoint& native, float dt) override;

    JointMotor motor_;
    JointSpring spring_;
    JointLimits limits_;
    bool useMotor_ = false;
    bool useSpring_ = false;
    bool useLimits_ = false;
};

} // namespace kx
