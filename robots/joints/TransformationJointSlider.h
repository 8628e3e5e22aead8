#pragma once

#include "platform/core/Handle.h"
#include "robots/joints/TransformationJointComponent.h"

namespace kx {

class ConfigurableJoint;
class Rigidbody;
class Transform;

// The joint that moves its moving part along the part's local z axis when its slot transforms.
// A physical one splits its mass between a base body and the moving part's body; the moving
// part's joint holds the distance with a limit spring that follows that mass.
class TransformationJointSlider : public TransformationJointComponent {
public:
    static constexpr float BODY_SHARE = 0.5f; // of the mass, for each of the two bodies
    static constexpr float SPRING_PER_MASS = 100000.0f;
    static constexpr float DAMPER_PER_MASS = 100.0f;

    Handle<Transform> movingPart; // set in the template
    Handle<Rigidbody> baseBody;   // physical only
    Handle<Rigidbody> movingPartBody;
    Handle<ConfigurableJoint> baseJoint; // physical only: holds baseBody to the robot
    Handle<ConfigurableJoint> movingPartJoint;
    float distance = 0.0f;       // world units, the transformed pose
    float transformDelta = 0.0f; // units per second
    float detransformDelta = 0.0f;
    float currentDistance = 0.0f;

    void startExtra() override {}
    void update() override;
    void doTransformImmediate() override { setDistance(distance); }
    void doDetransformImmediate() override { setDistance(0.0f); }
    void activateRgBody() override;

protected:
    void initExtra(const std::string& mass, const std::string& transformationValue, float detransformAnimTime,
                   float transformAnimTime, Bot* bot) override;

private:
    bool setUpPhysics(const std::string& mass, Bot* bot);
    void setDistance(float value);
};

} // namespace kx
