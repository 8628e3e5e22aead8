#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kx {

class Collider;
class GameObject;
class ParticleSystem;
class TimedDestroyer;
class Transform;

// A stand-alone missile fuse: after its warm-up the first solid collider entering its trigger, or
// its timer, releases the missile's explosion and exhaust trail to the owner and removes the fuse's
// object.
class MissileTrigger : public Component {
public:
    Handle<Transform> owner;
    // Set in the template.
    Handle<GameObject> explosion;                 // inactive child carrying the Explosion
    Handle<Transform> jetStreamGas;               // may be absent
    Handle<ParticleSystem> jetStreamGasParticles; // may be absent
    Handle<TimedDestroyer> jetStreamGasDestroyer; // may be absent; disabled in the template
    float warmUp = 0.0f;
    float selfDetonateTime = 0.0f;

    void start() override;
    void onTriggerEnter(Collider& other) override;

private:
    void detonate();
    Routine selfDetonate();

    float timeCanTrigger = 0.0f;
};

} // namespace kx
