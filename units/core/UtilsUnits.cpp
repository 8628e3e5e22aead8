// The helpers of Utils that need to know units and map objects.
#include "foundation/core/Utils.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "sandbox/IObject.h"
#include "sandbox/SandboxMainScript.h"
#include "units/core/Bot.h"
#include "units/perception/TargetPoints.h"

namespace kx {
namespace {

// An enemy farther off than this counts as unseen.
constexpr float RAY_REACH = 1000.0f;

// The first collider met, triggers ignored; null when nothing is hit.
Transform* firstHit(const Vector3& origin, const Vector3& direction, int layers) {
    RaycastHit hit;
    if (!Physics::raycast(origin, direction, hit, RAY_REACH, layers, QueryTriggerInteraction::Ignore))
        return nullptr;
    return &hit.collider->transform();
}

} // namespace

Bot* Utils::getBotScript(const Transform& parent) {
    // Colliders can sit on limbs far below the unit's root, so the search climbs the hierarchy
    // from the object given; null when no Bot is found.
    return parent.gameObject().getComponentInParent<Bot>(true);
}

IObject* Utils::getObjectScript(const Transform& parent) {
    return parent.gameObject().getComponentInParent<IObject>(true);
}

bool Utils::canSeeEnemy(const Vector3& shootPos, const Bot& enemy) {
    const TargetPoints* points = enemy.targetPoints.get();
    const Transform* highest = points ? points->highestPoint.get() : nullptr;
    // Without a highest point there is nothing to aim the ray at, so the enemy counts as unseen.
    if (!highest)
        return false;
    const Transform* seen =
        firstHit(shootPos, highest->position() - shootPos, SandboxMainScript::getEnemyDetectionLayers());
    // The first collider on the line must belong to this very enemy. A wall or another unit in
    // front blocks the view, while a hit on a different part of the enemy still counts.
    return seen && getBotScript(*seen) == &enemy;
}

bool Utils::isFriendlyFire(const Vector3& shootPos, const Vector3& shootDir, int myTeam) {
    const Transform* seen = firstHit(shootPos, shootDir, SandboxMainScript::getShootIgnoreForceFieldLayers());
    // Only the first thing hit matters: a teammate behind a wall does not count, and neither does
    // a hit on something that has no Bot.
    const Bot* unit = seen ? getBotScript(*seen) : nullptr;
    return unit && unit->team == myTeam;
}

bool Utils::isShootingMyself(const Vector3& shootPos, const Vector3& target, const Transform& myself) {
    const Transform* seen =
        firstHit(shootPos, target - shootPos, SandboxMainScript::getShootIgnoreForceFieldLayers());
    // Tested by hierarchy and not by Bot, so myself can be a unit's root or just one of its parts.
    return seen && seen->isChildOf(myself);
}

std::vector<Bot*> Utils::getEnemiesWithinDistanceSquared(float distanceSqr, float myTeam,
                                                         const Vector3& myPos) {
    std::vector<Bot*> enemies;
    for (Bot* unit : Bot::getUnits())
        if (static_cast<float>(unit->team) != myTeam && (unit->getPos() - myPos).sqrMagnitude() < distanceSqr)
            enemies.push_back(unit);
    return enemies;
}

} // namespace kx
