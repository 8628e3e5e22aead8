/*
 * Turns a wish for a form into a timed change of form, and runs the shared idle, approach and
 * move-order states around it. The AI steps and the pad write needToTransform;
 * processTransformation reads it and steps transformState. The approach and the move order wait
 * until transformState shows the form they need, so the machine must keep being stepped for them
 * to progress.
 */
#include "units/core/PresetBot.h"

#include "foundation/core/Utils.h"
#include "platform/animation/Animator.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "units/control/ControlMenu.h"
#include "units/perception/TargetPoints.h"

namespace kx {

void PresetBot::processTransformation() {
    // The wish is read only in the two settled states, so a change under way runs to its end. A
    // wish withdrawn while TRANSFORMING turns the unit back only once it is TRANSFORMED.
    switch (transformState) {
    case TransformState::NORMAL:
        // A closed gate loses nothing: the wish stands and is tried again on the next call.
        if (needToTransform && canStartTransforming()) {
            transformBot();
            transformState = TransformState::TRANSFORMING;
            timeInTransformState = transformTime();
        }
        break;
    case TransformState::TRANSFORMING:
        if (expired(timeInTransformState))
            transformState = TransformState::TRANSFORMED;
        break;
    case TransformState::TRANSFORMED:
        if (!needToTransform && canStartDeTransforming()) {
            deTransformBot();
            transformState = TransformState::RETURNING;
            timeInTransformState = deTransformTime();
        }
        break;
    case TransformState::RETURNING:
        if (expired(timeInTransformState))
            transformState = TransformState::NORMAL;
        break;
    default:
        break;
    }
}

void PresetBot::takeFormRequest(const ControlMenu& menu) {
    // When the menu reports neither, the earlier request stands.
    if (menu.IsDetransform())
        needToTransform = false;
    if (menu.IsTransform())
        needToTransform = true;
}

void PresetBot::processTransformControl(bool enemySeen, float openDelayMax, float closeDelayMax) {
    // During either delay enemySeen is ignored and needToTransform keeps its value. An enemy lost
    // in ABOUT_TO_OPEN therefore still opens the unit; OPEN then notices the loss on its first
    // call and starts the closing delay.
    switch (transformControlState) {
    case TransformControlState::CLOSED:
        needToTransform = false;
        if (enemySeen) {
            transformControlState = TransformControlState::ABOUT_TO_OPEN;
            timeInTransformControlState = Utils::rand(0.0f, openDelayMax);
        }
        break;
    case TransformControlState::ABOUT_TO_OPEN:
        if (expired(timeInTransformControlState))
            transformControlState = TransformControlState::OPEN;
        break;
    case TransformControlState::OPEN:
        needToTransform = true;
        if (!enemySeen) {
            transformControlState = TransformControlState::ABOUT_TO_CLOSE;
            timeInTransformControlState = Utils::rand(0.0f, closeDelayMax);
        }
        break;
    case TransformControlState::ABOUT_TO_CLOSE:
        if (expired(timeInTransformControlState))
            transformControlState = TransformControlState::CLOSED;
        break;
    default:
        break;
    }
}

void PresetBot::processIdle(Bot* enemy) {
    needToTransform = false;
    // A unit still changing back does not patrol. An enemy can move it on to APPROACH even so,
    // because that state does its own waiting for NORMAL.
    if (transformState == TransformState::NORMAL)
        idleMotion();
    if (enemy) {
        state = State::APPROACH;
        subState = Step::FIRST;
    }
}

void PresetBot::processApproach(Bot* enemy, const Transform& eye) {
    needToTransform = false;
    if (transformState != TransformState::NORMAL)
        return;
    // Between decisions only the countdown runs, so a lost enemy or a clear shot is noticed up to
    // APPROACH_REPLAN seconds late.
    if (subState == ApproachStep::ON_THE_WAY) {
        if (expired(timeInState))
            subState = ApproachStep::DECIDE;
        return;
    }
    if (!enemy) {
        state = State::IDLE;
        return;
    }
    const float d = Vector3::distance(getPos(), enemy->getPos());
    // The limit is the larger of the two distances: a shooting range of 30 stops the unit below
    // 25, while a range of 8 would give 3, so 5 applies. Being near is not enough; without sight
    // of the enemy the unit drives on.
    if ((d < APPROACH_NEAR || d < shootingRange - APPROACH_NEAR) &&
        Utils::canSeeEnemy(eye.position(), *enemy)) {
        stop();
        notWalk();
        state = State::FIGHT;
        subState = Step::FIRST;
        return;
    }
    walk();
    move(enemy->getPos(), true);
    subState = ApproachStep::ON_THE_WAY;
    timeInState = APPROACH_REPLAN;
}

void PresetBot::orderMove(const Vector3& destinationValue) {
    if (transformState == TransformState::TRANSFORMING || transformState == TransformState::RETURNING)
        return;
    moveCommandDestination = destinationValue;
    // The path is set before the form is taken, but arrival is not tested until FOLLOWING_ORDER.
    move(destinationValue, true);
    state = State::TAKING_ORDER_FORM;
}

void PresetBot::processMoveOrder(bool transformed, float arrival) {
    if (state == State::TAKING_ORDER_FORM) {
        needToTransform = transformed;
        // A unit already in the right form passes on the first call and starts following on the
        // next.
        if (transformState == (transformed ? TransformState::TRANSFORMED : TransformState::NORMAL))
            state = State::FOLLOWING_ORDER;
    } else if (state == State::FOLLOWING_ORDER) {
        // This runs before the arrival test, so on the last frame the halt made by arriveAtOrder
        // comes after the walk and stands.
        followOrder();
        if (Utils::getHozDistance(getPos(), moveCommandDestination) < arrival) {
            arriveAtOrder();
            state = State::IDLE;
            subState = Step::FIRST;
        }
    }
}

std::vector<RoutineHandle> PresetBot::playTimeline(const std::vector<AnimationStep>& steps) {
    std::vector<RoutineHandle> pending;
    for (const AnimationStep& step : steps) {
        Animator* animator = step.animator.get();
        // Steps whose animator is gone are skipped and immediate ones return no handle, so the
        // result's indexes do not match those of steps.
        if (!animator)
            continue;
        if (step.delay <= 0.0f)
            animator->crossFade(step.state, step.fade);
        else
            pending.push_back(playAnimation(step.delay, *animator, step.state, step.fade));
    }
    return pending;
}

Transform* PresetBot::aimPoint(const Bot& unit) {
    const TargetPoints* points = unit.targetPoints.get();
    // Null when the unit has no target points, the list is empty or the first point is gone.
    return points && !points->points.empty() ? points->points.front().get() : nullptr;
}

void PresetBot::turnToward(Transform& moving, const Transform& wanted, float maxRadians) {
    // maxRadians limits a single call: a steady 2 radians a second needs 0.04 for a frame of 0.02
    // s.
    moving.setForward(Vector3::rotateTowards(moving.forward(), wanted.forward(), maxRadians, 0.0f),
                      Vector3::up());
}

Vector3 PresetBot::leadOffset(const Bot& unit, float distance) {
    const Rigidbody* body = unit.mainRgBody.get();
    // A target moving at (6, 0, 0) with distance 50 gives an offset of (3, 0, 0). One without a
    // main body gets no lead.
    return body ? body->velocity() * (distance / 100.0f) : Vector3::zero();
}

void PresetBot::playUnlessCurrent(Animator* animator, const char* stateName) {
    if (animator && !animator->isCurrentState(stateName))
        animator->play(stateName);
}

} // namespace kx
