#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/physics/RaycastHit.h"

namespace kx {

class Bot;
class GameObject;
class Transform;

// Base of the slower straight shots that stop at what they hit and act there (pierce). Like a
// bullet it tests a ray ahead every frame; force fields do not stop it. Unhit, it destroys itself
// after selfDestroyTime; a hit cancels that timer and leaves the projectile to pierce.
class SolidProjectile : public Component {
public:
    // Set in the template.
    float selfDestroyTime = 0.0f;
    float speed = 0.0f;
    float damage = 0.0f;          // times the launcher's multiplier once initialised
    float hitPosOffset = 0.0f;    // along the forward from the hit point, where it comes to rest
    Handle<Transform> raycastPos; // origin of the ray (the projectile itself when unset)

    // Called once by the launcher, right after creating the projectile.
    void init(Bot* shotter, Transform& owner, float damageMultiplier);
    bool isMoving() const { return moveProjectile; }

    void start() override;
    void update() override;

protected:
    // Hooks: just before the timer destroys the projectile, and once at the hit.
    virtual void selfDestroyExtra() {}
    virtual void pierce(const RaycastHit& landing) = 0;

    // The landing of the sticking kinds: sound, the spent look left at the hit (under the firing
    // unit when the ground was hit), damage, push, and the projectile gone.
    void stick(const RaycastHit& landing, GameObject* mark, const AudioClipRef& hitSound, float volume,
               float force);

    Handle<Transform> owner;
    Handle<Bot> shotter;
    bool moveProjectile = true;

private:
    Routine selfDestroy();

    RaycastHit hit;
};

} // namespace kx
