/*
 * Sets off the blast of an interception missile from whichever comes first, the lifetime timer
 * begun in start or a contact after the warm-up. All of these run the same detonation routine, so
 * several may be waiting at once.
 */
#include "units/weapons/AntiMissileMissile.h"

#include "foundation/core/TimedDestroyer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "units/weapons/ExplosiveTrigger.h"
#include "units/weapons/InterceptionMissile.h"
#include "units/weapons/WeaponEffects.h"

namespace kx {

void AntiMissileMissile::start() {
    timeCanDetonate = Time::timeSinceLevelLoad() + warmUp;
    // The timer does not ask armed(), so a lifeTime shorter than warmUp still explodes the
    // missile.
    startRoutine(detonation(lifeTime));
}

bool AntiMissileMissile::armed() const {
    return Time::timeSinceLevelLoad() > timeCanDetonate;
}

void AntiMissileMissile::onTriggerEnter(Collider& other) {
    if (armed() && other.gameObject().getComponent<ExplosiveTrigger>())
        startRoutine(detonation(0.0f));
}

void AntiMissileMissile::onCollisionEnter(const Collision& /*collision*/) {
    if (armed())
        startRoutine(detonation(0.0f));
}

Routine AntiMissileMissile::detonation(float delay) {
    co_await WaitForSeconds{delay};
    // The first routine to get here destroys the object; later ones stop, so the blast is released
    // once.
    if (isPendingDestroy())
        co_return;
    InterceptionMissile* missile = guidedMissile.get();
    WeaponEffects::releaseBlast(explosion.get(), missile ? missile->owner.get() : nullptr, jetStreamGas.get(),
                                jetStreamGasParticles.get(), jetStreamGasDestroyer.get());
    // Without a guided missile the blast has no owner and only this object goes.
    Object::destroy(missile ? missile->gameObject() : gameObject());
}

} // namespace kx
