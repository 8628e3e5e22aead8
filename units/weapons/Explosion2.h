#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <vector>

namespace kx {

class Block;
class Bot;
class BotComponent;
class Collider;
class Rigidbody;
class SphereCollider;
class Transform;

// A blast without fall-off: full damage and push to each block, unit and unit part the moment it
// first touches it, nothing under its owner. Gone after lifeTime seconds.
class Explosion2 : public Component {
public:
    Handle<Transform> owner; // set by the creator before switching it on
    // Set in the template.
    Handle<SphereCollider> coll;
    AudioClipRef sound;
    Handle<Transform> explosionEffect;
    float damage = 0.0f;
    float force = 0.0f;
    float volume = 0.0f;
    float lifeTime = 0.0f;

    void onEnable() override;
    void onTriggerEnter(Collider& other) override;

private:
    void hitBlock(Collider& other, Bot* attacker);
    void hitUnit(Collider& other, Bot* attacker);
    void hitPart(Collider& other, Bot* attacker);
    void pushAway(Rigidbody* body) const;
    Routine destroyLater();

    std::vector<Handle<Bot>> affectedBots;
    std::vector<Handle<BotComponent>> affectedBotComponents;
    std::vector<Handle<Block>> blocks; // kept across re-enables
};

} // namespace kx
