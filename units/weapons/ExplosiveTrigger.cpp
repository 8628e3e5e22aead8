#include "units/weapons/ExplosiveTrigger.h"

#include "platform/core/Time.h"
#include "platform/physics/Collider.h"

namespace kx {

void ExplosiveTrigger::start() {
    timeCanTrigger = Time::timeSinceLevelLoad() + warmUp;
    startRoutine(selfDetonation());
}

Routine ExplosiveTrigger::selfDetonation() {
    co_await WaitForSeconds{selfDetonationTime};
    setOff();
}

void ExplosiveTrigger::setOff() {
    if (isSpent())
        return;
    setOffDone = true;
    detonate(nullptr);
}

// Contacts during the warm-up are not remembered: one that lasts past it never fires the fuse.
void ExplosiveTrigger::onTriggerEnter(Collider& other) {
    if (!other.isTrigger() && Time::timeSinceLevelLoad() > timeCanTrigger && !isSpent())
        detonate(&other);
}

} // namespace kx
