#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/physics/RaycastHit.h"

namespace kx {

class Bot;
class GameObject;
class Rigidbody;

// A gun's fast shot. It tests a ray ahead of itself every frame rather than waiting for contacts,
// so it cannot pass through anything thinner than one frame of flight. Lives lifeTime seconds.
class Bullet : public Component {
public:
    // Set in the template.
    Handle<GameObject> hitMetalEffect; // left at the hit (required)
    AudioClipRef hitMetalSound;
    float bulletSizeEffect = 1.0f; // uniform local scale of the hit effect
    float stunTime = 0.0f;         // kept with the template; nothing reads it
    float speed = 0.0f;
    float damage = 0.0f; // times the shooter's damage multiplier once fired
    float hitForce = 0.0f;
    float lifeTime = 0.0f;

    static constexpr float HIT_SOUND_VOLUME = 0.5f;

    // Called once by the gun that fires the bullet.
    void init(Bot& shooter);
    Bot* getShotter() const;

    void start() override;
    void update() override;

private:
    void hitTarget();
    void leaveHitEffect(GameObject& effect, Rigidbody* body);
    Routine selfDestroy();

    RaycastHit hit;
    Handle<Bot> shotter;
};

} // namespace kx
