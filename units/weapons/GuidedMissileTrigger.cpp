/*
 * Ends a homing missile the same way whatever fired its fuse, while the base class decides when
 * that happens.
 */
#include "units/weapons/GuidedMissileTrigger.h"

#include "foundation/core/TimedDestroyer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/effects/ParticleSystem.h"
#include "units/weapons/GuidedMissile.h"
#include "units/weapons/WeaponEffects.h"

namespace kx {

void GuidedMissileTrigger::detonate(Collider* /*coll*/) {
    GuidedMissile* missile = guidedMissile.get();
    // Comes before the destruction below, which would otherwise take the child explosion with it.
    WeaponEffects::releaseBlast(explosion.get(), missile ? missile->owner.get() : nullptr, jetStreamGas.get(),
                                jetStreamGasParticles.get(), jetStreamGasDestroyer.get());
    Object::destroy(missile ? missile->gameObject() : gameObject());
}

} // namespace kx
