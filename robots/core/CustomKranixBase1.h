#pragma once

#include "robots/core/GroundCustomKranix.h"

namespace kx {

class HingeJoint;

// The ground base driven by up to four wheel hinges of its template. It keeps the posture fields
// it was built with and leaves its camera anchor where the template put it. Its balancing, battle
// wake-up and control hooks are the ground robot's; it runs none of the wander, engagement or
// driving routines: its wheels turn through walk and notWalk, and while its AI program moves it.
class CustomKranixBase1 : public GroundCustomKranix {
public:
    static constexpr float CAMERA_BACK = 7.0f;

    // Each optional.
    Handle<HingeJoint> wheel1Joint;
    Handle<HingeJoint> wheel2Joint;
    Handle<HingeJoint> wheel3Joint;
    Handle<HingeJoint> wheel4Joint;

    // Wheel motors on, or off.
    void walk() override;
    void notWalk() override;
    Vector3 getTPSCamOffset() const override { return {0.0f, 0.0f, -CAMERA_BACK}; }
    void startExtra() override {}
    void updateExtra() override {}
    // The program's tick, then the motors on while it moves the robot (or an order does): the
    // program steers the robot but has no drive of its own to start.
    void AIProcessing() override;

private:
    void setWheelMotors(bool on);
};

} // namespace kx
