#include "robots/joints/TransformationJointScaler.h"

#include "platform/core/Transform.h"

namespace kx {

std::optional<float> TransformationJointScaler::movingPartFactor() const {
    const Transform* part = movingPart.get();
    if (!part)
        return std::nullopt;
    return part->localScale().x;
}

} // namespace kx
