#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"

#include <map>

namespace kx {

class Bot;

// A unit's picture of the enemy, on an object inside the unit's template; line-of-sight rays start
// at that object. Once woken for battle it rescans the unit registry every 0.5 to 1 s for living
// enemies within vision that it can see, keeps enemies seen before (until they die) behind the
// ones seen now, and hears of attackers and of enemies that nearby allies report. An attack order
// overrides all of it.
class EnemyDetector : public Component {
public:
    // Known enemies ascending by squared distance between main bodies; keys are unique, so of two
    // enemies at the same distance only the first one met is listed.
    using EnemyTable = std::map<float, Handle<Bot>>;
    // Added to the key of an enemy that is only remembered: with a vision of 1000 or less it sorts
    // behind every enemy seen now.
    static constexpr float MEMORY_OFFSET = 1000000.0f;
    static constexpr float FIRST_SCAN_DELAY_MAX = 0.6f;
    static constexpr float SCAN_INTERVAL_MIN = 0.5f;
    static constexpr float SCAN_INTERVAL_MAX = 1.0f;
    static constexpr float ALERT_INTERVAL_MIN = 0.9f;
    static constexpr float ALERT_INTERVAL_MAX = 1.1f;

    Handle<Bot> myUnit; // set in the template
    // A built robot's eye may sit among its own parts (a player docks blocks anywhere): its sight
    // rays pass the unit's own colliders. Preset units keep the plain line of sight.
    bool seesPastOwnParts = false;

    // State.
    bool active = false;    // from battle activation on
    float visionSqr = 0.0f; // the unit's vision squared, as it was at activation
    EnemyTable visibleEnemiesBySqDist;
    float nextTimeToScan = 0.0f;
    float nextTimeToAlertAllies = 0.0f;
    Handle<Bot> enemyOverride; // written by attack orders; nothing clears it

    // From the unit's battle activation: scans start 0 to 0.6 s later.
    void activate();

    // The attack order's target while it lives, else the nearest living known enemy; null when
    // there is none.
    Bot* getClosestVisibleAliveEnemy() const;
    // Rebuilt at every scan: fetch it anew rather than keeping it.
    const EnemyTable& getVisibleEnemiesBySqDist() const { return visibleEnemiesBySqDist; }

    // An accepted hit: the attacker becomes known unless it is none, a team mate or known already.
    void hitByEnemy(Bot* enemy);
    // An ally's report; no team or life test.
    void alert(Bot* enemy);

    void setEnemyOverride(Bot* enemy);
    Bot* getEnemyOverride() const;

    // One rebuild of the table from the registry, the line of sight and the remembered enemies.
    void scanForEnemies();
    // Tells the allies within GameSettings::alliesAlertRadiusSqr of the unit about its target.
    void alertAllies();

    void update() override;

private:
    bool knows(const Bot& unit) const;
    bool canSee(const Vector3& eye, const Bot& enemy) const;
    // Adds unit under its current squared distance plus offset, unless that key is taken.
    void add(Bot& unit, float offset = 0.0f);
};

} // namespace kx
