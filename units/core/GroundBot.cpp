/*
 * Moves a unit that has no enemy: it stands on guard, or alternates rests and walks on patrol, one
 * step per idleMotion call. patrolRest and patrolWalk hand over to each other through
 * idleMotionState, and each sets the scene-time deadline the other waits for. The remaining
 * methods are small services for the unit types: countdowns, bar levels, the detector's enemy and
 * pad steering.
 */
#include "units/core/GroundBot.h"

#include "platform/core/Transform.h"
#include "units/control/ControlMenu.h"
#include "units/perception/EnemyDetector.h"

#include "foundation/core/Utils.h"
#include "platform/core/Time.h"

#include <algorithm>

namespace kx {

void GroundBot::activateForBattleExtra() {
    // Left at its initial 0, this deadline would already be past, and a patrol would start walking
    // without a first rest.
    idleMotionStateIdleTime = now() + Utils::rand(FIRST_REST_MIN, FIRST_REST_MAX);
    activateForBattleExtraExtra();
}

void GroundBot::idleMotion() {
    switch (aimode) {
    case AIMode::GUARD:
        notWalk();
        stop();
        break;
    case AIMode::PATROL:
        idleMotionState == IdleMotionState::RESTING ? patrolRest() : patrolWalk();
        break;
    }
}

void GroundBot::patrolRest() {
    // The deadline is an absolute scene time, so a rest also runs out while idleMotion is not
    // being called.
    if (now() <= idleMotionStateIdleTime)
        return;
    walk();
    // Drawn in this order, so a seeded game replays the same patrol.
    const float sx = Utils::negOrPos();
    const float rx = Utils::rand(PATROL_STEP_MIN, PATROL_STEP_MAX);
    const float sz = Utils::negOrPos();
    const float rz = Utils::rand(PATROL_STEP_MIN, PATROL_STEP_MAX);
    // With sx = -1, rx = 6, sz = 1 and rz = 9, a unit at (20, 0, 30) heads for (14, 0, 39).
    idleMoveDestination = getPos() + Vector3(sx * rx, 0.0f, sz * rz);
    move(idleMoveDestination, true);
    idleMotionState = IdleMotionState::WALKING;
    idleMotionStateMoveTime = now() + PATROL_WALK_TIMEOUT;
}

void GroundBot::patrolWalk() {
    // The timeout frees a unit that cannot reach its point: a walk begun at 40 s is given up after
    // 50 s.
    if (now() <= idleMotionStateMoveTime &&
        Utils::getHozDistance(getPos(), idleMoveDestination) >= PATROL_ARRIVAL_DISTANCE)
        return;
    notWalk();
    stop();
    idleMotionState = IdleMotionState::RESTING;
    idleMotionStateIdleTime = now() + Utils::rand(REST_MIN, REST_MAX);
}

float GroundBot::now() {
    return Time::timeSinceLevelLoad();
}

bool GroundBot::expired(float& countdown) {
    // Call once per frame for each countdown, since a second call would spend the frame's time
    // twice. Exactly zero still counts as running.
    countdown -= Time::deltaTime();
    return countdown < 0.0f;
}

Bot* GroundBot::closestEnemy() const {
    const EnemyDetector* detector = enemyDetector.get();
    return detector ? detector->getClosestVisibleAliveEnemy() : nullptr;
}

void GroundBot::overrideEnemy(Bot* enemy) {
    if (EnemyDetector* detector = enemyDetector.get())
        detector->setEnemyOverride(enemy);
}

void GroundBot::lookAtLevel(Transform& t, const Vector3& target) {
    t.lookAt({target.x, t.position().y, target.z});
}

void GroundBot::steerFromPad(const ControlMenu& menu) {
    if (Transform* target = motionTarget.get())
        target->setPosition(getPos() + menu.motionDelta());
}

float GroundBot::refillMeter(float readyAt, float gap) {
    // With readyAt 12, scene time 9 and gap 4, the countdown is 3 and the bar shows 0.25.
    return countdownMeter(readyAt - now(), gap);
}

// Clamped: the AI's waits can be longer than the gap the bar shows.
float GroundBot::countdownMeter(float countdown, float gap) {
    if (countdown < 0.0f)
        return 1.0f;
    return std::clamp(1.0f - countdown / gap, 0.0f, 1.0f);
}

} // namespace kx
