#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"

namespace kx {

class Animator;
class Bot;
class GameObject;
class ParticleSystem;
class Rigidbody;
class Transform;

// A gun: turns a target point into a bullet from a shoot point, with spread, sound, muzzle flash,
// recoil and the gun's animation. Every field is set in the template.
class BulletShooter : public Component {
public:
    AudioClipRef shootSound;
    Handle<ParticleSystem> muzzleFlash;     // required
    Handle<Rigidbody> shootingRecoilRgBody; // may be absent
    Handle<Animator> shootingAnimator;      // may be absent; plays "GunShoot"
    Handle<GameObject> bulletPrefab;        // its root carries a Bullet
    float maxAngle = 0.0f;                  // degrees off the shoot point's forward
    float shootingRecoil = 0.0f;
    float shootingVolume = 0.0f;

    // False, and nothing happens, when the target lies more than maxAngle degrees off the shoot
    // point's forward. The bullet flies from shootPoint under the shooter's transform, turned by
    // up to shootingDeviation degrees.
    bool shoot(const Vector3& target, Transform& shootPoint, float shootingDeviation, Bot& shooter);

private:
    void createBullet(const Vector3& target, const Transform& shootPoint, float shootingDeviation,
                      Bot& shooter) const;
    void playShotEffects(const Transform& shootPoint) const;
};

} // namespace kx
