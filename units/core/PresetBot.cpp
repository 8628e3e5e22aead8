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
    switch (transformState) {
    case 0:
        if (needToTransform && canStartTransforming()) {
            transformBot();
            transformState = 1;
            timeInTransformState = transformTime();
        }
        break;
    case 1:
        if (expired(timeInTransformState))
            transformState = 2;
        break;
    case 2:
        if (!needToTransform && canStartDeTransforming()) {
            deTransformBot();
            transformState = 3;
            timeInTransformState = deTransformTime();
        }
        break;
    case 3:
        if (expired(timeInTransformState))
            transformState = 0;
        break;
    default:
        break;
    }
}

void PresetBot::takeFormRequest(const ControlMenu& menu) {
    if (menu.IsDetransform())
        needToTransform = false;
    if (menu.IsTransform())
        needToTransform = true;
}

void PresetBot::processTransformControl(bool enemySeen, float openDelayMax, float closeDelayMax) {
    switch (transformControlState) {
    case 0:
        needToTransform = false;
        if (enemySeen) {
            transformControlState = 1;
            timeInTransformControlState = Utils::rand(0.0f, openDelayMax);
        }
        break;
    case 1:
        if (expired(timeInTransformControlState))
            transformControlState = 2;
        break;
    case 2:
        needToTransform = true;
        if (!enemySeen) {
            transformControlState = 3;
            timeInTransformControlState = Utils::rand(0.0f, closeDelayMax);
        }
        break;
    case 3:
        if (expired(timeInTransformControlState))
            transformControlState = 0;
        break;
    default:
        break;
    }
}

void PresetBot::processIdle(Bot* enemy) {
    needToTransform = false;
    if (transformState == 0)
        idleMotion();
    if (enemy) {
        state = 1;
        subState = 0;
    }
}

void PresetBot::processApproach(Bot* enemy, const Transform& eye) {
    needToTransform = false;
    if (transformState != 0)
        return;
    if (subState == 1) {
        if (expired(timeInState))
            subState = 0;
        return;
    }
    if (!enemy) {
        state = 0;
        return;
    }
    const float d = Vector3::distance(getPos(), enemy->getPos());
    if ((d < APPROACH_NEAR || d < shootingRange - APPROACH_NEAR) &&
        Utils::canSeeEnemy(eye.position(), *enemy)) {
        stop();
        notWalk();
        state = 2;
        subState = 0;
        return;
    }
    walk();
    move(enemy->getPos(), true);
    subState = 1;
    timeInState = APPROACH_REPLAN;
}

void PresetBot::orderMove(const Vector3& destinationValue) {
    if (transformState == 1 || transformState == 3)
        return;
    moveCommandDestination = destinationValue;
    move(destinationValue, true);
    state = 5;
}

void PresetBot::processMoveOrder(bool transformed, float arrival) {
    if (state == 5) {
        needToTransform = transformed;
        if (transformState == (transformed ? 2 : 0))
            state = 6;
    } else if (state == 6) {
        followOrder();
        if (Utils::getHozDistance(getPos(), moveCommandDestination) < arrival) {
            arriveAtOrder();
            state = 0;
            subState = 0;
        }
    }
}

std::vector<RoutineHandle> PresetBot::playTimeline(const std::vector<AnimationStep>& steps) {
    std::vector<RoutineHandle> pending;
    for (const AnimationStep& step : steps) {
        Animator* animator = step.animator.get();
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
    return points && !points->points.empty() ? points->points.front().get() : nullptr;
}

void PresetBot::turnToward(Transform& moving, const Transform& wanted, float maxRadians) {
    moving.setForward(Vector3::rotateTowards(moving.forward(), wanted.forward(), maxRadians, 0.0f),
                      Vector3::up());
}

Vector3 PresetBot::leadOffset(const Bot& unit, float distance) {
    const Rigidbody* body = unit.mainRgBody.get();
    return body ? body->velocity() * (distance / 100.0f) : Vector3::zero();
}

void PresetBot::playUnlessCurrent(Animator* animator, const char* stateName) {
    if (animator && !animator->isCurrentState(stateName))
        animator->play(stateName);
}

} // namespace kx
