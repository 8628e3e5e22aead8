/*
 * Keeps the directioner at the missile's body and turns it towards where the target is now.
 */
#include "units/weapons/GuidedMissile.h"

#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"

namespace kx {

void GuidedMissile::aim(Rigidbody& body) {
    Transform* marker = directioner.get();
    if (!marker)
        return;
    // Moved before turning, since lookAt works from the marker's own position.
    marker->setPosition(body.transform().position());
    if (const Transform* goal = target.get())
        marker->lookAt(goal->position());
}

} // namespace kx
