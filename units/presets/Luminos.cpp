/*
 * Runs a walking unit that opens its shields and frame to fire a plasma beam and closes them again
 * while it reloads. The AI and the player both steer the form through needToTransform and
 * processTransformation, aim through setRotatorRef and fire through shoot. updateExtra counts the
 * reload down and turns the body's rotator towards the aim. The delayed steps of a shot and of a
 * form change are kept as routine handles, so that stopPlasmaShooting can cancel them.
 */
#include "units/presets/Luminos.h"

#include "foundation/core/Utils.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "robots/weapons/PlasmaBeam.h"
#include "units/control/ControlMenu.h"
#include "units/weapons/BattleStats.h"

#include <algorithm>
#include <cmath>

namespace kx {

// Each front plate gets two steps, Out1 and Out2, with the same delays for all plates, so they
// move together. The handles are kept because stopPlasmaShooting must be able to cancel steps that
// have not run yet.
void Luminos::transformBot() {
    std::vector<AnimationStep> steps{
        {.delay = 0.0f, .animator = shield1, .state = LuminosAnim::SHIELD_CLOSE, .fade = FADE},
        {.delay = 0.0f, .animator = shield2, .state = LuminosAnim::SHIELD_CLOSE, .fade = FADE}};
    for (const Handle<Animator>& plate : frontShield) {
        steps.push_back({.delay = FRONT_OUT1_DELAY,
                         .animator = plate,
                         .state = LuminosAnim::FRONT_SHIELD_OUT1,
                         .fade = FADE});
        steps.push_back({.delay = FRONT_OUT2_DELAY,
                         .animator = plate,
                         .state = LuminosAnim::FRONT_SHIELD_OUT2,
                         .fade = FADE});
    }
    steps.push_back(
        {.delay = FRAME_OUT_DELAY, .animator = frame, .state = LuminosAnim::FRAME_OUT, .fade = FADE});
    steps.push_back(
        {.delay = FRAME_OUT_DELAY, .animator = glow, .state = LuminosAnim::GLOW_UP, .fade = FADE});
    timelineRoutines = playTimeline(steps); // the last timeline ended within its change of form
    playTransformSound();
}

// Frame and glow start at once here, where transformBot starts with the shields; the shields open
// again after SHIELD_OPEN_DELAY.
void Luminos::deTransformBot() {
    std::vector<AnimationStep> steps{
        {.delay = 0.0f, .animator = frame, .state = LuminosAnim::FRAME_IN, .fade = FADE},
        {.delay = 0.0f, .animator = glow, .state = LuminosAnim::GLOW_DOWN, .fade = FADE}};
    for (const Handle<Animator>& plate : frontShield)
        steps.push_back({.delay = FRONT_IN_DELAY,
                         .animator = plate,
                         .state = LuminosAnim::FRONT_SHIELD_IN,
                         .fade = FADE});
    steps.push_back(
        {.delay = SHIELD_OPEN_DELAY, .animator = shield1, .state = LuminosAnim::SHIELD_OPEN, .fade = FADE});
    steps.push_back(
        {.delay = SHIELD_OPEN_DELAY, .animator = shield2, .state = LuminosAnim::SHIELD_OPEN, .fade = FADE});
    timelineRoutines = playTimeline(steps);
    playDeTransformSound();
}

float Luminos::getAmmoMeter() {
    return countdownMeter(timeTillCanShoot, RELOAD_TIME);
}

// stopPlasmaShooting ends a beam that is already on, so the unit does not walk off firing.
// AIProcessing ignores enemies until the unit arrives or gets another command.
void Luminos::moveCommand(const Vector3& destinationValue) {
    moveCommandDestination = destinationValue;
    move(destinationValue, true);
    walk();
    stopPlasmaShooting();
    state = State::MOVE_ORDER;
}

void Luminos::attackCommand(Bot* enemy) {
    overrideEnemy(enemy);
    state = State::IDLE;
}

void Luminos::startExtra() {
    // Each unit draws its own wait of up to a second, so units that lose an enemy together need
    // not go idle together.
    timeNoEnemyToIdle = Utils::rand(0.0f, 1.0f);
}

void Luminos::updateExtra() {
    // A remaining time, not a scene time: it runs on below zero, and a value under zero means
    // ready.
    timeTillCanShoot -= Time::deltaTime();
    // rotatorRef jumps straight to the aim; the visible rotator follows it at a limited speed.
    if (alive && bodyRotator && rotatorRef)
        turnToward(*bodyRotator, *rotatorRef, ROTATOR_TURN_SPEED * Time::deltaTime());
}

void Luminos::fixedUpdateExtra() {
    if (!alive)
        return;
    balancingUpright(BALANCING_FORCE, BALANCING_FORCE, BALANCING_SPEED, BALANCING_SPEED);
    directionUpright(DIRECTION_FORCE, DIRECTION_SPEED);
}

void Luminos::takeControlExtra() {
    stopPlasmaShooting();
    stop();
}

void Luminos::releaseControlExtra() {
    stopPlasmaShooting();
    state = State::IDLE;
}

void Luminos::walk() {
    playUnlessCurrent(legsAnimator.get(), LuminosAnim::LEGS_WALK);
}

void Luminos::notWalk() {
    playUnlessCurrent(legsAnimator.get(), LuminosAnim::LEGS_IDLE);
}

// Callers check form and reload first; nothing is tested here. timeTillCanShoot is a countdown,
// while timeForShooting is the scene time until which processEngaged keeps the unit open.
void Luminos::shoot() {
    BattleStats::countShot();
    timeTillCanShoot = RELOAD_TIME;
    timeForShooting = now() + STAY_OPEN_TIME;
    if (AudioSource* charge = powerUpSound.get())
        charge->play();
    if (Animator* a = rotator.get())
        a->play(LuminosAnim::ROTATOR_SHOOT);
    beamRoutines.clear(); // the last shot's steps ended 7 s ago
    // Both waits start now, so BEAM_OFF_DELAY is measured from the shot and not from the moment
    // the beam goes on.
    turnOnBeam(BEAM_ON_DELAY);
    turnOffBeam(BEAM_OFF_DELAY);
}

void Luminos::turnOnBeam(float time) {
    beamRoutines.push_back(startRoutine(beamRoutine(time, true)));
}

void Luminos::turnOffBeam(float time) {
    beamRoutines.push_back(startRoutine(beamRoutine(time, false)));
}

Routine Luminos::beamRoutine(float delay, bool on) {
    co_await WaitForSeconds{delay};
    setBeamEnabled(on);
}

// Only the shot's and the transformation's own routines: stopping all of them would also cancel a
// pending battle wake-up and leave the unit frozen.
void Luminos::stopPlasmaShooting() {
    for (std::vector<RoutineHandle>* list : {&beamRoutines, &timelineRoutines}) {
        for (RoutineHandle handle : *list)
            stopRoutine(handle);
        list->clear();
    }
    // Needed even with the routines stopped: if the beam was already on, its switch-off step has
    // just been cancelled and it would stay lit.
    setBeamEnabled(false);
    if (Animator* a = rotator.get())
        a->crossFade(LuminosAnim::ROTATOR_IDLE, ROTATOR_IDLE_FADE);
}

void Luminos::setBeamEnabled(bool on) {
    if (PlasmaBeam* beam = plasmaBeam.get())
        beam->setEnabled(on);
}

void Luminos::setRotatorRef(const Vector3& target) {
    Transform* ref = rotatorRef.get();
    if (!ref)
        return;
    ref->lookAt(target);
    // Only the pitch of lookAt is kept; yaw and roll are zeroed, so the sideways aim has to come
    // from the body's own heading.
    ref->setLocalEulerAngles({limitPitch(ref->localEulerAngles().x), 0.0f, 0.0f});
}

// Brings the angle into 0 to 360 first, so one test tells down from up: 370 becomes 10 and is
// capped by MAX_PITCH_DOWN, while -10 becomes 350 and is kept from falling below MAX_PITCH_UP.
float Luminos::limitPitch(float localPitch) {
    float x = std::fmod(localPitch, 360.0f);
    if (x < 0.0f)
        x += 360.0f;
    return x < 180.0f ? std::min(x, MAX_PITCH_DOWN) : std::max(x, MAX_PITCH_UP);
}

void Luminos::AIProcessing() {
    Bot* enemy = closestEnemy();
    switch (state) {
    case State::IDLE:
        if (Transform* ref = rotatorRef.get())
            ref->setLocalEulerAngles(Vector3::zero());
        idleMotion();
        needToTransform = false;
        if (enemy)
            state = State::ENGAGED;
        break;
    case State::ENGAGED:
        processEngaged(enemy);
        break;
    case State::MOVE_ORDER:
        needToTransform = false;
        // Measured flat, so a destination at another height still counts as reached.
        if (Utils::getHozDistance(getPos(), moveCommandDestination) < ARRIVAL_DISTANCE)
            state = State::IDLE;
        break;
    default:
        break;
    }
    processTransformation();
}

void Luminos::processEngaged(Bot* enemy) {
    if (!enemy) {
        stop();
        notWalk();
        timeNoEnemy += Time::deltaTime();
        // Until the grace time is over the unit stands still but keeps its form, so an enemy that
        // is lost only briefly does not make it close and open again.
        if (timeNoEnemy > timeNoEnemyToIdle) {
            state = State::IDLE;
            // Cancelled before IDLE asks for the closed form on the next pass; done later, it
            // would also cancel the closing steps.
            stopPlasmaShooting();
        }
        return;
    }
    timeNoEnemy = 0.0f;
    const Transform* point = aimPoint(*enemy);
    setRotatorRef(point ? point->position() : enemy->getPos());
    const float d = Vector3::distance(getPos(), enemy->getPos());
    // The unit opens as soon as the reload is over, even if it cannot fire yet. After a shot it
    // stays open until timeForShooting, so the beam is not folded away while it burns.
    if (timeTillCanShoot < 0.0f) {
        needToTransform = true;
        if (beamCanFire(*enemy, d))
            shoot();
    } else if (now() > timeForShooting) {
        needToTransform = false;
    }
    processMovement(*enemy, d);
}

// Sight, friendly fire and aim are tested from the beam's own position and direction, because the
// rotator lags behind the aim and the beam may not point at the enemy yet.
bool Luminos::beamCanFire(const Bot& enemy, float distance) const {
    const PlasmaBeam* beam = plasmaBeam.get();
    const Transform* point = aimPoint(enemy);
    if (transformState != TransformState::TRANSFORMED || distance >= shootingRange || !beam || !point)
        return false;
    const Vector3 from = beam->transform().position();
    const Vector3 along = beam->transform().forward();
    return Utils::canSeeEnemy(from, enemy) && !Utils::isFriendlyFire(from, along, team) &&
           Utils::isShootingAngleGood(from, along, point->position(), AIM_TOLERANCE);
}

// Stand and face it when near, in range and seen from the muzzle; else walk up to it.
void Luminos::processMovement(const Bot& enemy, float distance) {
    // A choice stands for MOVEMENT_HOLD seconds, which keeps the unit from switching between
    // walking and standing every frame at the edge of its range.
    if (movementState == MovementState::HOLD) {
        timeInMovementState += Time::deltaTime();
        if (timeInMovementState > MOVEMENT_HOLD)
            movementState = MovementState::CHOOSE;
        return;
    }
    const PlasmaBeam* beam = plasmaBeam.get();
    // With no beam set the enemy counts as unseen, so the unit keeps walking up to it.
    const bool seen = beam && Utils::canSeeEnemy(beam->transform().position(), enemy);
    if (!seen || distance > STAND_DISTANCE || distance > shootingRange) {
        move(enemy.getPos(), true);
        walk();
    } else {
        move(enemy.getPos(), false);
        notWalk();
    }
    movementState = MovementState::HOLD;
    timeInMovementState = 0.0f;
}

void Luminos::controlProcessing(Camera& /*mainCamera*/, Transform& aimer) {
    ControlMenu* menu = ControlMenu::Instance();
    if (!menu)
        return;
    if (menu->IsDetransform() && needToTransform) {
        // Has to precede the change: it cancels form-change steps too, and after
        // processTransformation it would stop the closing timeline just started.
        stopPlasmaShooting();
        needToTransform = false;
    }
    if (menu->IsTransform() && !needToTransform)
        needToTransform = true;
    processTransformation();
    drive(*menu);
    const Vector3 target = getAimerTarget(aimer);
    setRotatorRef(target);
    const Animator* a = rotator.get();
    // The target point follows the aimer only while the rotator plays its shooting state, so the
    // player can sweep it during a shot.
    if (Transform* motion = motionTarget.get(); motion && a && a->isCurrentState(LuminosAnim::ROTATOR_SHOOT))
        motion->setPosition(target);
    if (menu->Attack1() && transformState == TransformState::TRANSFORMED && timeTillCanShoot < 0.0f)
        shoot();
}

void Luminos::drive(const ControlMenu& menu) {
    if (!menu.IsMoving()) {
        notWalk();
        return;
    }
    steerFromPad(menu);
    walk();
}

} // namespace kx
