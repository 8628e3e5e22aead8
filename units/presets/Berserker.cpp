/*
 * Runs a unit that opens to fire and closes again, either by AI or under direct control.
 * AIProcessing picks an enemy and passes it through movement, form and attack, while
 * controlProcessing reads the control menu and aims where the aimer points. Both share the form
 * change, aimAt, the guns and the stagger between them, but each keeps its own burst and reload
 * timers. In both, a burst can start only while transformState is TRANSFORMED.
 */
#include "units/presets/Berserker.h"

#include "foundation/core/Utils.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "units/control/ControlMenu.h"
#include "units/weapons/AntiMissileShield.h"
#include "units/weapons/BulletShooter.h"

#include <algorithm>

namespace kx {
namespace {

float dt() {
    return Time::deltaTime();
}

} // namespace

void Berserker::transformBot() {
    playTimeline(
        {{.delay = 0.0f, .animator = bodyAnimator, .state = BerserkerAnim::OPEN, .fade = FADE},
         {.delay = GUN3_OPEN_AT, .animator = gunAnimator[2], .state = BerserkerAnim::OPEN, .fade = FADE},
         {.delay = GUN2_OPEN_AT, .animator = gunAnimator[1], .state = BerserkerAnim::OPEN, .fade = FADE},
         {.delay = GUN1_OPEN_AT, .animator = gunAnimator[0], .state = BerserkerAnim::OPEN, .fade = FADE},
         {.delay = ARMS_ARM_AT,
          .animator = armsAnimator,
          .state = BerserkerAnim::ARMS_ARM,
          .fade = ARMS_ARM_FADE},
         {.delay = SIDES_OPEN_AT, .animator = coverLAnimator, .state = BerserkerAnim::OPEN, .fade = FADE},
         {.delay = SIDES_OPEN_AT, .animator = coverRAnimator, .state = BerserkerAnim::OPEN, .fade = FADE},
         {.delay = SIDES_OPEN_AT, .animator = gunAnimator[3], .state = BerserkerAnim::OPEN, .fade = FADE},
         {.delay = SIDES_OPEN_AT, .animator = gunAnimator[4], .state = BerserkerAnim::OPEN, .fade = FADE}});
    // Both waits start now and run side by side, so the normal drive is the lasting one only as
    // long as ARMS_NORMAL_AT is the later time.
    setArmsJointStrength(ARMS_STRONG_AT, armStrong);
    setArmsJointStrength(ARMS_NORMAL_AT, armNormal);
    playTransformSound();
}

// The arms keep whatever drive they have.
void Berserker::deTransformBot() {
    playTimeline(
        {{.delay = 0.0f,
          .animator = armsAnimator,
          .state = BerserkerAnim::ARMS_DEARM,
          .fade = ARMS_DEARM_FADE},
         {.delay = 0.0f, .animator = gunAnimator[0], .state = BerserkerAnim::CLOSE, .fade = FADE},
         {.delay = 0.0f, .animator = gunAnimator[1], .state = BerserkerAnim::CLOSE, .fade = FADE},
         {.delay = 0.0f, .animator = gunAnimator[2], .state = BerserkerAnim::CLOSE, .fade = FADE},
         {.delay = SIDE_GUNS_CLOSE_AT,
          .animator = gunAnimator[3],
          .state = BerserkerAnim::CLOSE,
          .fade = FADE},
         {.delay = SIDE_GUNS_CLOSE_AT,
          .animator = gunAnimator[4],
          .state = BerserkerAnim::CLOSE,
          .fade = FADE},
         {.delay = BODY_CLOSE_AT, .animator = bodyAnimator, .state = BerserkerAnim::CLOSE, .fade = FADE},
         {.delay = COVERS_CLOSE_AT, .animator = coverLAnimator, .state = BerserkerAnim::CLOSE, .fade = FADE},
         {.delay = COVERS_CLOSE_AT,
          .animator = coverRAnimator,
          .state = BerserkerAnim::CLOSE,
          .fade = FADE}});
    playDeTransformSound();
}

// Shows the reload of direct control, not the AI's rest between bursts.
float Berserker::getAmmoMeter() {
    return countdownMeter(TPS_nextTimeCanShoot, TPS_RELOAD);
}

void Berserker::startExtra() {
    armNormal = ARM_NORMAL;
    armStrong = ARM_STRONG;
    // The shield takes the unit's team once, at start; a later change of team does not reach it
    // from here.
    if (AntiMissileShield* shield = antiMissileShield.get())
        shield->team = team;
}

void Berserker::updateExtra() {
    // Runs on below zero without a floor, so readers test for 0 or less and not for 0 itself.
    TPS_nextTimeCanShoot -= dt();
}

void Berserker::fixedUpdateExtra() {
    // A dead unit gets no upright forces, which leaves its body free to topple.
    if (!alive)
        return;
    balancingUpright(BALANCING_FORCE, BALANCING_FORCE, BALANCING_SPEED, BALANCING_SPEED);
    directionUpright(DIRECTION_FORCE, DIRECTION_SPEED);
}

// Drops any AI burst or move order in progress, so the AI takes up the next enemy afresh from
// IDLE. transformState is not touched: an open unit is not closed here.
void Berserker::releaseControlExtra() {
    state = State::IDLE;
    attackState = AttackState::READY;
    transformControlState = TransformControlState::CLOSED;
}

void Berserker::setArmsJointStrength(float time, const JointDrive& drive) {
    startRoutine(armsJointStrengthRoutine(time, drive));
}

// Takes the drive by value because the routine outlives the call that started it; a reference
// could dangle by the end of the wait.
Routine Berserker::armsJointStrengthRoutine(float time, JointDrive drive) {
    co_await WaitForSeconds{time};
    applyArmsJointStrength(drive);
}

void Berserker::applyArmsJointStrength(const JointDrive& drive) {
    for (const Handle<ConfigurableJoint>& joint : {armL1Joint, armL2Joint, armR1Joint, armR2Joint})
        Utils::setJointStrength(joint.get(), drive);
}

void Berserker::killExtra() {
    destroyComponent(bodyAnimator);
    for (const Handle<Animator>& gun : gunAnimator)
        destroyComponent(gun);
    destroyComponent(coverLAnimator);
    destroyComponent(coverRAnimator);
    destroyComponent(armsAnimator);
    destroyComponent(legsAnimator);
    // With legsAnimator gone the walk can no longer switch these objects, so they are left on,
    // whatever phase of a step the legs stopped in.
    GameObject::setActive(footSetter1, true);
    GameObject::setActive(footSetter2, true);
    if (AntiMissileShield* shield = antiMissileShield.get())
        Object::destroy(shield->gameObject());
}

// The order lasts until processMovement finds the unit close enough to the destination. Enemies
// met on the way do not change the state, though processAttack can still fire at them.
void Berserker::moveCommand(const Vector3& destinationValue) {
    moveCommandDestination = destinationValue;
    move(destinationValue, true);
    walk();
    state = State::MOVE_ORDER;
}

void Berserker::attackCommand(Bot* enemy) {
    overrideEnemy(enemy);
    // Leaving MOVE_ORDER is what lets the next AIProcessing engage, since a marching unit does not
    // react to enemies in its movement.
    if (state == State::MOVE_ORDER)
        state = State::IDLE;
}

// One enemy is picked per pass and handed to each step, so movement, form and fire agree on it
// even if the nearest enemy changes between passes.
void Berserker::AIProcessing() {
    Bot* enemy = closestEnemy();
    processMovement(enemy);
    processTransformControl(enemy != nullptr, TRANSFORM_DELAY_MAX, CLOSE_DELAY_MAX);
    processTransformation();
    processAttack(enemy);
}

void Berserker::processMovement(Bot* enemy) {
    switch (state) {
    case State::IDLE:
        // Clears the aim left over from the last fight, bringing both references back in line with
        // their parents.
        for (const Handle<Transform>& ref : {upperBodyRef, lowerBodyRef})
            if (Transform* t = ref.get())
                t->setLocalEulerAngles(Vector3::zero());
        idleMotion();
        if (enemy) {
            state = State::ENGAGED;
            // Resets the movement, which may still hold a phase from an earlier fight.
            movementState = MovementState::CHOOSE;
        }
        break;
    case State::ENGAGED:
        processEngaged(enemy);
        break;
    case State::MOVE_ORDER:
        // Measured horizontally, so a height difference between the unit and the destination
        // cannot keep the order from ending.
        if (Utils::getHozDistance(getPos(), moveCommandDestination) < MOVE_ORDER_ARRIVAL)
            state = State::IDLE;
        break;
    default:
        break;
    }
}

// Also runs with no enemy: the aim then stays where it was, and processSkirmish is given the null.
void Berserker::processEngaged(Bot* enemy) {
    if (enemy)
        if (const Transform* point = aimPoint(*enemy))
            aimAt(point->position());
    processSkirmish(enemy, dirRef.get(), midShootPoint.get(), SKIRMISH);
}

void Berserker::skirmishWalk(bool slow) {
    crossFadeLegs(slow ? BerserkerAnim::LEGS_WALK_SLOWLY : BerserkerAnim::LEGS_WALK, LEGS_FADE,
                  Utils::rand(0.0f, 1.0f));
}

void Berserker::standToFace(const Bot& enemy) {
    if (Transform* target = motionTarget.get())
        target->setPosition(enemy.getPos());
    standStill();
}

void Berserker::standStill() {
    stop();
    crossFadeLegs(BerserkerAnim::LEGS_IDLE, LEGS_FADE, 0.0f);
}

// READY waits for canStartBurst, then draws a burst length and staggers the guns. BURST fires
// until that time runs out or the enemy is lost, then sets a rest. The starting pass returns
// before fireAIGuns, so the first shot comes on a later pass.
void Berserker::processAttack(Bot* enemy) {
    if (attackState == AttackState::READY) {
        if (!enemy || !canStartBurst(*enemy))
            return;
        attackState = AttackState::BURST;
        // Kept for the whole burst: if another enemy becomes the nearest midway, the guns go on
        // shooting at this point.
        attackPoint = Handle<Transform>(aimPoint(*enemy));
        timeInAttackState = Utils::rand(BURST_MIN, BURST_MAX);
        staggerGuns(nextTimeForShooter);
        return;
    }
    fireAIGuns();
    if (expired(timeInAttackState) || !enemy) {
        attackState = AttackState::READY;
        // An absolute time that canStartBurst compares with now(), unlike TPS_nextTimeCanShoot,
        // which is a countdown.
        nextTimeCanShoot = now() + Utils::rand(AI_REST_MIN, AI_REST_MAX);
    }
}

// The line of sight is checked last, once form, rest, aim point and range have passed. It is
// judged from gun 0's shoot point alone, so another gun's line may still be blocked.
bool Berserker::canStartBurst(Bot& enemy) const {
    const Transform* eye = shootPoint[0].get();
    if (transformState != TransformState::TRANSFORMED || now() <= nextTimeCanShoot || !eye ||
        !aimPoint(enemy))
        return false;
    return Vector3::distance(getPos(), enemy.getPos()) < shootingRange &&
           Utils::canSeeEnemy(eye->position(), enemy);
}

// A shot with a team mate on its line is skipped, and its gun still waits its turn.
void Berserker::fireAIGuns() {
    for (int i = 0; i < GUNS; ++i) {
        if (!expired(nextTimeForShooter[i]))
            continue;
        nextTimeForShooter[i] = GUN_RELOAD;
        BulletShooter* gun = bulletShooter[i].get();
        Transform* from = shootPoint[i].get();
        const Transform* target = attackPoint.get();
        if (!gun || !from || !target)
            continue;
        const Vector3 at = target->position();
        if (!Utils::isFriendlyFire(from->position(), at - from->position(), team))
            gun->shoot(at, *from, shootingDeviation, *this);
    }
}

// Gun i waits i gaps: with a gap of 0.1 s, gun 0 is due at once and gun 3 after 0.3 s.
void Berserker::staggerGuns(std::array<float, GUNS>& countdowns) {
    for (int i = 0; i < GUNS; ++i)
        countdowns[i] = GUN_GAP * static_cast<float>(i);
}

void Berserker::aimAt(const Vector3& target) {
    if (Transform* upper = upperBodyRef.get())
        lookAtLevel(*upper, target);
    if (Transform* lower = lowerBodyRef.get())
        lower->lookAt(target);
}

// Needs the menu: without it nothing runs, not even a burst in progress. The burst is processed
// after the attack button is read, so one started in this frame can fire in the same frame.
void Berserker::controlProcessing(Camera& /*mainCamera*/, Transform& aimer) {
    ControlMenu* menu = ControlMenu::Instance();
    if (!menu)
        return;
    takeFormRequest(*menu);
    processTransformation();
    controlLegs(*menu);
    const Vector3 target = getAimerTarget(aimer);
    aimAt(target);
    if (menu->Attack1() && transformState == TransformState::TRANSFORMED && TPS_nextTimeCanShoot <= 0.0f)
        startTPSBurst();
    processTPSBurst(target);
}

// Opening or open, it walks slowly.
void Berserker::controlLegs(const ControlMenu& menu) {
    const char* legs = BerserkerAnim::LEGS_IDLE;
    if (menu.IsMoving()) {
        steerFromPad(menu);
        legs = needToTransform ? BerserkerAnim::LEGS_WALK_SLOWLY : BerserkerAnim::LEGS_WALK;
    }
    // Reached when standing as well, so letting go of the controls brings the legs back to idle.
    setLegsAnimation(legs, TPS_LEGS_FADE, 0.0f);
}

void Berserker::startTPSBurst() {
    TPS_shoot_time = Utils::rand(BURST_MIN, BURST_MAX);
    // Counted from the start of the burst, not its end: with a reload of 5 s and a burst of 2 s, 3
    // s of pause remain.
    TPS_nextTimeCanShoot = TPS_RELOAD;
    staggerGuns(TPS_nextTimeForShooter);
}

// Under direct control every shot fires, straight and with no team-mate test.
void Berserker::processTPSBurst(const Vector3& target) {
    // A started burst runs to the end of its time whether or not attack is still held. Each shot
    // goes to this frame's target, so the player can sweep the fire, while an AI burst keeps to
    // attackPoint.
    if (TPS_shoot_time <= 0.0f)
        return;
    TPS_shoot_time -= dt();
    for (int i = 0; i < GUNS; ++i) {
        if (!expired(TPS_nextTimeForShooter[i]))
            continue;
        TPS_nextTimeForShooter[i] = GUN_RELOAD;
        BulletShooter* gun = bulletShooter[i].get();
        if (Transform* from = shootPoint[i].get(); gun && from)
            gun->shoot(target, *from, 0.0f, *this);
    }
}

} // namespace kx
