#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Transform.h"

#include <vector>

namespace kx {

// Where others aim at a unit: line-of-sight rays go to highestPoint, shots to one of points (the
// first also serves for distances). Set in the unit's template.
class TargetPoints : public Component {
public:
    Handle<Transform> highestPoint;
    std::vector<Handle<Transform>> points;
};

} // namespace kx
