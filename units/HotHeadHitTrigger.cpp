/*
 * Forwards the transform of whatever enters the trigger to the hit master, unfiltered; without a
 * master the contact is dropped.
 */
#include "units/HotHeadHitTrigger.h"

#include "platform/physics/Collider.h"
#include "units/HotHeadHitMaster.h"

namespace kx {

void HotHeadHitTrigger::onTriggerEnter(Collider& other) {
    if (HotHeadHitMaster* master = hitMaster.get())
        master->processHit(other.transform());
}

} // namespace kx
