#pragma once

#include "platform/core/Handle.h"
#include "robots/joints/TransformationJointComponent.h"

#include <optional>
#include <string_view>

namespace kx {

class Transform;

// The joint that grows or shrinks its moving part when its slot transforms. Parts docked under
// the moving part are saved at the size they have with the joint at rest, so the robot file
// takes the moving part's current factor back out of their size.
class TransformationJointScaler : public TransformationJointComponent {
public:
    static constexpr float REST_SCALE = 1.0f;

    Handle<Transform> movingPart; // set in the template; at rest its local scale is 1
    float scale = 0.0f;           // the factor of the transformed pose
    float currentScale = REST_SCALE;
    float transformDelta = 0.0f; // factor per second
    float detransformDelta = 0.0f;

    // The factor a value text gives: a number above 0 (a part shrunk to nothing or turned inside
    // out has no shape the physics can hold); none for anything else.
    static std::optional<float> factor(std::string_view text);
    // The moving part's local x scale now; none without a moving part.
    std::optional<float> movingPartFactor() const;

    void startExtra() override {}
    void update() override;
    void doTransformImmediate() override { setScale(scale); }
    void doDetransformImmediate() override { setScale(REST_SCALE); }

protected:
    void initExtra(const std::string& mass, const std::string& transformationValue, float detransformAnimTime,
                   float transformAnimTime, Bot* bot) override;

private:
    void setScale(float factor);
};

} // namespace kx
