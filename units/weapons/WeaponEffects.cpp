/*
 * Gives weapons their shared stateless steps: playing a sound, probing for a hit, counting
 * strikes, finding a push direction and releasing a blast's leftovers. A shot passes the distance
 * from lookAhead to arrives, then reports the collider it struck to countStrike, which resolves it
 * to a unit before updating the statistics.
 */
#include "units/weapons/WeaponEffects.h"

#include "foundation/audio/AudioMaster.h"
#include "foundation/audio/ShortSoundsPlayer.h"
#include "foundation/core/TimedDestroyer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "units/core/Bot.h"
#include "units/core/BotDamageTaker.h"
#include "units/weapons/BattleStats.h"

namespace kx {

void WeaponEffects::playSound(const AudioClipRef& clip, float volume, const Vector3& position) {
    const AudioMaster* master = AudioMaster::Instance();
    if (ShortSoundsPlayer* player = master ? master->shortSoundsPlayer.get() : nullptr)
        player->playSound(clip, volume, position);
}

float WeaponEffects::lookAhead(const Vector3& origin, const Vector3& direction, int layers, RaycastHit& hit) {
    if (Physics::raycast(origin, direction, hit, LOOK_AHEAD_REACH, layers, QueryTriggerInteraction::Ignore))
        return hit.distance;
    // Clearing the hit leaves no collider from an earlier frame, which SolidProjectile's update
    // relies on to tell a miss from a landing.
    hit = RaycastHit{};
    return LOOK_AHEAD_REACH;
}

void WeaponEffects::countStrike(const Collider& collider, const Bot* shooter) {
    // A collider whose own object has no BotDamageTaker, or whose taker has no unit, counts
    // nothing.
    if (const auto* taker = collider.gameObject().getComponent<BotDamageTaker>())
        if (const Bot* unit = taker->bot.get())
            countStrike(*unit, shooter);
}

void WeaponEffects::countStrike(const Bot& victim, const Bot* shooter) {
    if (victim.isAlive() && Bot::hitCounts(victim.getTeam(), shooter))
        BattleStats::countHit();
}

Vector3 WeaponEffects::awayFrom(const Vector3& centre, const Vector3& point) {
    const Vector3 offset = point - centre;
    const float length = offset.magnitude();
    // An offset of (3, 0, 4) has length 5 and gives (0.6, 0, 0.8); the threshold keeps near-zero
    // lengths out of the division.
    return length > 1e-5f ? offset / length : Vector3::zero();
}

Bot* WeaponEffects::ownerBot(const Transform* owner) {
    return owner ? owner->getComponent<Bot>() : nullptr;
}

void WeaponEffects::releaseBlast(GameObject* explosion, Transform* owner, Transform* trail,
                                 ParticleSystem* trailParticles, TimedDestroyer* trailDestroyer) {
    // Each leftover may be null and is skipped independently of the others.
    if (explosion) {
        explosion->setActive(true);
        explosion->transform().setParent(owner);
    }
    if (trail)
        trail->setParent(owner);
    if (trailParticles)
        trailParticles->stop();
    if (trailDestroyer)
        trailDestroyer->setEnabled(true);
}

} // namespace kx
