#pragma once

#include "platform/animation/AnimatorLayer.h"

#include <memory>
#include <vector>

namespace kx {

// The state machines an animator runs; shared by every animator using it.
struct AnimatorController {
    std::vector<AnimatorLayer> layers;
};

using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;

} // namespace kx
