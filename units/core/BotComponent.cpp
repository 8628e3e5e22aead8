/*
 * Keeps a unit part's own health and plays out its death. Hits enter through the team check or
 * straight through doDamage, which calls kill once health runs out. kill then starts two
 * independent timers: collapse, then hiding.
 */
#include "units/core/BotComponent.h"

#include "foundation/core/Utils.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "units/core/Bot.h"
#include "units/perception/EnemyDetector.h"

namespace kx {

void BotComponent::doDamageCheckFriendlyFire(float damage, Bot* enemy) {
    const Bot* owner = bot.get();
    // Without an owner, -1 matches none of the team numbers 0 to 3.
    if (Bot::hitCounts(owner ? owner->team : -1, enemy))
        doDamage(damage, enemy);
}

void BotComponent::doDamage(float damage, Bot* enemy) {
    if (!alive)
        return;
    health -= damage;
    if (Bot* owner = bot.get())
        if (EnemyDetector* detector = owner->enemyDetector.get())
            detector->hitByEnemy(Bot::attacker(enemy));
    if (health <= 0.0f)
        kill();
    doDamageExtra(damage);
}

void BotComponent::kill() {
    if (!alive)
        return;
    // Cleared before killExtra, so a nested kill or doDamage returns at once.
    alive = false;
    if (GameObject* bar = healthBar.get())
        Object::destroy(*bar);
    killExtra();
    // A part switched off (a force field that is down) has nothing to drop or hide.
    if (!gameObject().activeInHierarchy())
        return;
    startRoutine(collapseRoutine(Utils::rand(COLLAPSE_DELAY_MIN, COLLAPSE_DELAY_MAX)));
    startRoutine(hideRoutine());
}

void BotComponent::init(float multiplier) {
    healthMultiplier = multiplier;
    health = initHealth() * multiplier;
}

float BotComponent::getHealthRatio() {
    const float full = getInitHealth();
    // With initHealth 200 and multiplier 1.5, health 150 gives 0.5; overkill gives a negative
    // ratio.
    return full > 0.0f ? health / full : 0.0f;
}

Routine BotComponent::collapseRoutine(float delay) {
    co_await WaitForSeconds{delay};
    Utils::disableAllColliders(transform());
    if (Rigidbody* body = Utils::getRigidBody(transform()))
        body->addForce(Vector3::up());
}

Routine BotComponent::hideRoutine() {
    // Also counted from death: 7 s falls after the latest collapse at 5 s.
    co_await WaitForSeconds{HIDE_DELAY};
    gameObject().setActive(false);
}

} // namespace kx
