/*
 * Lands by passing its own mesh, sound and force to the inherited stick.
 */
#include "units/weapons/BasicProjectile.h"

#include "platform/core/GameObject.h"

namespace kx {

void BasicProjectile::pierce(const RaycastHit& landing) {
    stick(landing, finalMesh.get(), hitSound, volume, force);
}

} // namespace kx
