#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kx {

class GameObject;
class InterceptionMissile;
class ParticleSystem;
class TimedDestroyer;
class Transform;

// The interception missile's fuse, on its body: after its warm-up, touching a missile's fuse or
// colliding with anything explodes it on the next frame; untouched it explodes after lifeTime.
// Every field is set in the template.
class AntiMissileMissile : public Component {
public:
    Handle<InterceptionMissile> guidedMissile;
    Handle<GameObject> explosion; // inactive child carrying the Explosion
    Handle<Transform> jetStreamGas;
    Handle<ParticleSystem> jetStreamGasParticles;
    Handle<TimedDestroyer> jetStreamGasDestroyer; // disabled in the template
    float warmUp = 0.0f;
    float lifeTime = 0.0f;

    void start() override;
    void onTriggerEnter(Collider& other) override;
    void onCollisionEnter(const Collision& collision) override;

private:
    bool armed() const;
    Routine detonation(float delay);

    float timeCanDetonate = 0.0f;
};

} // namespace kx
