#pragma once

#include "platform/core/Handle.h"
#include "robots/joints/TransformationJointComponent.h"

namespace kx {

class ConfigurableJoint;
class Rigidbody;
class Transform;

// The joint that turns its moving part about the part's local x axis when its slot transforms.
// A physical one holds the moving part as a rigid body on a configurable joint whose drive
// strength follows the joint's mass.
class TransformationJointRotator : public TransformationJointComponent {
public:
    static constexpr float SPRING_PER_MASS = 100000.0f;
    static constexpr float DAMPER_PER_MASS = 1000.0f;
    static constexpr float MAXIMUM_FORCE = 100000000.0f;

    Handle<Transform> movingPart;              // set in the template
    Handle<Rigidbody> rgBody;                  // physical only: the moving part's body
    Handle<ConfigurableJoint> connectingJoint; // physical only: holds rgBody to the robot
    float rotationAngle = 0.0f;                // degrees, the transformed pose
    float transformDelta = 0.0f;               // degrees per second
    float detransformDelta = 0.0f;
    float currentAngle = 0.0f;

    void startExtra() override {}
    void update() override;
    void doTransformImmediate() override { setAngle(rotationAngle); }
    void doDetransformImmediate() override { setAngle(0.0f); }
    void activateRgBody() override;

protected:
    void initExtra(const std::string& mass, const std::string& transformationValue, float detransformAnimTime,
                   float transformAnimTime, Bot* bot) override;

private:
    bool setUpPhysics(const std::string& mass, Bot* bot);
    void setAngle(float angle);
};

} // namespace kx
