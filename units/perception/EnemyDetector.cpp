/*
 * Keeps a distance-ordered table of known enemies and answers which one to fight. After activate,
 * update runs two separate random timers: one rebuilds the table in scanForEnemies, the other
 * passes the current target to nearby allies through their detectors' alert. Hits and reports add
 * single entries between scans, and the next rebuild carries these over as remembered when they
 * are not seen. Entries are handles, so a reader has to test them for null and for life.
 */
#include "units/perception/EnemyDetector.h"

#include "foundation/core/Utils.h"
#include "foundation/settings/GameSettings.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "sandbox/Map.h"
#include "sandbox/SandboxMainScript.h"
#include "units/core/Bot.h"
#include "units/perception/TargetPoints.h"

#include <vector>

namespace kx {
namespace {

constexpr float SIGHT_REACH = 1000.0f; // as far as the plain line of sight looks

float now() {
    return Time::timeSinceLevelLoad();
}

float sqrDistance(const Bot& a, const Bot& b) {
    return (a.getPos() - b.getPos()).sqrMagnitude();
}

} // namespace

// Vision is squared once here, so a later change to the unit's vision does not reach the scans
// until the next call. The random delay spreads out the first scans of units woken together.
void EnemyDetector::activate() {
    active = true;
    const Bot* unit = myUnit.get();
    const float vision = unit ? unit->vision : 0.0f;
    visionSqr = vision * vision;
    nextTimeToScan = now() + Utils::rand(0.0f, FIRST_SCAN_DELAY_MAX);
}

// The override is returned without a sight or distance test. Once it is dead or gone, the table's
// ascending keys make the first living entry the answer.
Bot* EnemyDetector::getClosestVisibleAliveEnemy() const {
    if (Bot* forced = enemyOverride.get(); forced && forced->alive)
        return forced;
    for (const auto& [key, entry] : visibleEnemiesBySqDist)
        if (Bot* enemy = entry.get(); enemy && enemy->alive)
            return enemy;
    return nullptr;
}

void EnemyDetector::hitByEnemy(Bot* enemy) {
    const Bot* me = myUnit.get();
    if (!enemy || enemy->isPendingDestroy() || !me || enemy->team == me->team || knows(*enemy))
        return;
    add(*enemy);
}

void EnemyDetector::alert(Bot* enemy) {
    if (enemy && !knows(*enemy))
        add(*enemy);
}

void EnemyDetector::setEnemyOverride(Bot* enemy) {
    enemyOverride = enemy;
}

Bot* EnemyDetector::getEnemyOverride() const {
    return enemyOverride.get();
}

void EnemyDetector::scanForEnemies() {
    const Bot* me = myUnit.get();
    if (!me)
        return;
    // Copied before the table is cleared below, which would otherwise lose the enemies seen
    // earlier.
    std::vector<Handle<Bot>> remembered;
    for (const auto& [key, entry] : visibleEnemiesBySqDist)
        remembered.push_back(entry);

    // Life, team and distance are tested first, so sight is checked only for living enemies within
    // vision.
    std::map<float, Bot*> candidates;
    for (Bot* unit : Bot::getUnits())
        if (unit->alive && unit->team != me->team)
            if (const float d = sqrDistance(*me, *unit); d < visionSqr)
                candidates.emplace(d, unit);

    const Map* map = SandboxMainScript::currentMap();
    const bool throughWalls = map && map->canSeeThroughWalls();
    const Vector3 eye = transform().position();
    visibleEnemiesBySqDist = {};
    for (const auto& [key, unit] : candidates)
        if (throughWalls || canSee(eye, *unit))
            visibleEnemiesBySqDist.emplace(key, unit);

    // An enemy 30 units away but out of sight gets the key 900 + 1000000 = 1000900, behind one
    // seen at 900 units with 810000. Its distance is the current one, not that of the last
    // sighting.
    for (const Handle<Bot>& entry : remembered)
        if (Bot* unit = entry.get(); unit && unit->alive && !knows(*unit))
            add(*unit, MEMORY_OFFSET);
}

void EnemyDetector::alertAllies() {
    const Bot* me = myUnit.get();
    Bot* enemy = getClosestVisibleAliveEnemy();
    if (!me || !enemy)
        return;
    for (Bot* unit : Bot::getUnits())
        if (unit != me && unit->alive && unit->team == me->team &&
            sqrDistance(*me, *unit) < GameSettings::alliesAlertRadiusSqr())
            if (EnemyDetector* detector = unit->enemyDetector.get())
                detector->alert(enemy);
}

void EnemyDetector::update() {
    if (!active)
        return;
    if (now() > nextTimeToScan) {
        nextTimeToScan = now() + Utils::rand(SCAN_INTERVAL_MIN, SCAN_INTERVAL_MAX);
        scanForEnemies();
    }
    // The player's own units never share what they see.
    const Bot* me = myUnit.get();
    // Without a current map no team counts as the player's, so the alerts still go out.
    const Map* map = SandboxMainScript::currentMap();
    if (!me || (map && me->team == map->getPlayerTeam()))
        return;
    if (now() > nextTimeToAlertAllies) {
        nextTimeToAlertAllies = now() + Utils::rand(ALERT_INTERVAL_MIN, ALERT_INTERVAL_MAX);
        alertAllies();
    }
}

// The first collider along the ray that is not the unit's own has to be the enemy's.
bool EnemyDetector::canSee(const Vector3& eye, const Bot& enemy) const {
    if (!seesPastOwnParts)
        return Utils::canSeeEnemy(eye, enemy);
    const TargetPoints* points = enemy.targetPoints.get();
    const Transform* highest = points ? points->highestPoint.get() : nullptr;
    if (!highest)
        return false;
    const Vector3 toEnemy = highest->position() - eye;
    for (const RaycastHit& hit :
         Physics::raycastAll(eye, toEnemy, SIGHT_REACH, SandboxMainScript::getEnemyDetectionLayers(),
                             QueryTriggerInteraction::Ignore)) {
        const Bot* owner = Utils::getBotScript(hit.collider->transform());
        // A collider that belongs to another unit, or to none, settles the answer; a hit on the
        // unit's own parts lets the loop go on.
        if (owner != myUnit.get())
            return owner == &enemy;
    }
    return false;
}

// Searches every entry because the table is keyed by distance, which changes as units move and so
// cannot find a unit.
bool EnemyDetector::knows(const Bot& unit) const {
    for (const auto& [key, entry] : visibleEnemiesBySqDist)
        if (entry == &unit)
            return true;
    return false;
}

void EnemyDetector::add(Bot& unit, float offset) {
    if (const Bot* me = myUnit.get())
        visibleEnemiesBySqDist.emplace(sqrDistance(*me, unit) + offset, unit);
}

} // namespace kx
