/*
 * Turns a request to fire into one bullet, one counted shot and the effects of firing. shoot
 * refuses first, then creates the bullet, and only then counts and plays, so a refused shot leaves
 * no trace.
 */
#include "units/weapons/BulletShooter.h"

#include "units/weapons/BattleStats.h"

#include "foundation/core/Utils.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/physics/Rigidbody.h"
#include "units/core/Bot.h"
#include "units/weapons/Bullet.h"
#include "units/weapons/WeaponEffects.h"

namespace kx {

bool BulletShooter::shoot(const Vector3& target, Transform& shootPoint, float shootingDeviation,
                          Bot& shooter) {
    if (!bulletPrefab || Vector3::angle(target - shootPoint.position(), shootPoint.forward()) > maxAngle)
        return false;
    createBullet(target, shootPoint, shootingDeviation, shooter);
    BattleStats::countShot();
    playShotEffects(shootPoint);
    return true;
}

void BulletShooter::createBullet(const Vector3& target, const Transform& shootPoint, float shootingDeviation,
                                 Bot& shooter) const {
    GameObject& bullet = Object::instantiate(*bulletPrefab, shooter.transform(), false);
    Transform& t = bullet.transform();
    // A scaled robot part fires scaled bullets.
    t.setLocalScale(t.localScale() * transform().lossyScale().x);
    if (Bullet* script = bullet.getComponent<Bullet>())
        script->init(shooter);
    // The order matters: lookAt needs the final position to find the direction, and would wipe out
    // a deviation applied before it.
    t.setPosition(shootPoint.position());
    t.lookAt(target);
    Utils::deviateBullet(bullet, shootingDeviation);
}

void BulletShooter::playShotEffects(const Transform& shootPoint) const {
    WeaponEffects::playSound(shootSound, shootingVolume, shootPoint.position());
    if (ParticleSystem* flash = muzzleFlash.get())
        flash->play();
    // Recoil pushes against the shoot point's forward, not against the deviated path of the
    // bullet.
    if (Rigidbody* body = shootingRecoilRgBody.get())
        body->addForce(-shootPoint.forward() * shootingRecoil, ForceMode::Impulse);
    // Starting at time 0 replays the animation from its beginning even if the last shot's is still
    // running.
    if (Animator* animator = shootingAnimator.get())
        animator->play("GunShoot", 0, 0.0f);
}

} // namespace kx
