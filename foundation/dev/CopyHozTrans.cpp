/*
 * Reads the source's position anew at each update and leaves this object where it is while source
 * gives null.
 */
#include "foundation/dev/CopyHozTrans.h"

namespace kx {

void CopyHozTrans::update() {
    const Transform* from = source.get();
    if (!from)
        return;
    const Vector3 target = from->position();
    transform().setPosition({target.x, transform().position().y, target.z});
}

} // namespace kx
