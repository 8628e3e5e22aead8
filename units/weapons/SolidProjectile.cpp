/*
 * Moves a projectile straight ahead, testing a ray each frame until its hit is near enough to
 * count as a landing. init supplies the shooter, owner and scaled damage that stick later reads;
 * start arms the lifetime timer. On landing, update hands the hit to the subclass's pierce, which
 * can finish through stick.
 */
#include "units/weapons/SolidProjectile.h"

#include "foundation/core/Layers.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "sandbox/SandboxMainScript.h"
#include "units/core/Bot.h"
#include "units/weapons/BattleStats.h"
#include "units/weapons/Damage.h"
#include "units/weapons/WeaponEffects.h"

namespace kx {

void SolidProjectile::init(Bot* shotterUnit, Transform& ownerTransform, float damageMultiplier) {
    shotter = Handle<Bot>(shotterUnit);
    owner = Handle<Transform>(&ownerTransform);
    // The result replaces the template's value, so a second call would scale it again.
    damage = Damage::scaled(damage, damageMultiplier);
    BattleStats::countShot();
}

void SolidProjectile::start() {
    startRoutine(selfDestroy());
}

Routine SolidProjectile::selfDestroy() {
    co_await WaitForSeconds{selfDestroyTime};
    selfDestroyExtra();
    Object::destroy(gameObject());
}

void SolidProjectile::update() {
    if (!moveProjectile)
        return;
    Transform& t = transform();
    const Vector3 forward = t.forward();
    const Vector3 origin = raycastPos ? raycastPos->position() : t.position();
    const float distance =
        WeaponEffects::lookAhead(origin, forward, SandboxMainScript::getShootIgnoreForceFieldLayers(), hit);
    // At speed 40 and a 0.02 s frame the step is 0.8 and the landing range 1.2, so a hit at 1.0
    // lands now.
    if (!hit.collider || !WeaponEffects::arrives(distance, speed, Time::deltaTime())) {
        t.setPosition(t.position() + forward * (speed * Time::deltaTime()));
        return;
    }
    t.setPosition(hit.point + forward * hitPosOffset);
    // Stopping the timer before pierce keeps any routine that pierce starts from being cancelled
    // too.
    stopAllRoutines();
    moveProjectile = false;
    pierce(hit);
}

void SolidProjectile::stick(const RaycastHit& landing, GameObject* mark, const AudioClipRef& hitSound,
                            float volume, float force) {
    Collider& collider = *landing.collider;
    WeaponEffects::playSound(hitSound, volume, landing.point);
    if (mark) {
        mark->setActive(true);
        const bool ground = collider.gameObject().layer() == Layers::GROUND;
        mark->transform().setParent(ground ? owner.get() : &collider.transform(), true);
    }
    // Counted before the damage, since countStrike skips dead victims and would miss a killing
    // shot.
    WeaponEffects::countStrike(collider, shotter.get());
    Damage::hit(collider, damage, shotter.get(), {.scaledAtLaunch = true});
    if (Rigidbody* body = landing.rigidbody)
        body->addForce(transform().forward() * force, ForceMode::Impulse);
    Object::destroy(gameObject());
}

} // namespace kx
