#pragma once

#include "foundation/audio/AudioWrapper.h"
#include "robots/motion/CustomKranixMotionComponent.h"

namespace kx {

class GameObject;
class Rigidbody;
class Transform;

// A jet that pushes the body it sits on, at its own position, while one of its actions runs.
class CustomKranixThrusterComponent : public CustomKranixMotionComponent {
public:
    Handle<JetAudioWrapper> audioWrapper;
    Handle<GameObject> jetStream;                                         // the flame, shown while pushing
    Handle<Transform> thrustDirection;                                    // pushes along its forward axis
    float thrust1 = 0.0f, thrust2 = 0.0f, thrust3 = 0.0f, thrust4 = 0.0f; // force per action
    Handle<Rigidbody> rgBodyToThrust;

    void startExtra() override {}
    // The jet falls off: its object gets a rigid body of the engine's default mass.
    void kill() override;

protected:
    void initExtra(Bot* bot) override;
    void copyPropsExtra(CustomKranixMotionComponent& other) override;
    void idleExecutePhysics() override;
    void action1ExecutePhysics() override { thrust(thrust1); }
    void action2ExecutePhysics() override { thrust(thrust2); }
    void action3ExecutePhysics() override { thrust(thrust3); }
    void action4ExecutePhysics() override { thrust(thrust4); }

private:
    void thrust(float force);
    void setJetOn(bool on);
};

} // namespace kx
