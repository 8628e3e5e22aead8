#pragma once

#include "foundation/audio/AudioWrapper.h"
#include "platform/physics/HingeJoint.h"
#include "robots/motion/CustomKranixMotionComponent.h"

#include <array>

namespace kx {

class BotComponent;
class Rigidbody;

// A driven wheel: a body on a hinge to the robot whose motor turns while one of its actions
// runs. Its damage part joins the robot's parts when the robot sorts its components.
class CustomKranixWheelComponent : public CustomKranixMotionComponent {
public:
    // Motor target speed per unit of an action's speed (degrees per second) and motor force
    // and hinge damping per unit of the wheel's mass.
    static constexpr float DEGREES_PER_SPEED = 36.0f;
    static constexpr float MOTOR_FORCE_PER_MASS = 100.0f;
    static constexpr float DAMPER_PER_MASS = 10.0f;

    Handle<Rigidbody> rgBody;
    Handle<HingeJoint> joint; // between the wheel and the robot
    Handle<WheelAudioWrapper> audioWrapper;
    Handle<BotComponent> limbBotComponent;
    JointMotor speed1Motor, speed2Motor, speed3Motor, speed4Motor; // presets per action, from init
    float mass = 0.0f;
    float speed1 = 0.0f, speed2 = 0.0f, speed3 = 0.0f, speed4 = 0.0f; // motor speed per action

    void startExtra() override {}

protected:
    void initExtra(Bot* bot) override;
    void copyPropsExtra(CustomKranixMotionComponent& other) override;
    void idleExecute() override;
    void action1Execute() override { runMotor(speed1Motor); }
    void action2Execute() override { runMotor(speed2Motor); }
    void action3Execute() override { runMotor(speed3Motor); }
    void action4Execute() override { runMotor(speed4Motor); }

private:
    void attach(Bot* bot);
    void setUpMotors();
    void runMotor(const JointMotor& preset);
    void setSoundOn(bool on);

    std::array<float*, ACTION_COUNT> speeds() { return {&speed1, &speed2, &speed3, &speed4}; }
    std::array<JointMotor*, ACTION_COUNT> motors() {
        return {&speed1Motor, &speed2Motor, &speed3Motor, &speed4Motor};
    }
};

} // namespace kx
