/*
 * Passes the transform of each entering collider to the hit master, if one is set.
 */
#include "units/presets/HotHeadHitTrigger.h"

#include "platform/physics/Collider.h"
#include "units/presets/HotHeadHitMaster.h"

namespace kx {

void HotHeadHitTrigger::onTriggerEnter(Collider& other) {
    if (HotHeadHitMaster* master = hitMaster.get())
        master->processHit(other.transform());
}

} // namespace kx
