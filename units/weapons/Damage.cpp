/*
 * Turns a weapon's damage figure into one amount and delivers it to a block, a unit or a unit
 * part. The collider overload looks up the possible victims of one struck object and hands each to
 * the target overload, which does the arithmetic and picks the victim's own damage call. Nothing
 * is remembered between calls, so a caller that may hit a target only once has to keep track of
 * that itself.
 */
#include "units/weapons/Damage.h"

#include "foundation/core/Utils.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "sandbox/Block.h"
#include "units/core/Bot.h"
#include "units/core/BotComponent.h"
#include "units/core/BotComponentDamageTaker.h"
#include "units/core/BotDamageTaker.h"

#include <type_traits>

namespace kx {

float Damage::multiplier(const Bot* attacker) {
    return attacker ? attacker->damageMultiplier : 1.0f;
}

// The multiplier is the product's second factor and the scale its third: a float product in
// another order can differ in its last bit, and the battles' results with it.
void Damage::hit(Target target, float damage, Bot* attacker, const DamageOptions& options) {
    // A figure of 40 with a multiplier of 1.5 and a scale of 0.5 gives 30. With scaledAtLaunch the
    // multiplier counts as 1 and the result is 20, so a figure scaled at launch is not scaled
    // twice.
    const float amount = scaled(damage, options.scaledAtLaunch ? 1.0f : multiplier(attacker)) * options.scale;
    std::visit(
        [&](auto* victim) {
            if (!victim)
                return;
            if constexpr (std::is_same_v<decltype(victim), Block*>)
                victim->damage(amount);
            else if (options.ignoreTeams)
                victim->doDamage(amount, attacker);
            else
                victim->doDamageCheckFriendlyFire(amount, attacker);
        },
        target);
}

void Damage::hit(const Collider& struck, float damage, Bot* attacker, const DamageOptions& options) {
    // A failed cast gives a null Block*, which the visitor passes over, so no check is needed
    // here.
    hit(dynamic_cast<Block*>(Utils::getObjectScript(struck.transform())), damage, attacker, options);
    const GameObject& object = struck.gameObject();
    const auto* unitTaker = object.getComponent<BotDamageTaker>();
    // The conditional has the type Bot* even when it yields null, which is how the variant knows
    // its alternative.
    hit(unitTaker ? unitTaker->bot.get() : nullptr, damage, attacker, options);
    const auto* partTaker = object.getComponent<BotComponentDamageTaker>();
    hit(partTaker ? partTaker->botComponent.get() : nullptr, damage, attacker, options);
}

} // namespace kx
