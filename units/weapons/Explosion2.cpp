/*
 * Deals its full damage and an outward impulse at the first contact with each target, until a
 * timer removes the object. onTriggerEnter sends a collider through hitBlock, hitUnit and hitPart;
 * each asks firstTime whether the target is new to its own list, and only then damages and pushes
 * it. Unlike a gathering blast it acts inside the contact itself, so the timer merely limits how
 * long new targets can be met.
 */
#include "units/weapons/Explosion2.h"

#include "foundation/core/Utils.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "sandbox/Block.h"
#include "units/core/Bot.h"
#include "units/core/BotComponent.h"
#include "units/core/BotComponentDamageTaker.h"
#include "units/core/BotDamageTaker.h"
#include "units/weapons/Damage.h"
#include "units/weapons/WeaponEffects.h"

#include <algorithm>

namespace kx {
namespace {

// Adds the target when it is new; false when it was already there.
template <typename T>
bool firstTime(std::vector<Handle<T>>& seen, T* target) {
    // Null is answered like a target already seen, so callers need a single test and may use the
    // pointer after it.
    if (!target || std::find(seen.begin(), seen.end(), target) != seen.end())
        return false;
    seen.emplace_back(target);
    return true;
}

// Starting distance for the search in hitUnit: a body has to be nearer than this to be chosen.
constexpr float FAR_AWAY = 1000000.0f;

} // namespace

void Explosion2::onEnable() {
    WeaponEffects::playSound(sound, volume, transform().position());
    affectedBots.clear();
    affectedBotComponents.clear();
    // The effect moves to another parent so that it does not go when destroyLater removes this
    // object.
    if (Transform* effect = explosionEffect.get())
        effect->setParent(owner.get(), true);
    startRoutine(destroyLater());
}

Routine Explosion2::destroyLater() {
    co_await WaitForSeconds{lifeTime};
    Object::destroy(gameObject());
}

void Explosion2::onTriggerEnter(Collider& other) {
    const Transform* ownerTransform = owner.get();
    // Checked before the lists are touched, so nothing of the owner's is recorded as hit. Without
    // an owner no collider is exempt.
    if (ownerTransform && other.transform().isChildOf(*ownerTransform))
        return;
    Bot* attacker = WeaponEffects::ownerBot(ownerTransform);
    // One collider may pass more than one of these, for instance as a unit and as a unit part.
    hitBlock(other, attacker);
    hitUnit(other, attacker);
    hitPart(other, attacker);
}

void Explosion2::hitBlock(Collider& other, Bot* attacker) {
    auto* block = dynamic_cast<Block*>(Utils::getObjectScript(other.transform()));
    if (!firstTime(blocks, block))
        return;
    Damage::hit(block, damage, attacker, {.scaledAtLaunch = true});
    pushAway(other.attachedRigidbody());
}

// Pushes the unit's body nearest the blast (the earlier of equals).
void Explosion2::hitUnit(Collider& other, Bot* attacker) {
    const auto* taker = other.gameObject().getComponent<BotDamageTaker>();
    Bot* unit = taker ? taker->bot.get() : nullptr;
    // Also rules out a null unit, which the loop below relies on.
    if (!firstTime(affectedBots, unit))
        return;
    const Vector3 centre = transform().position();
    Rigidbody* nearest = nullptr;
    float best = FAR_AWAY;
    for (const Handle<Rigidbody>& handle : unit->rgBodies) {
        Rigidbody* body = handle.get();
        // A body that is gone gets the current best distance and so fails the strict test below.
        // With bodies at 5, 3 and 3 the second is chosen.
        const float d = body ? (body->transform().position() - centre).magnitude() : best;
        if (d < best) {
            best = d;
            nearest = body;
        }
    }
    // Comes before the damage, so the strike is counted against the unit as it was before this
    // hit.
    WeaponEffects::countStrike(*unit, attacker);
    Damage::hit(unit, damage, attacker, {.scaledAtLaunch = true});
    pushAway(nearest);
}

void Explosion2::hitPart(Collider& other, Bot* attacker) {
    const auto* taker = other.gameObject().getComponent<BotComponentDamageTaker>();
    BotComponent* part = taker ? taker->botComponent.get() : nullptr;
    if (!firstTime(affectedBotComponents, part))
        return;
    Damage::hit(part, damage, attacker, {.scaledAtLaunch = true});
    // A part is pushed through the body of the collider touched, with no search as for a unit.
    pushAway(other.attachedRigidbody());
}

// Null is accepted because a collider may have no rigid body and the search in hitUnit may end
// without one.
void Explosion2::pushAway(Rigidbody* body) const {
    if (!body)
        return;
    const Vector3 away = WeaponEffects::awayFrom(transform().position(), body->transform().position());
    body->addForce(away * force, ForceMode::Impulse);
}

} // namespace kx
