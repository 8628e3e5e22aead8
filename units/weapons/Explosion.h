#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"

#include <vector>

namespace kx {

class Block;
class Bot;
class BotComponent;
class Collider;
class ExplosiveTrigger;
class SphereCollider;
class Transform;

// A blast with linear fall-off from its centre. Switching its object on starts it: for lifeTime
// seconds its trigger sphere only gathers what it touches (blocks, units, unit parts, fuses);
// then it damages and pushes them all at once, sets off the gathered fuses and is gone.
class Explosion : public Component {
public:
    // The firing unit; set before the object is switched on. Its Bot, if any, is the attacker.
    Handle<Transform> owner;
    // Set in the template.
    Handle<SphereCollider> coll;
    AudioClipRef sound;
    Handle<Transform> explosionEffect; // handed to the owner when the blast starts
    float damage = 0.0f;               // at the centre; launchers overwrite or multiply it
    float force = 0.0f;                // impulse at the centre
    float volume = 0.0f;
    float lifeTime = 0.0f;
    bool canTriggerExplosive = false;
    bool friendlyFire = false; // damage ignores teams

    // World radius of the sphere, as measured when the blast started.
    float getRadius() const { return collRadius; }

    void onEnable() override;
    void onTriggerEnter(Collider& other) override;

private:
    struct Touched {
        Handle<Collider> collider; // nearest to the centre so far
        Vector3 lastPosition;      // where it was when met, should it be gone by the end
    };
    template <typename T>
    struct Entry {
        Handle<T> target;
        Touched touched;
    };
    struct BlockEntry {
        Handle<Block> block;
        float damage = 0.0f; // the largest found so far
    };

    void gatherBlock(Collider& other);
    template <typename T>
    static void gatherNearest(std::vector<Entry<T>>& entries, T* target, Collider& other,
                              const Vector3& centre);
    float falloff(const Vector3& point) const;
    void push(Collider* collider, float scale) const;
    Routine endOfLife();
    void damageAll();
    template <typename T>
    void damageEach(const std::vector<Entry<T>>& entries, Bot* attacker) const;
    void detonateFuses();

    std::vector<Entry<Bot>> affectedBots;
    std::vector<Entry<BotComponent>> affectedBotComponents;
    std::vector<BlockEntry> affectedBlocks;
    std::vector<Handle<ExplosiveTrigger>> explosiveTriggers;
    float collRadius = 0.0f;
};

} // namespace kx
