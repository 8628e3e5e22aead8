#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kx {

class Bot;
class GameObject;

// A damageable part of a unit, with its own health. Its death never harms its unit; the unit's
// death kills every part. Part hits do not reduce the unit's health.
class BotComponent : public Component {
public:
    float initialHealth = 0.0f;
    Handle<Bot> bot;              // the owning unit (set in the template)
    Handle<GameObject> healthBar; // destroyed when the part dies; may be absent
    float health = 0.0f;
    float healthMultiplier = 0.0f;
    bool alive = true;

    // How long a dead part takes to collapse and vanish (seconds of game time).
    static constexpr float COLLAPSE_DELAY_MIN = 4.0f;
    static constexpr float COLLAPSE_DELAY_MAX = 5.0f;
    static constexpr float HIDE_DELAY = 7.0f;

    // Ignores hits between team mates (by the owning unit's team) unless the map allows friendly
    // fire; an attacker that is null or being destroyed always passes.
    void doDamageCheckFriendlyFire(float damage, Bot* enemy);
    void doDamage(float damage, Bot* enemy);
    void kill();
    void init(float healthMultiplier);

    float getHealth() const { return health; }
    void addHealth(float healthAmount) { health += healthAmount; }
    // 0 for a part whose full health is 0 or less.
    float getHealthRatio();
    float getInitHealth() { return initHealth() * healthMultiplier; }

    // Called after every accepted hit, the killing one too.
    virtual void doDamageExtra(float /*damage*/) {}
    // Full health before the unit's multiplier: the template's, or the robot file's for robot parts.
    virtual float initHealth() { return initialHealth; }
    virtual void killExtra() = 0;

private:
    Routine collapseRoutine(float delay);
    Routine hideRoutine();
};

} // namespace kx
