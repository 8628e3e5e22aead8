/*
 * Gives walking robots their upright balancing, idle wandering, melee and ranged engagement, and
 * manual driving. An engagement frame first passes through engage, which idles until an enemy is
 * given and then leaves the frame to the step named by movementState. A step sets a destination
 * and a time budget, and the robot returns to DECIDE when the time runs out or, while
 * repositioning, on arrival or loss of sight. The steps share timeInMovementState, which
 * stepExpired lowers as it tests it, so it may run only once per frame.
 */
#include "robots/core/GroundCustomKranix.h"

#include "foundation/core/Utils.h"
#include "foundation/settings/GameSettings.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "units/core/GroundBot.h"
#include "units/core/PresetBot.h"

namespace kx {

namespace {

constexpr float FIRST_REST_MIN = 1.0f; // seconds before the first wander after waking
constexpr float FIRST_REST_MAX = 3.0f;
constexpr float REST_MIN = 1.0f;
constexpr float REST_MAX = 4.0f;
constexpr float WANDER_MIN = 5.0f; // along each horizontal axis
constexpr float WANDER_MAX = 10.0f;
constexpr float WANDER_GIVE_UP = 10.0f; // a wander destination out of reach is dropped after it
constexpr float WANDER_ARRIVAL = 1.0f;
constexpr float REPLAN = 0.5f; // seconds between new paths to the enemy
// The robot keeps closing in until it is this far inside its shooting range: with a range of 40 it
// approaches while beyond 35.
constexpr float RANGE_MARGIN = 5.0f;
constexpr float NEAR_DISTANCE = 15.0f;
constexpr float STRAFE_AHEAD = 10.0f;
constexpr float STRAFE_ASIDE = 5.0f;
constexpr float NEAR_AHEAD = 4.0f;
constexpr float NEAR_ASIDE = 6.0f;
// With an even draw from 0 to 1 this means standing still about three times in ten.
constexpr float STAND_CHANCE_ABOVE = 0.7f; // a draw above it stands still near the enemy
constexpr float HOLD_MIN = 2.0f;
constexpr float HOLD_MAX = 4.0f;
constexpr float REPOSITION_ARRIVAL = 0.5f;
// Stands for no destination. It lies far from the robot, so the arrival test in repositionRanged
// does not end a hold that was meant to stand still.
const Vector3 NO_DESTINATION = {1000.0f, 1000.0f, 1000.0f};

float now() {
    return Time::timeSinceLevelLoad();
}

bool driveKeyHeld() {
    return Utils::isKey(GameSettings::getCamForwardKey()) || Utils::isKey(GameSettings::getCamBackKey()) ||
           Utils::isKey(GameSettings::getCamRightKey()) || Utils::isKey(GameSettings::getCamLeftKey());
}

} // namespace

void GroundCustomKranix::fixedUpdateExtra() {
    // A dead robot gets no upright forces, so it is free to topple.
    if (!alive)
        return;
    balancingUpright(BALANCING_FORCE, BALANCING_FORCE, BALANCING_SPEED, BALANCING_SPEED);
    directionUpright(DIRECTION_FORCE, DIRECTION_SPEED);
}

void GroundCustomKranix::activateForBattleExtra() {
    CustomKranix::activateForBattleExtra();
    // Woken at scene time 20, a patrolling robot starts its first wander between 21 and 23.
    idleMotionStateIdleTime = now() + Utils::rand(FIRST_REST_MIN, FIRST_REST_MAX);
}

void GroundCustomKranix::takeControlExtra() {
    stop();
    if (AudioSource* source = vroomAudioSource.get())
        source->play();
}

void GroundCustomKranix::releaseControlExtra() {
    // Back to IDLE, so the next enemy passes through engage and starts at DECIDE, not in a step
    // left over from before the player took control.
    state = IDLE;
    if (AudioSource* source = vroomAudioSource.get())
        source->stop();
}

void GroundCustomKranix::idleMotion() {
    if (aimode == AIMode::GUARD) {
        notWalk();
        stop();
        return;
    }
    // Modes other than GUARD and PATROL leave the drive and the current path as they are.
    if (aimode != AIMode::PATROL)
        return;
    if (idleMotionState == RESTING) {
        if (now() > idleMotionStateIdleTime)
            idleWalkStart();
    } else if (now() > idleMotionStateMoveTime ||
               Utils::getHozDistance(getPos(), idleMoveDestination) < WANDER_ARRIVAL) {
        // Reached on arrival, measured horizontally so that height does not matter, or once the
        // time limit has passed.
        idleWalkEnd();
    }
}

// Signs and distances drawn in the order x sign, x, z sign, z, so a seeded battle replays.
void GroundCustomKranix::idleWalkStart() {
    walk();
    // Each draw has its own statement because C++ does not fix the order in which function
    // arguments are evaluated.
    const float sx = Utils::negOrPos();
    const float x = Utils::rand(WANDER_MIN, WANDER_MAX);
    const float sz = Utils::negOrPos();
    const float z = Utils::rand(WANDER_MIN, WANDER_MAX);
    // Signs -1 and 1 with distances 6 and 8 give the offset (-6, 0, 8), a walk of 10. The shortest
    // possible offset is about 7 and the longest about 14.
    idleMoveDestination = getPos() + Vector3(sx * x, 0.0f, sz * z);
    move(idleMoveDestination, true);
    idleMotionState = WALKING;
    idleMotionStateMoveTime = now() + WANDER_GIVE_UP;
}

void GroundCustomKranix::idleWalkEnd() {
    notWalk();
    stop();
    idleMotionState = RESTING;
    idleMotionStateIdleTime = now() + Utils::rand(REST_MIN, REST_MAX);
}

bool GroundCustomKranix::engage(Bot* enemy) {
    if (state == IDLE) {
        // Idling still runs on the frame an enemy first appears; the engagement step begins with
        // the next call, from DECIDE.
        idleMotion();
        if (enemy) {
            state = ENGAGING;
            movementState = DECIDE;
        }
        return false;
    }
    if (!enemy) {
        state = IDLE;
        return false;
    }
    return true;
}

void GroundCustomKranix::AIProcessingExtraMelee(Bot* enemy) {
    if (!engage(enemy))
        return;
    // Chases by planning a fresh path to where the enemy is now, then waiting out REPLAN. The
    // frame that finds the time used up only sets DECIDE, and the new path follows one frame
    // later.
    if (movementState == DECIDE)
        approach(enemy->getPos(), REPLAN, APPROACH);
    else if (stepExpired())
        movementState = DECIDE;
}

void GroundCustomKranix::AIProcessingExtraRanged(Bot* enemy) {
    if (!engage(enemy))
        return;
    switch (movementState) {
    case DECIDE:
        decideRanged(*enemy);
        break;
    case APPROACH:
        if (stepExpired())
            movementState = DECIDE;
        break;
    case REPOSITION:
        repositionRanged(*enemy);
        break;
    default:
        break;
    }
}

void GroundCustomKranix::decideRanged(const Bot& enemy) {
    // Without a line of sight the robot walks toward the enemy and decides again after REPLAN.
    if (!Utils::canSeeEnemy(getPos(), enemy)) {
        approach(enemy.getPos(), REPLAN, APPROACH);
        return;
    }
    // The turn has to come before chooseRangedMove, which takes its forward and right axes from
    // this transform.
    if (Transform* ref = dirRef.get())
        GroundBot::lookAtLevel(*ref, enemy.getPos());
    const float distance = Vector3::distance(getPos(), enemy.getPos());
    if (distance > shootingRange - RANGE_MARGIN)
        approach(enemy.getPos(), REPLAN, REPOSITION);
    else
        chooseRangedMove(distance);
}

// Within range: strafe across the line to the enemy; near it, stand or shuffle about.
void GroundCustomKranix::chooseRangedMove(float distance) {
    // Without the reference transform the robot's own heading is used, and up crossed with forward
    // gives its right side.
    const Transform* ref = dirRef.get();
    const Vector3 forward = ref ? ref->forward() : forwardDir();
    const Vector3 right = ref ? ref->right() : Vector3::cross(Vector3::up(), forward);
    const Vector3 here = getPos();
    if (distance > NEAR_DISTANCE) {
        // The step goes 10 ahead and at most 5 to either side, so the robot closes in on a slant.
        walkTo(here + forward * STRAFE_AHEAD + right * Utils::rand(-STRAFE_ASIDE, STRAFE_ASIDE), true);
    } else if (Utils::rand(0.0f, 1.0f) > STAND_CHANCE_ABOVE) {
        notWalk();
        stop();
        motionDestination = NO_DESTINATION;
    } else {
        const float ahead = Utils::rand(-NEAR_AHEAD, NEAR_AHEAD);
        walkTo(here + forward * ahead + right * Utils::rand(-NEAR_ASIDE, NEAR_ASIDE), true);
    }
    // Standing and moving both lead here, so a hold also ends after 2 to 4 seconds or when the
    // enemy is lost from sight.
    movementState = REPOSITION;
    timeInMovementState = Utils::rand(HOLD_MIN, HOLD_MAX);
}

void GroundCustomKranix::repositionRanged(const Bot& enemy) {
    if (stepExpired() || Vector3::distance(getPos(), motionDestination) < REPOSITION_ARRIVAL ||
        !Utils::canSeeEnemy(getPos(), enemy))
        movementState = DECIDE;
}

void GroundCustomKranix::walkTo(const Vector3& destinationValue, bool pathFindingValue) {
    // Kept because repositionRanged measures arrival against it.
    motionDestination = destinationValue;
    walk();
    move(destinationValue, pathFindingValue);
}

void GroundCustomKranix::approach(const Vector3& destinationValue, float seconds, MovementState next) {
    walkTo(destinationValue, true);
    movementState = next;
    timeInMovementState = seconds;
}

bool GroundCustomKranix::stepExpired() {
    timeInMovementState -= Time::deltaTime();
    // The test is strict: a step with exactly 0 seconds left lasts one more frame.
    return timeInMovementState < 0.0f;
}

void GroundCustomKranix::moveCommandExtra(const Vector3&) {
    walk();
}

void GroundCustomKranix::controlProcessingExtra(const Camera& mainCamera, const Transform&) {
    if (!driveKeyHeld()) {
        setVroom(VROOM_OFF);
        notWalk();
        return;
    }
    // The motion target is optional; without it the engine sound and the drive still start.
    if (Transform* target = motionTarget.get())
        target->setPosition(getTargetPosFromControls(mainCamera));
    setVroom(VROOM_ON);
    walk();
}

void GroundCustomKranix::setVroom(const char* animatorState) {
    // Runs on each driven frame, so a state that is already playing must not be started again.
    PresetBot::playUnlessCurrent(vroomAnimator.get(), animatorState);
}

} // namespace kx
