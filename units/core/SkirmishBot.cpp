/*
 * Runs the engaged walk of a unit that fights on the move, and cross-fades its legs.
 * processSkirmish goes from CHOOSE to HOLD through chooseSkirmishMove, which sets the timer and
 * destination that HOLD watches, then returns to CHOOSE. A choice that finds no enemy leads to
 * ENEMY_LOST instead, and from there to IDLE.
 */
#include "units/core/SkirmishBot.h"

#include "foundation/core/Utils.h"
#include "platform/animation/Animator.h"
#include "platform/core/Transform.h"

namespace kx {

void SkirmishBot::setLegsAnimation(const std::string& animation, float fade, float offset) {
    if (animation != legsAnimation)
        crossFadeLegs(animation, fade, offset);
}

void SkirmishBot::crossFadeLegs(const std::string& animation, float fade, float offset) {
    legsAnimation = animation;
    if (Animator* legs = legsAnimator.get())
        legs->crossFade(animation, fade, 0, offset);
}

void SkirmishBot::processSkirmish(Bot* enemy, Transform* dirRef, const Transform* eye,
                                  const SkirmishSettings& settings) {
    switch (movementState) {
    case MovementState::ENEMY_LOST:
        // movementState stays at ENEMY_LOST here, so a new engagement must start by setting
        // CHOOSE, or it would end on its next expired countdown.
        if (expired(timeInMovementState))
            state = State::IDLE;
        break;
    case MovementState::HOLD:
        // The countdown is tested first, so it runs on each HOLD call whatever the other two
        // conditions say.
        if (expired(timeInMovementState) ||
            Vector3::distance(getPos(), motionDestination) < settings.arrival || !enemy)
            movementState = MovementState::CHOOSE;
        break;
    case MovementState::CHOOSE:
        if (enemy) {
            if (dirRef)
                chooseSkirmishMove(*enemy, *dirRef, eye, settings);
        } else {
            movementState = MovementState::ENEMY_LOST;
            timeInMovementState = Utils::rand(0.0f, settings.lostWaitMax);
            standStill();
        }
        break;
    default:
        break;
    }
}

void SkirmishBot::chooseSkirmishMove(const Bot& enemy, Transform& dirRef, const Transform* eye,
                                     const SkirmishSettings& settings) {
    const Vector3 enemyPos = enemy.getPos();
    // Must come before forward and right are read below, as both are the bearings of this turn.
    // Being level, it keeps strides at the unit's own height.
    lookAtLevel(dirRef, enemyPos);
    movementState = MovementState::HOLD;
    timeInMovementState = Utils::rand(settings.holdMin, settings.holdMax);
    const Vector3 p = getPos();
    const Vector3 f = dirRef.forward();
    const Vector3 r = dirRef.right();
    const float d = Vector3::distance(p, enemyPos);
    // Forward before sideways, so a seeded battle replays the same walk.
    auto stride = [&](const Stride& s) {
        const float ahead = Utils::rand(s.aheadMin, s.aheadMax);
        const float aside = Utils::rand(-s.aside, s.aside);
        // From p = (10, 0, 0) with f = (0, 0, 1) and r = (1, 0, 0), 8 ahead and -3 aside give (7,
        // 0, 8).
        return p + f * ahead + r * aside;
    };
    Vector3 walkTo;
    bool slow = true;
    // The order of tests sets the bands. With a shooting range of 30 and closeRange 10, a visible
    // enemy at 35 gets a fast far stride, at 20 a slow mid one, and at 8 the draw between standing
    // and a close stride.
    if (!eye || !Utils::canSeeEnemy(eye->position(), enemy)) {
        walkTo = enemyPos;
        slow = false;
    } else if (d > shootingRange) {
        walkTo = stride(settings.far);
        slow = false;
    } else if (d > settings.closeRange) {
        walkTo = stride(settings.mid);
    } else if (Utils::rand(0.0f, 1.0f) <= settings.standChance) {
        // The unit may still be within arrival of its last destination, which would end the HOLD
        // at once.
        motionDestination = NO_DESTINATION;
        standToFace(enemy);
        return;
    } else {
        walkTo = stride(settings.close);
    }
    motionDestination = walkTo;
    move(walkTo, true);
    skirmishWalk(slow);
}

} // namespace kx
