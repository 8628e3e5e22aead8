/*
 * Releases a blast and its trail on a contact or a timer, whichever comes first. start sets the
 * time from which contacts count, and both triggers meet in detonate.
 */
#include "units/weapons/MissileTrigger.h"

#include "foundation/core/TimedDestroyer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "units/weapons/WeaponEffects.h"

namespace kx {

void MissileTrigger::start() {
    timeCanTrigger = Time::timeSinceLevelLoad() + warmUp;
    startRoutine(selfDetonate());
}

Routine MissileTrigger::selfDetonate() {
    co_await WaitForSeconds{selfDetonateTime};
    detonate();
}

void MissileTrigger::onTriggerEnter(Collider& other) {
    // The comparison is strict: started at 10 with a warm-up of 0.5, a contact at exactly 10.5 is
    // still ignored.
    if (!other.isTrigger() && Time::timeSinceLevelLoad() > timeCanTrigger)
        detonate();
}

void MissileTrigger::detonate() {
    // Keeps a second trigger from releasing the blast again while the object awaits its
    // destruction.
    if (isPendingDestroy())
        return;
    WeaponEffects::releaseBlast(explosion.get(), owner.get(), jetStreamGas.get(), jetStreamGasParticles.get(),
                                jetStreamGasDestroyer.get());
    Object::destroy(gameObject());
}

} // namespace kx
