/*
 * Flies a bullet by moving its transform, not by physics. Each frame update looks ahead along the
 * path and either moves on or, when the hit falls within this frame's travel, hands over to
 * hitTarget, which deals the damage and destroys the bullet. A routine begun in start removes a
 * bullet that hits nothing.
 */
#include "units/weapons/Bullet.h"

#include "foundation/core/Utils.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "sandbox/SandboxMainScript.h"
#include "units/core/Bot.h"
#include "units/weapons/Damage.h"
#include "units/weapons/WeaponEffects.h"

namespace kx {

void Bullet::init(Bot& shooter) {
    shotter = Handle<Bot>(&shooter);
    // The multiplier goes into the damage field itself, so a second call would apply it twice.
    damage = Damage::scaled(damage, Damage::multiplier(&shooter));
}

Bot* Bullet::getShotter() const {
    return shotter.get();
}

void Bullet::start() {
    startRoutine(selfDestroy());
}

Routine Bullet::selfDestroy() {
    co_await WaitForSeconds{lifeTime};
    Object::destroy(gameObject());
}

void Bullet::update() {
    Transform& t = transform();
    const Vector3 forward = t.forward();
    const float distance =
        WeaponEffects::lookAhead(t.position(), forward, SandboxMainScript::getShootLayers(), hit);
    // Tested before moving: at speed 100 and a frame of 0.02 s the bullet would travel 2 units,
    // enough to skip a thin wall.
    if (hit.collider && WeaponEffects::arrives(distance, speed, Time::deltaTime())) {
        hitTarget();
        return;
    }
    t.setPosition(t.position() + forward * (speed * Time::deltaTime()));
}

void Bullet::hitTarget() {
    Collider& collider = *hit.collider;
    WeaponEffects::playSound(hitMetalSound, HIT_SOUND_VOLUME, hit.point);
    GameObject* effect = hitMetalEffect ? &Object::instantiate(*hitMetalEffect, transform(), false) : nullptr;
    WeaponEffects::countStrike(collider, shotter.get());
    // init has already applied the shooter's multiplier, and the flag says so.
    Damage::hit(collider, damage, shotter.get(), {.scaledAtLaunch = true});
    Rigidbody* body = Utils::getRigidBody(collider.transform());
    if (body)
        body->addForceAtPosition(transform().forward() * hitForce, hit.point, ForceMode::Impulse);
    if (effect)
        leaveHitEffect(*effect, body);
    Object::destroy(gameObject());
}

// The effect sizes with the bullet, then stays with what was hit, facing back along the path.
void Bullet::leaveHitEffect(GameObject& effect, Rigidbody* body) {
    Transform& e = effect.transform();
    e.setLocalScale(Vector3::one() * bulletSizeEffect);
    // Taking the effect off the bullet keeps it from being destroyed along with it.
    e.setParent(body ? &body->transform() : &hit.collider->transform(), true);
    e.setPosition(hit.point);
    e.setForward(-transform().forward());
}

} // namespace kx
