/*
 * When the shot lands, stick() gets the unlit look, sound and force.
 */
#include "units/presets/ElectroSlingProjectile.h"

#include "platform/core/GameObject.h"

namespace kx {

void ElectroSlingProjectile::pierce(const RaycastHit& landing) {
    stick(landing, notGlow.get(), hitSound, volume, force);
}

} // namespace kx
