/*
 * Runs a unit with two forms, a walker that punches the ground and a wheeled turret that fires
 * shells. Under the AI, state picks the fight and subState its step; each fight sets
 * needToTransform, holds its steps until its own form is reached, and hands over to the other by
 * distance. Under a player, controlProcessing takes form, driving and attack from the menu and
 * shares firePunch and shoot with the AI. Both only raise flags for the punch's forces, which
 * fixedUpdateExtra applies in the physics step.
 */
#include "units/presets/Ironfist.h"

#include "foundation/core/Utils.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "units/control/ControlMenu.h"
#include "units/motion/WalkingStandIn.h"
#include "units/weapons/ExplosiveBullet.h"

#include <algorithm>

namespace kx {
namespace {

constexpr float FADE = 0.2f;
constexpr float WALK_OFFSET = 0.25f;

} // namespace

// Feet and fists lose their colliders at once, as that call has no delay. The colliders of
// toDisableForTrans are off from 1.5 s to 4.0 s, so they return half a second after the 3.5 s
// change. The turret hands take two steps, Out1 at 0 and In1 at 0.5 s.
void Ironfist::transformBot() {
    colliderOnOff(0.0f, false);
    playTimeline(
        {{.delay = 0.0f, .animator = turretHandsAnimator, .state = IronfistAnim::OUT1, .fade = FADE},
         {.delay = 0.0f, .animator = footLAnimator, .state = IronfistAnim::CLOSE, .fade = FADE},
         {.delay = 0.0f, .animator = footRAnimator, .state = IronfistAnim::CLOSE, .fade = FADE},
         {.delay = 0.0f, .animator = fistLAnimator, .state = IronfistAnim::CLOSE, .fade = FADE},
         {.delay = 0.0f, .animator = fistRAnimator, .state = IronfistAnim::CLOSE, .fade = FADE},
         {.delay = 0.0f, .animator = headAnimator, .state = IronfistAnim::CLOSE, .fade = FADE},
         {.delay = 0.0f, .animator = backLeafs1Animator, .state = IronfistAnim::CLOSE, .fade = FADE},
         {.delay = 0.0f, .animator = backLeafs2Animator, .state = IronfistAnim::CLOSE, .fade = FADE},
         {.delay = 0.0f, .animator = frontLeafsAnimator, .state = IronfistAnim::OPEN1, .fade = FADE},
         {.delay = 0.0f, .animator = armsAnimator, .state = IronfistAnim::ARMS_IN, .fade = FADE},
         {.delay = 0.5f, .animator = legsAnimator, .state = IronfistAnim::LEGS_IN, .fade = FADE},
         {.delay = 0.5f, .animator = turretHandsAnimator, .state = IronfistAnim::IN1, .fade = FADE},
         {.delay = 2.5f, .animator = frontLeafsAnimator, .state = IronfistAnim::CLOSE2, .fade = FADE},
         {.delay = 2.5f, .animator = turretAnimator, .state = IronfistAnim::OPEN, .fade = FADE}});
    rotateTurretRef(1.0f, TURRET_TURN);
    collsForTrans(1.5f, false);
    collsForTrans(4.0f, true);
    if (Animator* cam = camAnchorAnimator.get())
        cam->play(IronfistAnim::CAM_ANCHOR_TRANSFORM);
    playTransformSound();
}

// Not a mirror of transformBot: toDisableForTrans goes off at once and returns at 2.0 s, while
// feet and fists wait until 3.5 s, the full length of the change. The turret closes in two steps,
// Close1 at 0 and Close2 at 3.0 s.
void Ironfist::deTransformBot() {
    collsForTrans(0.0f, false);
    // Delay 0 drops whatever yaw aimTurret left before the first animation step is queued.
    rotateTurretRef(0.0f, 0.0f);
    playTimeline(
        {{.delay = 0.0f, .animator = turretHandsAnimator, .state = IronfistAnim::OUT2, .fade = FADE},
         {.delay = 0.0f, .animator = turretAnimator, .state = IronfistAnim::CLOSE1, .fade = FADE},
         {.delay = 0.0f, .animator = legsAnimator, .state = IronfistAnim::LEGS_OUT, .fade = FADE},
         {.delay = 0.0f, .animator = frontLeafsAnimator, .state = IronfistAnim::OPEN2, .fade = FADE},
         {.delay = 0.0f, .animator = armsAnimator, .state = IronfistAnim::ARMS_OUT, .fade = FADE},
         {.delay = 0.5f, .animator = frontLeafsAnimator, .state = IronfistAnim::CLOSE1, .fade = FADE},
         {.delay = 1.0f, .animator = turretHandsAnimator, .state = IronfistAnim::IN2, .fade = FADE},
         {.delay = 2.5f, .animator = backLeafs1Animator, .state = IronfistAnim::OPEN, .fade = FADE},
         {.delay = 3.0f, .animator = backLeafs2Animator, .state = IronfistAnim::OPEN, .fade = FADE},
         {.delay = 3.0f, .animator = fistLAnimator, .state = IronfistAnim::OPEN, .fade = FADE},
         {.delay = 3.0f, .animator = fistRAnimator, .state = IronfistAnim::OPEN, .fade = FADE},
         {.delay = 3.0f, .animator = footLAnimator, .state = IronfistAnim::OPEN, .fade = FADE},
         {.delay = 3.0f, .animator = footRAnimator, .state = IronfistAnim::OPEN, .fade = FADE},
         {.delay = 3.0f, .animator = turretAnimator, .state = IronfistAnim::CLOSE2, .fade = FADE},
         {.delay = 3.5f, .animator = headAnimator, .state = IronfistAnim::OPEN, .fade = FADE}});
    collsForTrans(2.0f, true);
    colliderOnOff(3.5f, true);
    if (Animator* cam = camAnchorAnimator.get())
        cam->play(IronfistAnim::CAM_ANCHOR_DETRANSFORM);
    playDeTransformSound();
}

// The walker's bar is the punch's, the turret's the shell's; a wait longer than the bar's scale
// (an AI punch gap of up to 5 s) reads as empty rather than below it.
float Ironfist::getAmmoMeter() {
    // A unit on its way back already shows the punch bar; in every form state but these two the
    // shell's is shown.
    if (transformState == TransformState::NORMAL || transformState == TransformState::RETURNING)
        return refillMeter(nextTimeFirePunch, TPS_PUNCH_GAP);
    return refillMeter(nextTimeShoot, TPS_SHOT_GAP);
}

// The motors go on at once. This state has no case in AIProcessing's switch; processMoveOrder at
// its end carries the order on, and arriveAtOrder switches the motors off.
void Ironfist::moveCommand(const Vector3& destinationValue) {
    moveCommandDestination = destinationValue;
    move(destinationValue, true);
    setMotors(true);
    state = State::TAKING_ORDER_FORM;
}

// Back to IDLE, so the next AI pass starts over from processIdle whichever fight or order was
// running.
void Ironfist::attackCommand(Bot* enemy) {
    overrideEnemy(enemy);
    state = State::IDLE;
}

void Ironfist::fixedUpdateExtra() {
    // The down force follows the world's vertical however the body leans; the torque is about the
    // body's own x axis, so it tips the body along its heading. Each acts once per physics step
    // for as long as its flag is set.
    if (Rigidbody* body = mainRgBody.get()) {
        if (punchDownForce)
            body->addForce(PUNCH_DOWN_FORCE);
        if (punchDownTorque)
            body->addRelativeTorque(PUNCH_TORQUE);
    }
    // A dead unit gets no righting forces, so the wreck can fall over.
    if (!alive)
        return;
    balancingUpright(BALANCING_FORCE, BALANCING_FORCE, BALANCING_SPEED, BALANCING_SPEED);
    directionUpright(DIRECTION_FORCE, DIRECTION_SPEED);
}

void Ironfist::takeControlExtra() {
    if (AudioSource* source = vroomAudioSource.get())
        source->play();
    stop();
}

void Ironfist::releaseControlExtra() {
    if (AudioSource* source = vroomAudioSource.get())
        source->stop();
    state = State::IDLE;
}

void Ironfist::walk() {
    if (Animator* legs = legsAnimator.get())
        legs->crossFade(IronfistAnim::LEGS_WALK, FADE, 0, WALK_OFFSET);
}

void Ironfist::notWalk() {
    crossFadeLegs(IronfistAnim::LEGS_IDLE);
}

// The handles are resolved when the action runs, not when it is queued. The flag is captured by
// value because this call has already returned when a delayed action runs.
void Ironfist::colliderOnOff(float time, bool flag) {
    later(time, [this, flag] {
        for (const Handle<Collider>& c : {footCoolider1, footCoolider2, fistCoolider1, fistCoolider2})
            if (Collider* collider = c.get())
                collider->setEnabled(flag);
        if (WalkingStandIn* legs = walkingStandIn.get())
            legs->setEnabled(flag);
    });
}

void Ironfist::collsForTrans(float time, bool flag) {
    later(time, [this, flag] {
        for (const Handle<Collider>& c : toDisableForTrans)
            if (Collider* collider = c.get())
                collider->setEnabled(flag);
    });
}

// The angle is set, not added: calling twice with 180 still leaves the reference at 180, and 0
// undoes it.
void Ironfist::rotateTurretRef(float time, float angle) {
    later(time, [this, angle] {
        if (Transform* aim = turretRef.get())
            aim->setLocalEulerAngles({0.0f, angle, 0.0f});
    });
}

// Delay 0 acts at once: a wait always ends in a later frame.
void Ironfist::later(float time, std::function<void()> action) {
    if (time <= 0.0f)
        action();
    else
        startRoutine(laterRoutine(time, std::move(action)));
}

// Both parameters are taken by value so that the coroutine keeps its own copies across the wait; a
// reference to later's argument would dangle once later had returned.
Routine Ironfist::laterRoutine(float time, std::function<void()> action) {
    co_await WaitForSeconds{time};
    action();
}

// The punch flags are cleared on every pass and punchStep has to set them again, so leaving the
// punch by any path ends its forces. The fight runs before processTransformation because it
// decides needToTransform, and that call then works on this pass's choice.
void Ironfist::AIProcessing() {
    punchDownForce = false;
    punchDownTorque = false;
    Bot* enemy = closestEnemy();
    switch (state) {
    case State::IDLE:
        processIdle(enemy);
        break;
    case State::WALKER_FIGHT:
        processWalkerFight(enemy);
        break;
    case State::TURRET_FIGHT:
        processTurretFight(enemy);
        break;
    default:
        break;
    }
    processTransformation();
    processMoveOrder(true); // on the wheels, however short
}

// Asks for the walker form on every pass and runs no step until it is reached, so a unit coming
// from the turret fight completes its change before it walks or punches.
void Ironfist::processWalkerFight(Bot* enemy) {
    needToTransform = false;
    if (transformState != TransformState::NORMAL)
        return;
    switch (subState) {
    case WalkerStep::DECIDE:
        walkerStep(enemy);
        break;
    case WalkerStep::WALKING:
        if (expired(timeInState))
            subState = WalkerStep::DECIDE;
        break;
    case WalkerStep::PUNCHING:
        punchStep();
        break;
    // needToTransform stays false during this wait and turns true on the next pass, in
    // processTurretFight. subState must be reset together with state because the two sets of steps
    // share numbers: WALKING and DRIVING are both 1.
    case WalkerStep::TO_TURRET:
        if (expired(timeInState)) {
            state = State::TURRET_FIGHT;
            subState = TurretStep::DECIDE;
        }
        break;
    default:
        break;
    }
}

// Picks the next step by distance: over 15 a short wait before the turret fight, else a punch if
// canPunch allows it, else half a second of walking. At 12 a walker stays a walker and a turret
// stays a turret, since the turret changes back only under 10; that gap keeps the unit from
// flipping between forms around one distance.
void Ironfist::walkerStep(Bot* enemy) {
    if (!enemy) {
        // subState needs no reset, as this step runs only in DECIDE.
        state = State::IDLE;
        return;
    }
    const float d = Vector3::distance(getPos(), enemy->getPos());
    if (d > TURRET_DISTANCE) {
        subState = WalkerStep::TO_TURRET;
        timeInState = Utils::rand(0.0f, TURRET_DELAY_MAX);
        return;
    }
    if (canPunch(*enemy, d)) {
        firePunch(Utils::rand(PUNCH_GAP_MIN, PUNCH_GAP_MAX));
        subState = WalkerStep::PUNCHING;
        timeInState = PUNCH_TIME;
        return;
    }
    // At 7 with the punch still reloading it walks fast, at 4 it takes the slower walk. When
    // REPLAN runs out the choice is made again, which refreshes both pace and destination.
    crossFadeLegs(d > FAST_WALK_DISTANCE ? IronfistAnim::LEGS_WALK_FAST : IronfistAnim::LEGS_WALK);
    subState = WalkerStep::WALKING;
    timeInState = REPLAN;
    move(enemy->getPos(), true);
}

// Pushed down all along, tipped forward in the middle second.
void Ironfist::punchStep() {
    punchDownForce = true;
    const bool done = expired(timeInState);
    // timeInState counts down from 2.5, so the bounds 2.0 and 1.0 mean from 0.5 s to 1.5 s after
    // the blow began.
    if (timeInState > PUNCH_TIP_FROM && timeInState < PUNCH_TIP_TO)
        punchDownTorque = true;
    if (done)
        subState = WalkerStep::DECIDE;
}

// All must hold: nearer than 8, less than 2 above footing, the reload over and the enemy within 10
// degrees of the heading. The angle is measured flat, so a height difference does not spoil it,
// though it does count in the distance.
bool Ironfist::canPunch(const Bot& enemy, float distance) const {
    if (distance >= PUNCH_RANGE || distanceToSomethingCanStandOn >= PUNCH_GROUND ||
        now() <= nextTimeFirePunch)
        return false;
    const Vector3 toEnemy = Utils::convToHoz(enemy.getPos() - getPos());
    return Vector3::angle(forwardDirHoz(), toEnemy) < PUNCH_ANGLE;
}

// The arms' animation sets the fire explosion off when the fists meet the ground.
void Ironfist::firePunch(float gap) {
    // This time also gates the form change through canStartTransforming: with a gap of 4.5 s a
    // change may begin 2.5 s after the blow, which is the length of an AI punch.
    nextTimeFirePunch = now() + gap;
    crossFadeLegs(IronfistAnim::LEGS_IDLE);
    if (Animator* arms = armsAnimator.get())
        arms->crossFade(IronfistAnim::ARMS_FIRE_PUNCH, FADE);
    stop();
}

// Asks for the turret form on every pass. canStartTransforming can hold the change back after a
// recent punch, and no step runs before TRANSFORMED is reached.
void Ironfist::processTurretFight(Bot* enemy) {
    needToTransform = true;
    if (transformState != TransformState::TRANSFORMED)
        return;
    switch (subState) {
    case TurretStep::DECIDE:
        turretStep(enemy);
        break;
    // Aiming and firing happen on every pass, but the route is renewed only each half second. With
    // the enemy gone the unit drives on until that time is up, and turretStep then handles the
    // loss.
    case TurretStep::DRIVING:
        if (enemy)
            aimAndFire(*enemy);
        if (expired(timeInState))
            subState = TurretStep::DECIDE;
        break;
    // An enemy seen again does not cut the wait short. The walker fight follows either way: it
    // restores the walker form first, and walkerStep then drops to IDLE if there is still no
    // enemy.
    case TurretStep::ENEMY_LOST:
        if (expired(timeInState)) {
            state = State::WALKER_FIGHT;
            subState = WalkerStep::DECIDE;
        }
        break;
    default:
        break;
    }
}

void Ironfist::turretStep(Bot* enemy) {
    if (!enemy) {
        setMotors(false);
        subState = TurretStep::ENEMY_LOST;
        timeInState = Utils::rand(0.0f, LOST_DELAY_MAX);
        return;
    }
    if (Vector3::distance(getPos(), enemy->getPos()) < WALKER_DISTANCE) {
        // The wheels must be switched off here, since no step of the walker fight does it.
        setMotors(false);
        state = State::WALKER_FIGHT;
        subState = WalkerStep::DECIDE;
        return;
    }
    setMotors(true);
    move(enemy->getPos(), true);
    subState = TurretStep::DRIVING;
    timeInState = REPLAN;
}

void Ironfist::aimAndFire(const Bot& enemy) {
    const Transform* point = aimPoint(enemy);
    const Vector3 target = point ? point->position() : enemy.getPos();
    // Aimed before the reload test, so the turret keeps following the enemy between shots.
    aimTurret(target);
    const Transform* muzzle = missilePos.get();
    if (!muzzle || now() <= nextTimeShoot)
        return;
    const Vector3 from = muzzle->position();
    // A shot refused here leaves nextTimeShoot alone and is tried again on the next pass. A muzzle
    // up to 30 degrees off will do, since shoot turns the shell itself to the target.
    if (Vector3::angle(muzzle->forward(), target - from) >= AIM_TOLERANCE ||
        Utils::isFriendlyFire(from, target - from, team) || !Utils::canSeeEnemy(from, enemy))
        return;
    nextTimeShoot = now() + Utils::rand(SHOT_GAP_MIN, SHOT_GAP_MAX);
    shoot(target, true);
}

void Ironfist::shoot(const Vector3& target, bool deviate) {
    if (AudioSource* source = midRangeAudioSource.get(); source && shootSound)
        source->playOneShot(shootSound, 1.0f);
    if (ParticleSystem* effect = missileShootEffect.get())
        effect->play();
    const GameObject* prefab = missilePrefab.get();
    const Transform* muzzle = missilePos.get();
    if (prefab && muzzle) {
        GameObject& shell =
            Object::instantiate(*prefab, muzzle->position(), muzzle->rotation(), &transform());
        // Must come before deviateBullet: the other way round, lookAt would wipe out the
        // deviation.
        shell.transform().lookAt(target);
        if (ExplosiveBullet* script = shell.getComponent<ExplosiveBullet>())
            script->init(transform(), damageMultiplier);
        if (deviate)
            Utils::deviateBullet(shell, shootingDeviation);
    }
    if (Animator* turret = turretAnimator.get())
        turret->play(IronfistAnim::SHOOT, 0, 0.0f);
}

void Ironfist::aimTurret(const Vector3& target) {
    if (Transform* aim = turretRef.get())
        lookAtLevel(*aim, target);
}

void Ironfist::controlProcessing(Camera& /*mainCamera*/, Transform& aimer) {
    ControlMenu* menu = ControlMenu::Instance();
    if (!menu)
        return;
    // The form is dealt with first, so that driving, aiming and attacking below all act on the
    // same transformState.
    takeFormRequest(*menu);
    processTransformation();
    drive(*menu);
    const char* engine = transformState != TransformState::TRANSFORMED ? IronfistAnim::VROOM_MUTE
                         : menu->IsMoving()                            ? IronfistAnim::VROOM_ON
                                                                       : IronfistAnim::VROOM_OFF;
    playUnlessCurrent(vroomAnimator.get(), engine);
    const Vector3 target = getAimerTarget(aimer);
    // Only the finished turret follows the aimer; during a change turretRef is left to
    // rotateTurretRef.
    if (transformState == TransformState::TRANSFORMED)
        aimTurret(target);
    if (menu->Attack1())
        controlAttack(target);
    // Worked out afresh each frame from the window set by controlAttack; with both ends at 0 it is
    // false.
    punchDownTorque = now() > timeTorqueStart && now() < timeTorqueEnd;
}

// While the form changes neither the wheels nor the legs are touched.
void Ironfist::drive(const ControlMenu& menu) {
    const bool moving = menu.IsMoving();
    if (moving && (transformState == TransformState::NORMAL || transformState == TransformState::TRANSFORMED))
        steerFromPad(menu);
    if (transformState == TransformState::TRANSFORMED) {
        if (moving)
            for (HingeJoint* wheel : wheels())
                if (wheel)
                    wheel->setMotor(forwardMotor);
        // Reached with the pad idle as well, which is what cuts the motors when the player lets
        // go.
        setMotors(moving);
    } else if (transformState == TransformState::NORMAL) {
        playUnlessCurrent(legsAnimator.get(),
                          moving ? IronfistAnim::LEGS_WALK_FAST : IronfistAnim::LEGS_IDLE);
    }
}

// Unlike the AI's, the player's reloads are fixed and the shell flies without deviation. Sight and
// friendly fire are not tested here.
void Ironfist::controlAttack(const Vector3& target) {
    if (transformState == TransformState::TRANSFORMED) {
        const Transform* muzzle = missilePos.get();
        if (muzzle && now() > nextTimeShoot &&
            Vector3::angle(muzzle->forward(), target - muzzle->position()) < AIM_TOLERANCE) {
            nextTimeShoot = now() + TPS_SHOT_GAP;
            shoot(target, false);
        }
    } else if (transformState == TransformState::NORMAL && now() > nextTimeFirePunch &&
               distanceToSomethingCanStandOn < PUNCH_GROUND) {
        firePunch(TPS_PUNCH_GAP);
        // A punch at 100 s tips the body between 101 and 102 s and allows the next punch after
        // 104.5 s.
        timeTorqueStart = now() + TPS_TIP_START;
        timeTorqueEnd = now() + TPS_TIP_END;
    }
}

void Ironfist::setMotors(bool on) {
    for (HingeJoint* wheel : wheels())
        if (wheel)
            wheel->setUseMotor(on);
}

// An unset wheel stays in the array as null, so callers test each entry.
std::array<HingeJoint*, 4> Ironfist::wheels() const {
    return {wheel1.get(), wheel2.get(), wheel3.get(), wheel4.get()};
}

void Ironfist::crossFadeLegs(const char* legsState) {
    if (Animator* legs = legsAnimator.get())
        legs->crossFade(legsState, FADE);
}

// A punch's forces end with its life: neither the AI's flags nor a controlled punch's window
// outlive the unit, or the wreck would be pressed and tipped until it vanishes.
void Ironfist::killExtra() {
    punchDownForce = false;
    punchDownTorque = false;
    timeTorqueStart = 0.0f;
    timeTorqueEnd = 0.0f;
    for (const Handle<Animator>& a : {legsAnimator, armsAnimator, footLAnimator, footRAnimator, fistLAnimator,
                                      fistRAnimator, headAnimator, turretAnimator, turretHandsAnimator,
                                      backLeafs1Animator, backLeafs2Animator, frontLeafsAnimator})
        destroyComponent(a);
    // Without this a unit killed while driving would leave its wreck under power.
    setMotors(false);
    GameObject::setActive(footSetterL, true);
    GameObject::setActive(footSetterR, true);
    if (AudioSource* source = vroomAudioSource.get())
        source->stop();
}

} // namespace kx
