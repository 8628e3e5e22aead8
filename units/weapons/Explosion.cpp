/*
 * Gathers what a trigger sphere touches during a delay, then applies damage, impulses and fuse
 * detonations in one pass. onEnable resets the lists, measures the sphere and starts endOfLife;
 * onTriggerEnter fills the lists while that routine waits; damageAll and detonateFuses then read
 * them. A block's damage is worked out during gathering, whereas for units and parts only the
 * nearest collider is kept and the fall-off is taken at the end. Both ways depend on collRadius,
 * so it has to be measured before contacts are handled.
 */
#include "units/weapons/Explosion.h"

#include "foundation/core/Utils.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "sandbox/Block.h"
#include "units/core/Bot.h"
#include "units/core/BotComponent.h"
#include "units/core/BotComponentDamageTaker.h"
#include "units/core/BotDamageTaker.h"
#include "units/weapons/BattleStats.h"
#include "units/weapons/Damage.h"
#include "units/weapons/ExplosiveTrigger.h"
#include "units/weapons/WeaponEffects.h"

#include <algorithm>

namespace kx {

void Explosion::onEnable() {
    WeaponEffects::playSound(sound, volume, transform().position());
    // An object that is switched on again must not start with targets gathered earlier.
    affectedBots.clear();
    affectedBotComponents.clear();
    affectedBlocks.clear();
    explosiveTriggers.clear();
    // Under its new parent the effect is not destroyed along with this object when the blast ends.
    if (Transform* effect = explosionEffect.get())
        effect->setParent(owner.get(), true);
    // A sphere radius of 2 at an x scale of 3 gives 6. Without a sphere the radius is 0, falloff
    // returns 0 everywhere, and nothing is damaged or pushed.
    const SphereCollider* sphere = coll.get();
    collRadius = sphere ? sphere->radius() * transform().lossyScale().x : 0.0f;
    startRoutine(endOfLife());
}

// The checks are independent of each other: one collider can add a block, a unit, a unit part and
// a fuse.
void Explosion::onTriggerEnter(Collider& other) {
    const Vector3 centre = transform().position();
    gatherBlock(other);
    if (const auto* taker = other.gameObject().getComponent<BotDamageTaker>())
        gatherNearest(affectedBots, taker->bot.get(), other, centre);
    if (const auto* taker = other.gameObject().getComponent<BotComponentDamageTaker>())
        gatherNearest(affectedBotComponents, taker->botComponent.get(), other, centre);
    if (canTriggerExplosive)
        if (ExplosiveTrigger* fuse = other.gameObject().getComponent<ExplosiveTrigger>())
            explosiveTriggers.emplace_back(fuse);
}

// A block takes the fall-off of its surface point nearest the centre, pushed once, when first met.
void Explosion::gatherBlock(Collider& other) {
    auto* block = dynamic_cast<Block*>(Utils::getObjectScript(other.transform()));
    if (!block)
        return;
    // With a radius of 10, a damage of 80 and a nearest surface point 4 from the centre, f is 0.6
    // and the block's share is 48.
    const float f = falloff(other.closestPoint(transform().position()));
    if (f <= 0.0f)
        return;
    auto it = std::find_if(affectedBlocks.begin(), affectedBlocks.end(),
                           [&](const BlockEntry& e) { return e.block == block; });
    // A block can be met through several colliders. A later one can raise the share but never
    // lower it, and brings no second push.
    if (it != affectedBlocks.end()) {
        it->damage = std::max(it->damage, f * damage);
        return;
    }
    affectedBlocks.push_back({Handle<Block>(block), f * damage});
    push(&other, f);
}

// Keeps one entry per target, so a unit with many colliders is damaged once, and lets the collider
// nearest the centre stand for it.
template <typename T>
void Explosion::gatherNearest(std::vector<Entry<T>>& entries, T* target, Collider& other,
                              const Vector3& centre) {
    if (!target)
        return;
    // Measured from the collider's own position, not from its surface as for blocks.
    const Vector3 position = other.transform().position();
    auto it =
        std::find_if(entries.begin(), entries.end(), [&](const Entry<T>& e) { return e.target == target; });
    if (it == entries.end()) {
        entries.push_back({Handle<T>(target), {Handle<Collider>(&other), position}});
        return;
    }
    // The stored collider may have moved since it was met, so it is compared where it is now; the
    // recorded position serves only when the collider is gone.
    const Collider* stored = it->touched.collider.get();
    const Vector3 storedPosition = stored ? stored->transform().position() : it->touched.lastPosition;
    // Squared lengths order the same way as lengths and need no root. On a tie the earlier
    // collider stays.
    if ((position - centre).sqrMagnitude() < (storedPosition - centre).sqrMagnitude())
        it->touched = {Handle<Collider>(&other), position};
}

// 1 at the centre down to 0 at the rim; 0 outside.
float Explosion::falloff(const Vector3& point) const {
    const float d = (point - transform().position()).magnitude();
    // The strict test also guards the division: with a radius of 0 no distance passes it.
    return d < collRadius ? 1.0f - d / collRadius : 0.0f;
}

void Explosion::push(Collider* collider, float scale) const {
    Rigidbody* body = collider ? collider->attachedRigidbody() : nullptr;
    if (!body)
        return;
    // The direction follows the body's position, not that of the collider touched; the fall-off
    // sets only the strength.
    const Vector3 away = WeaponEffects::awayFrom(transform().position(), body->transform().position());
    body->addForce(away * (scale * force), ForceMode::Impulse);
}

Routine Explosion::endOfLife() {
    co_await WaitForSeconds{lifeTime};
    // The object is destroyed last, because both steps before it read its lists and damageAll its
    // position too.
    damageAll();
    detonateFuses();
    Object::destroy(gameObject());
}

void Explosion::damageAll() {
    // Looked up after the wait, so an owner that went away in the meantime is not used through an
    // old pointer.
    Bot* attacker = WeaponEffects::ownerBot(owner.get());
    // A block's share was taken, fall-off included, when the blast first met it.
    for (const BlockEntry& entry : affectedBlocks)
        Damage::hit(entry.block.get(), entry.damage, attacker, {.scaledAtLaunch = true});
    // Counted before the units take their damage, since a unit killed by this blast might no
    // longer pass isAlive. The break keeps the count at one however many units qualify.
    for (const Entry<Bot>& entry : affectedBots)
        if (const Bot* unit = entry.target.get();
            unit && unit->isAlive() && Bot::hitCounts(unit->getTeam(), attacker)) {
            BattleStats::countHit(); // one blast, one hit
            break;
        }
    // A unit and its parts are held in separate lists, so one blast can damage both.
    damageEach(affectedBots, attacker);
    damageEach(affectedBotComponents, attacker);
}

// Units and unit parts alike: the fall-off of the stored collider where it is now.
template <typename T>
void Explosion::damageEach(const std::vector<Entry<T>>& entries, Bot* attacker) const {
    for (const Entry<T>& entry : entries) {
        T* target = entry.target.get();
        Collider* collider = entry.touched.collider.get();
        // With a damage of 80, a radius of 10 and the collider now 2.5 from the centre, f is 0.75
        // and the target's figure 60. A collider that has left the sphere since it was met gives
        // 0.
        const float f = falloff(collider ? collider->transform().position() : entry.touched.lastPosition);
        if (!target || f <= 0.0f)
            continue;
        Damage::hit(target, damage, attacker,
                    {.scale = f, .scaledAtLaunch = true, .ignoreTeams = friendlyFire});
        // A target whose collider is gone can still be damaged by way of the last position, but
        // push then has no body and does nothing.
        push(collider, f);
    }
}

// A fuse met twice, gone since, or already set off by something else is not set off again.
void Explosion::detonateFuses() {
    for (const Handle<ExplosiveTrigger>& handle : explosiveTriggers)
        if (ExplosiveTrigger* fuse = handle.get())
            fuse->setOff();
}

} // namespace kx
