#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/physics/RaycastHit.h"

namespace kx {

class Explosion;
class GameObject;
class Transform;

// A shell that carries an explosion and sets it off where it hits, or where it is when its timer
// runs out. The explosion then lives on under the firing unit.
class ExplosiveBullet : public Component {
public:
    // Set in the template.
    Handle<Explosion> explosionScript; // the Explosion of explosion
    Handle<GameObject> explosion;      // inactive child (required)
    float speed = 0.0f;
    float selfDetonateTime = 0.0f;

    // Called once by the launcher: the template's blast damage times the multiplier, or a damage
    // and force of the launcher's own.
    void init(Transform& owner, float damageMultiplier);
    void init2(Transform& owner, float damage, float force);

    void start() override;
    void update() override;

private:
    void setOwner(Transform& owner);
    void detonate();
    Routine selfDetonate();

    RaycastHit hit;
    Handle<Transform> owner;
};

} // namespace kx
