/*
 * Pairs myCollider with each listed collider once, at start; entries added to the list later are
 * not picked up, and empty handles are skipped.
 */
#include "units/motion/IgnoreCollision1ToALotLot.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace kx {

void IgnoreCollision1ToALotLot::start() {
    const Collider* mine = myCollider.get();
    if (!mine)
        return;
    for (const Handle<Collider>& other : collidersToBeIgnored)
        if (const Collider* c = other.get())
            Physics::ignoreCollision(*mine, *c);
}

} // namespace kx
