/*
 * Grows or shrinks the moving part evenly on its three axes, moving currentScale between 1 and the
 * factor read from the value text. initExtra derives the rates, update takes a step per frame, and
 * setScale is the one place that writes the size.
 */
#include "robots/joints/TransformationJointScaler.h"

#include "platform/core/Transform.h"
#include "robots/files/TransformationJointValues.h"

namespace kx {

std::optional<float> TransformationJointScaler::movingPartFactor() const {
    const Transform* part = movingPart.get();
    if (!part)
        return std::nullopt;
    return part->localScale().x;
}

std::optional<float> TransformationJointScaler::factor(std::string_view text) {
    const std::optional<float> s = TransformationJointValues::number(text);
    // Written as a negated "greater than" so that NaN is refused along with zero and negative
    // numbers.
    if (!s || !(*s > 0.0f))
        return std::nullopt;
    return s;
}

void TransformationJointScaler::initExtra(const std::string&, const std::string& value,
                                          float detransformAnimTime_, float transformAnimTime_, Bot*) {
    const std::optional<float> s = factor(value);
    if (!s)
        return;
    scale = *s;
    // Rates are measured from the rest size: a factor of 3 over 2 seconds grows by 1 per second,
    // while 0.5 over 2 seconds gives -0.25.
    transformDelta = (*s - REST_SCALE) / transformAnimTime_;
    detransformDelta = (*s - REST_SCALE) / detransformAnimTime_;
    applyCurrentPose();
}

void TransformationJointScaler::update() {
    const float c = poseAfterFrame(currentScale, REST_SCALE, scale, transformDelta, detransformDelta);
    if (c != currentScale)
        setScale(c);
}

void TransformationJointScaler::setScale(float factor) {
    currentScale = factor;
    if (Transform* part = movingPart.get())
        part->setLocalScale({factor, factor, factor});
}

} // namespace kx
