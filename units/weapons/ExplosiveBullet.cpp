/*
 * Moves a shell forward each frame while looking ahead along its path, and releases the blast it
 * carries on arrival or when a timer ends. The launcher calls init or init2 first, which pass the
 * owner and the damage to the Explosion while it is still switched off. update and selfDetonate
 * both end in detonate, which lets only the first of them through.
 */
#include "units/weapons/ExplosiveBullet.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "sandbox/SandboxMainScript.h"
#include "units/weapons/BattleStats.h"
#include "units/weapons/Damage.h"
#include "units/weapons/Explosion.h"
#include "units/weapons/WeaponEffects.h"

namespace kx {

// Every shell is given its owner once, as it is fired.
void ExplosiveBullet::setOwner(Transform& ownerTransform) {
    BattleStats::countShot();
    owner = Handle<Transform>(&ownerTransform);
    // The blast gets its own handle to the owner, because it lives on after the shell.
    if (Explosion* blast = explosionScript.get())
        blast->owner = owner;
}

void ExplosiveBullet::init(Transform& ownerTransform, float damageMultiplier) {
    setOwner(ownerTransform);
    // Multiplies what the blast holds now, so calls add up: 40 at 1.5 becomes 60, and a second
    // call would make it 90.
    if (Explosion* blast = explosionScript.get())
        blast->damage = Damage::scaled(blast->damage, damageMultiplier);
}

void ExplosiveBullet::init2(Transform& ownerTransform, float damage, float force) {
    setOwner(ownerTransform);
    if (Explosion* blast = explosionScript.get()) {
        blast->damage = damage;
        blast->force = force;
    }
}

void ExplosiveBullet::start() {
    startRoutine(selfDetonate());
}

Routine ExplosiveBullet::selfDetonate() {
    co_await WaitForSeconds{selfDetonateTime};
    detonate();
}

void ExplosiveBullet::update() {
    if (isPendingDestroy())
        return;
    Transform& t = transform();
    const Vector3 forward = t.forward();
    const float distance = WeaponEffects::lookAhead(t.position(), forward,
                                                    SandboxMainScript::getShootIgnoreForceFieldLayers(), hit);
    if (hit.collider && WeaponEffects::arrives(distance, speed, Time::deltaTime())) {
        // Moved to the hit point first, so that the blast, a child of the shell, goes off there
        // and not a step short of it.
        t.setPosition(hit.point);
        detonate();
        return;
    }
    t.setPosition(t.position() + forward * (speed * Time::deltaTime()));
}

void ExplosiveBullet::detonate() {
    if (isPendingDestroy())
        return;
    // The blast has to be released before the shell is destroyed, or it would go with it. The
    // nulls are the trail arguments, as a shell has no trail.
    WeaponEffects::releaseBlast(explosion.get(), owner.get(), nullptr, nullptr, nullptr);
    Object::destroy(gameObject());
}

} // namespace kx
