/*
 * Copies local position and rotation, but not scale, for the indices both lists share; nothing
 * moves when body is gone.
 */
#include "units/motion/TransformCopier.h"

#include "platform/core/Transform.h"

#include <algorithm>

namespace kx {

void TransformCopier::update() {
    const Transform* root = body.get();
    if (!root)
        return;
    const size_t count = std::min(sources.size(), targets.size());
    for (size_t i = 0; i < count; ++i) {
        const Transform* source = sources[i].get();
        Transform* target = targets[i].get();
        // Tested every frame, so a part moved out from under body stops following at once.
        if (!source || !target || !target->isChildOf(*root))
            continue;
        target->setLocalPosition(source->localPosition());
        target->setLocalRotation(source->localRotation());
    }
}

} // namespace kx
