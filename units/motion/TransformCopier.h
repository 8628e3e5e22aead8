#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <vector>

namespace kx {

class Transform;

// Makes each target transform take the local pose of its source (paired by index) every frame,
// while the target still lies under body: a part knocked off the unit is left alone.
class TransformCopier : public Component {
public:
    Handle<Transform> body;
    std::vector<Handle<Transform>> sources;
    std::vector<Handle<Transform>> targets;

    void update() override;
};

} // namespace kx
