/*
 * Drives a walker whose attack is to hurl its own body at the enemy. AIProcessing runs a state
 * machine over state, subState and timeInState, while controlProcessing serves a player; both end
 * in jump(), which checks nothing itself, so each caller first requires the TRANSFORMED form and a
 * passed nextTimeCanJump. A jump spends that cooldown, enables hitMaster to deal the damage and
 * pushes the rigid body. The AI switches the navigation agent off before jumping, and chargeStep
 * or the idle state switches it on again.
 */
#include "units/presets/HotHead.h"

#include "foundation/core/Utils.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "units/control/ControlMenu.h"
#include "units/presets/HotHeadHitMaster.h"
#include "units/weapons/BattleStats.h"

#include <algorithm>

namespace kx {
namespace {

constexpr float LEGS_FADE = 0.2f;
constexpr float IDLE_FADE = 0.3f;
constexpr float JUMP_FADE = 0.1f;
constexpr float WALK_OFFSET = 0.25f;
const Vector3 HEAD_DOWN{90.0f, 0.0f, 0.0f};

} // namespace

void HotHead::transformBot() {
    playTimeline({{.delay = 0.0f, .animator = bodyAnimator, .state = HotHeadAnim::TRANSFORM, .fade = 0.0f},
                  {.delay = 0.0f, .animator = gunLAnimator, .state = HotHeadAnim::HIDE, .fade = 0.0f},
                  {.delay = 0.0f, .animator = gunRAnimator, .state = HotHeadAnim::HIDE, .fade = 0.0f}});
    playTransformSound();
}

// The guns reappear 1 s in, halfway through the 2 s change back, whereas transformBot starts
// hiding them at once.
void HotHead::deTransformBot() {
    playTimeline(
        {{.delay = 0.0f, .animator = bodyAnimator, .state = HotHeadAnim::DETRANSFORM, .fade = 0.0f},
         {.delay = GUNS_SHOW_DELAY, .animator = gunLAnimator, .state = HotHeadAnim::SHOW, .fade = 0.0f},
         {.delay = GUNS_SHOW_DELAY, .animator = gunRAnimator, .state = HotHeadAnim::SHOW, .fade = 0.0f}});
    playDeTransformSound();
}

float HotHead::getAmmoMeter() {
    return refillMeter(nextTimeCanJump, JUMP_GAP);
}

void HotHead::moveCommand(const Vector3& destinationValue) {
    moveCommandDestination = destinationValue;
    move(destinationValue, true);
    crossFadeLegs(HotHeadAnim::LEGS_RUN, LEGS_FADE);
    state = State::MOVE_ORDER;
}

void HotHead::attackCommand(Bot* enemy) {
    overrideEnemy(enemy);
    state = State::CHARGE;
    subState = ChargeStep::REPLAN;
}

// The forces stop at death, so a wreck is neither pressed down nor held upright.
void HotHead::fixedUpdateExtra() {
    if (!alive)
        return;
    if (Rigidbody* body = mainRgBody.get())
        body->addForce(DOWN_FORCE);
    balancingUpright(BALANCING_FORCE, BALANCING_FORCE, BALANCING_SPEED, BALANCING_SPEED);
    directionUpright(DIRECTION_FORCE, DIRECTION_SPEED);
    applySidewaysStabilityForce(SIDEWAYS_STABILITY_FORCE);
}

void HotHead::takeControlExtra() {
    stop();
    setAgentEnabled(false);
}

// Restarting from IDLE drops whatever step the AI was in when control was taken; if an enemy is
// present, the next AI pass begins a fresh charge.
void HotHead::releaseControlExtra() {
    state = State::IDLE;
    setAgentEnabled(true);
}

void HotHead::walk() {
    if (Animator* legs = legsAnimator.get())
        legs->crossFade(HotHeadAnim::LEGS_WALK, LEGS_FADE, 0, WALK_OFFSET);
}

void HotHead::notWalk() {
    crossFadeLegs(HotHeadAnim::LEGS_IDLE, IDLE_FADE);
}

// Expects a unit vector or zero. Zero still spends the cooldown and opens the hit window, but
// gives no push.
void HotHead::jump(const Vector3& direction) {
    nextTimeCanJump = now() + JUMP_GAP;
    BattleStats::countShot(); // a jump is the HotHead's attack
    if (Transform* target = motionTarget.get())
        target->setPosition(getPos() + direction * JUMP_TARGET_DISTANCE);
    // Enabling is what clears the hit lists and starts the window, so the component must be off by
    // now. The 0.5 s window ends well inside the 1.5 s between jumps.
    if (HotHeadHitMaster* master = hitMaster.get())
        master->setEnabled(true);
    crossFadeLegs(HotHeadAnim::LEGS_JUMP, JUMP_FADE);
    if (AudioSource* source = midRangeAudioSource.get(); source && jetAudio)
        source->playOneShot(jetAudio, JET_VOLUME);
    if (ParticleSystem* jet = jetStream.get())
        jet->play();
    turnOffJet();
    if (Rigidbody* body = mainRgBody.get())
        body->addForce(direction * JUMP_IMPULSE, ForceMode::Impulse);
}

void HotHead::turnOffJet() {
    startRoutine(turnOffJetRoutine());
}

// Runs as a routine, so jump() goes on to its impulse without waiting. JET_TIME equals the hit
// window's 0.5 s but is a separate constant: changing one leaves the other as it was.
Routine HotHead::turnOffJetRoutine() {
    co_await WaitForSeconds{JET_TIME};
    if (ParticleSystem* jet = jetStream.get())
        jet->stop();
}

void HotHead::AIProcessing() {
    Bot* enemy = closestEnemy();
    switch (state) {
    case State::IDLE:
        // The agent may still be off here, because losing the enemy after a jump leads straight to
        // IDLE.
        setAgentEnabled(true);
        idleMotion();
        if (Transform* aim = bodyRef.get())
            aim->setLocalEulerAngles(Vector3::zero());
        if (enemy) {
            state = State::CHARGE;
            subState = ChargeStep::REPLAN;
        }
        break;
    case State::CHARGE:
        processCharge(enemy);
        break;
    case State::AFTER_JUMP:
        processAfterJump(enemy);
        break;
    // An enemy in view does not interrupt a move order; only arrival returns the unit to IDLE,
    // from where it may charge.
    case State::MOVE_ORDER:
        if (Utils::getHozDistance(getPos(), moveCommandDestination) < ORDER_ARRIVAL_DISTANCE)
            state = State::IDLE;
        break;
    default:
        break;
    }
    // Runs after the switch in every state, so a change of form also proceeds during a move order
    // or the pause after a jump.
    processTransformControl(enemy != nullptr, TRANSFORM_DELAY_MAX, DETRANSFORM_DELAY_MAX);
    processTransformation();
}

// Chases along a path renewed about every 0.5 s and tests for a jump on every pass, even one that
// has just replanned. At distance 5.9 it may jump, at exactly 6 it keeps running.
void HotHead::processCharge(Bot* enemy) {
    if (!enemy) {
        state = State::IDLE;
        return;
    }
    lookAt(*enemy);
    if (subState == ChargeStep::REPLAN)
        chargeStep(*enemy, HotHeadAnim::LEGS_RUN, ChargeStep::RUNNING);
    else if (subState == ChargeStep::RUNNING && expired(timeInState))
        subState = ChargeStep::REPLAN;
    if (Vector3::distance(getPos(), enemy->getPos()) >= JUMP_RANGE ||
        transformState != TransformState::TRANSFORMED || now() <= nextTimeCanJump)
        return;
    // The direction keeps its vertical part, so the jump can rise or dip towards the aim point;
    // without one, the enemy's position serves.
    const Transform* point = aimPoint(*enemy);
    const Vector3 to = (point ? point->position() : enemy->getPos()) - getPos();
    // This must follow chargeStep, which may have enabled the agent earlier in the same pass.
    stop();
    setAgentEnabled(false);
    jump(to.magnitude() > 0.0f ? to.normalized() : Vector3::zero());
    state = State::AFTER_JUMP;
    subState = AfterJumpStep::PAUSE;
    timeInState = JUMP_PAUSE;
}

// A pause, a wait, then backing off facing the enemy until far enough or long enough.
void HotHead::processAfterJump(Bot* enemy) {
    if (!enemy) {
        state = State::IDLE;
        return;
    }
    // PAUSE and WAIT return early, leaving the aim and the backing-away clock untouched. Together
    // they last 0.6 + 1.0 = 1.6 s, longer than the 1.5 s cooldown, so the next charge starts with
    // a jump available.
    switch (subState) {
    case AfterJumpStep::PAUSE:
        if (expired(timeInState)) {
            subState = AfterJumpStep::WAIT;
            timeInState = JUMP_WAIT;
        }
        return;
    case AfterJumpStep::WAIT:
        if (expired(timeInState)) {
            // Cleared for each retreat, or the time from the previous one would count towards the
            // limit.
            timeWalkingBackwards = 0.0f;
            subState = AfterJumpStep::BACK_AWAY;
        }
        return;
    case AfterJumpStep::BACK_AWAY:
        chargeStep(*enemy, HotHeadAnim::LEGS_WALK_BACKWARDS, AfterJumpStep::BACKING_AWAY);
        break;
    default:
        if (expired(timeInState))
            subState = AfterJumpStep::BACK_AWAY;
        break;
    }
    lookAt(*enemy);
    // Needs its own clock, since chargeStep restarts timeInState every 0.5 s and that could never
    // reach the 2 s limit.
    timeWalkingBackwards += Time::deltaTime();
    if (Vector3::distance(getPos(), enemy->getPos()) > JUMP_RANGE || timeWalkingBackwards > BACK_AWAY_LIMIT) {
        state = State::CHARGE;
        subState = ChargeStep::REPLAN;
    }
}

// Shared by the charge and the retreat, which differ in leg animation and following step. The
// agent is enabled before move() because a jump leaves it off.
void HotHead::chargeStep(const Bot& enemy, const char* legsState, int nextSubState) {
    crossFadeLegs(legsState, LEGS_FADE);
    setAgentEnabled(true);
    move(enemy.getPos(), true);
    subState = nextSubState;
    timeInState = CHARGE_REPLAN;
}

void HotHead::lookAt(const Bot& enemy) {
    Transform* aim = bodyRef.get();
    if (const Transform* point = aimPoint(enemy); aim && point)
        aim->lookAt(point->position());
}

void HotHead::controlProcessing(Camera& /*mainCamera*/, Transform& /*aimer*/) {
    ControlMenu* menu = ControlMenu::Instance();
    if (!menu)
        return;
    // Sampled once for the whole pass. For 1.5 s after a jump, form requests, steering and leg
    // changes are held back, so the jump animation is not replaced; a change of form already
    // running still advances.
    const bool ready = now() > nextTimeCanJump;
    if (ready) {
        takeFormRequest(*menu);
    }
    processTransformation();
    if (ready) {
        const char* legsState = HotHeadAnim::LEGS_IDLE;
        if (menu->IsMoving()) {
            legsState = HotHeadAnim::LEGS_RUN;
            steerFromPad(*menu);
        }
        playUnlessCurrent(legsAnimator.get(), legsState);
    }
    if (Transform* aim = bodyRef.get())
        aim->setLocalEulerAngles(transformState == TransformState::TRANSFORMING ||
                                         transformState == TransformState::TRANSFORMED
                                     ? HEAD_DOWN
                                     : Vector3::zero());
    // Comes after the leg update so that the jump animation wins in this frame. Unlike the AI's, a
    // player's jump is purely horizontal.
    if (menu->Attack1() && transformState == TransformState::TRANSFORMED && ready)
        jump(forwardDirHoz());
}

void HotHead::killExtra() {
    for (const Handle<Animator>& a : {bodyAnimator, gunLAnimator, gunRAnimator, legsAnimator})
        destroyComponent(a);
    // Death can come in mid-jump, so the jet and the hit window are closed here without waiting
    // for their timers.
    if (ParticleSystem* jet = jetStream.get())
        jet->stop();
    if (HotHeadHitMaster* master = hitMaster.get())
        master->setEnabled(false);
    GameObject::setActive(footSetterL, true);
    GameObject::setActive(footSetterR, true);
}

void HotHead::setAgentEnabled(bool on) {
    if (NavMeshAgent* navAgent = agent.get())
        navAgent->setEnabled(on);
}

void HotHead::crossFadeLegs(const char* legsState, float fade) {
    if (Animator* legs = legsAnimator.get())
        legs->crossFade(legsState, fade);
}

} // namespace kx
