#pragma once

#include "platform/core/Handle.h"
#include "units/weapons/ExplosiveTrigger.h"

namespace kx {

class GameObject;
class GuidedMissile;
class ParticleSystem;
class TimedDestroyer;
class Transform;

// The homing missile's fuse: hands the explosion and smoke trail to the missile's owner and
// removes the whole missile. Every field is set in the template.
class GuidedMissileTrigger : public ExplosiveTrigger {
public:
    Handle<GuidedMissile> guidedMissile;
    Handle<GameObject> explosion; // inactive child carrying the Explosion
    Handle<Transform> jetStreamGas;
    Handle<ParticleSystem> jetStreamGasParticles;
    Handle<TimedDestroyer> jetStreamGasDestroyer; // disabled in the template

    void detonate(Collider* coll) override;
};

} // namespace kx
