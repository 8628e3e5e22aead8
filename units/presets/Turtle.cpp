/*
 * Runs one unit in two modes that share the guns, the transformation and the reload time.
 * AIProcessing moves and aims first, then opens or closes the body, then works the burst;
 * controlProcessing takes the same decisions from the menu and the aimer. Both write the wanted
 * aim into upperBodyRef and gunDirRef, and updateExtra turns the real gun block after the latter.
 * Each mode counts its burst in its own fields, and takeControlExtra ends both so that they cannot
 * overlap.
 */
#include "units/presets/Turtle.h"

#include "foundation/core/Utils.h"
#include "platform/animation/Animator.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "units/control/ControlMenu.h"
#include "units/weapons/BulletShooter.h"

#include <algorithm>

namespace kx {
namespace {

float dt() {
    return Time::deltaTime();
}

int nextGun(int gun) {
    // Guns are numbered from 1, so the remainder is taken before adding: 1 gives 2, 2 gives 3, and
    // 3 gives 0 + 1 = 1.
    return gun % 3 + 1;
}

} // namespace

// Expects an angle from 0 to 360, where upward pitch lies just below 360. An angle outside the
// allowed arc goes to the limit on its own side of 180: 60 becomes 40, 300 becomes 320, and 350,
// which is 10 degrees up, is kept.
float Turtle::limitPitch(float localPitch) {
    if (localPitch > MAX_PITCH_DOWN && localPitch < 180.0f)
        return MAX_PITCH_DOWN;
    if (localPitch >= 180.0f && localPitch < MAX_PITCH_UP)
        return MAX_PITCH_UP;
    return localPitch;
}

void Turtle::transformBot() {
    if (Animator* animator = bodyAnimator.get())
        animator->play(TurtleAnim::TRANSFORM);
    playTransformSound();
}

void Turtle::deTransformBot() {
    if (Animator* animator = bodyAnimator.get())
        animator->play(TurtleAnim::DETRANSFORM);
    playDeTransformSound();
}

float Turtle::getAmmoMeter() {
    return refillMeter(nextTimeCanShoot, TPS_RELOAD);
}

void Turtle::startExtra() {
    if (Rigidbody* turret = upperBody.get())
        turret->setMaxAngularVelocity(UPPER_BODY_MAX_TURN);
}

void Turtle::updateExtra() {
    Transform* gun = gunDir.get();
    const Transform* wanted = gunDirRef.get();
    if (!alive || !active || !gun || !wanted)
        return;
    // Scaling the step by the frame time keeps the turn rate independent of the frame rate: a
    // frame of 0.02 s allows 5 * 0.02 = 0.1 radians.
    turnToward(*gun, *wanted, GUN_TURN_SPEED * dt());
}

void Turtle::fixedUpdateExtra() {
    if (!alive)
        return;
    balancingUpright(BALANCING_FORCE, BALANCING_FORCE, BALANCING_SPEED, BALANCING_SPEED);
    directionUpright(DIRECTION_FORCE, DIRECTION_SPEED);
}

void Turtle::takeControlExtra() {
    stop();
    TPS_bulletsToShoot = 0;
    attackState = AttackState::READY;
}

// Back in IDLE, the AI picks its next enemy afresh. A direct-control burst cut short here keeps
// its count, but only controlProcessing advances it and takeControlExtra zeroes it first.
void Turtle::releaseControlExtra() {
    state = State::IDLE;
    attackState = AttackState::READY;
}

void Turtle::walk() {
    setLegsAnimation(TurtleAnim::LEGS_WALK, 0.2f, Utils::rand(0.0f, 1.0f));
}

void Turtle::notWalk() {
    setLegsAnimation(TurtleAnim::LEGS_IDLE, 0.2f, Utils::rand(0.0f, 1.0f));
}

void Turtle::killExtra() {
    destroyComponent(bodyAnimator);
    destroyComponent(legsAnimator);
    destroyComponent(gunRotatorAnimator);
}

void Turtle::moveCommand(const Vector3& destinationValue) {
    moveCommandDestination = destinationValue;
    move(destinationValue, true);
    setLegsAnimation(TurtleAnim::LEGS_WALK, 0.5f, Utils::rand(0.0f, 1.0f));
    state = State::MOVE_ORDER;
}

void Turtle::attackCommand(Bot* enemy) {
    overrideEnemy(enemy);
    state = State::ENGAGED;
    movementState = MovementState::CHOOSE;
}

// The attack step runs in every movement state, so a Turtle under a move order can still fire when
// its guns happen to bear on an enemy.
void Turtle::AIProcessing() {
    Bot* enemy = closestEnemy();
    processMovement(enemy);
    processTransformControl(enemy != nullptr, OPEN_DELAY_MAX, CLOSE_DELAY_MAX);
    processTransformation();
    processAttack(enemy);
}

void Turtle::processMovement(Bot* enemy) {
    switch (state) {
    case State::MOVE_ORDER:
        if (Utils::getHozDistance(getPos(), moveCommandDestination) < ARRIVAL_DISTANCE)
            state = State::IDLE;
        break;
    case State::ENGAGED:
        processEngaged(enemy);
        break;
    case State::IDLE:
        // The references are levelled before the enemy check, so in the pass that notices an enemy
        // they still face front; aiming begins with the next pass.
        if (Transform* turret = upperBodyRef.get())
            turret->setLocalEulerAngles(Vector3::zero());
        if (Transform* guns = gunDirRef.get())
            guns->setLocalEulerAngles(Vector3::zero());
        idleMotion();
        if (enemy) {
            state = State::ENGAGED;
            movementState = MovementState::CHOOSE;
        }
        break;
    default:
        break;
    }
}

void Turtle::processEngaged(Bot* enemy) {
    // Without an enemy the references keep their last aim, and the skirmish step still runs, with
    // a null enemy.
    if (enemy)
        if (const Transform* point = aimPoint(*enemy))
            aimAt(point->position());
    processSkirmish(enemy, dirRef.get(), shootPoint1.get(), SKIRMISH);
}

void Turtle::skirmishWalk(bool /*slow*/) {
    setLegsAnimation(TurtleAnim::LEGS_WALK, 0.5f, Utils::rand(0.0f, 1.0f));
}

void Turtle::standStill() {
    stop();
    setLegsAnimation(TurtleAnim::LEGS_IDLE, 0.5f, 0.0f);
}

void Turtle::processAttack(Bot* enemy) {
    // Once begun, a burst tests neither range, angle nor sight again and ignores the current
    // enemy; it ends by its bullet count.
    if (attackState == AttackState::BURST) {
        nextTimeForBullet -= dt();
        if (nextTimeForBullet <= 0.0f)
            fireAIBullet();
        return;
    }
    if (!enemy || !canStartBurst(*enemy))
        return;
    // The reload counts from the start of the burst. Six bullets span five gaps, about 0.5 s, so
    // roughly 1.5 to 2 s pass between the last bullet and the next burst.
    nextTimeCanShoot = now() + Utils::rand(AI_RELOAD_MIN, AI_RELOAD_MAX);
    attackPoint = Handle<Transform>(aimPoint(*enemy));
    if (Animator* rotator = gunRotatorAnimator.get())
        rotator->play(TurtleAnim::SHOOT);
    attackState = AttackState::BURST;
    nextTimeForBullet = 0.0f;
    bulletsShot = 0;
    shooterToUse = 1;
}

// A shot with a team mate on its line is skipped but still counts toward the burst.
void Turtle::fireAIBullet() {
    // A missing gun, or a target destroyed since the burst began, also uses up a bullet, so the
    // burst still comes to its end and the Turtle can close.
    BulletShooter* gun = shooter(shooterToUse);
    Transform* from = shootPoint(shooterToUse);
    if (const Transform* target = attackPoint.get(); gun && from && target) {
        const Vector3 at = target->position();
        if (!Utils::isFriendlyFire(from->position(), at - from->position(), team))
            gun->shoot(at, *from, shootingDeviation, *this);
    }
    // The gap is set afresh and overshoot is not carried over: with frames of 0.04 s the timer
    // runs 0.1, 0.06, 0.02, -0.02, so bullets leave 0.12 s apart.
    nextTimeForBullet = BULLET_GAP;
    ++bulletsShot;
    shooterToUse = nextGun(shooterToUse);
    if (bulletsShot >= BURST_BULLETS)
        attackState = AttackState::READY;
}

// The first shoot point stands for all three guns in the angle and sight tests. An enemy at
// exactly shootingRange is still too far.
bool Turtle::canStartBurst(Bot& enemy) const {
    const Transform* eye = shootPoint1.get();
    const Transform* point = aimPoint(enemy);
    if (transformState != TransformState::TRANSFORMED || now() <= nextTimeCanShoot || !eye || !point)
        return false;
    if (Vector3::distance(getPos(), enemy.getPos()) >= shootingRange)
        return false;
    return Utils::isShootingAngleGood(eye->position(), eye->forward(), point->position(), AIM_TOLERANCE) &&
           Utils::canSeeEnemy(eye->position(), enemy);
}

void Turtle::aimAt(const Vector3& target) {
    if (Transform* turret = upperBodyRef.get())
        lookAtLevel(*turret, target);
    if (Transform* guns = gunDirRef.get()) {
        guns->lookAt(target);
        // After lookAt only the local pitch is kept, limited; yaw and roll are zeroed because
        // heading belongs to the turret reference.
        guns->setLocalEulerAngles({limitPitch(guns->localEulerAngles().x), 0.0f, 0.0f});
    }
}

void Turtle::controlProcessing(Camera& /*mainCamera*/, Transform& aimer) {
    ControlMenu* menu = ControlMenu::Instance();
    if (!menu)
        return;
    takeFormRequest(*menu);
    processTransformation();
    controlLegs(*menu);
    const Vector3 target = getAimerTarget(aimer);
    aimAt(target);
    if (menu->Attack1())
        startTPSBurst(target);
    // Runs every frame, pressed or not, since one press releases a whole burst. Coming after
    // startTPSBurst, it fires the first bullet in the same frame, and later bullets follow the
    // aimer as it moves.
    processTPSBurst(target);
}

// Closed, the Turtle walks fast.
void Turtle::controlLegs(const ControlMenu& menu) {
    std::string legs = TurtleAnim::LEGS_IDLE;
    if (menu.IsMoving()) {
        steerFromPad(menu);
        // Any form other than NORMAL, the moments of opening and closing included, gets the slower
        // walk.
        legs = transformState == TransformState::NORMAL ? TurtleAnim::LEGS_WALK_FAST : TurtleAnim::LEGS_WALK;
    }
    setLegsAnimation(legs, 0.5f, Utils::rand(0.0f, 1.0f));
}

void Turtle::startTPSBurst(const Vector3& target) {
    const Transform* eye = shootPoint1.get();
    // A refused start changes nothing, so holding the attack button simply retries each frame. A
    // burst begun at 10 s bars the next until after 12.25 s.
    if (transformState != TransformState::TRANSFORMED || !eye ||
        !Utils::isShootingAngleGood(eye->position(), eye->forward(), target, AIM_TOLERANCE) ||
        now() <= nextTimeCanShoot)
        return;
    nextTimeCanShoot = now() + TPS_RELOAD;
    if (Animator* rotator = gunRotatorAnimator.get())
        rotator->play(TurtleAnim::SHOOT);
    TPS_bulletsToShoot = BURST_BULLETS;
    TPS_nextTimeForBullet = 0.0f;
    TPS_shooterToUse = 1;
}

// Under direct control every shot fires, straight and with no team-mate test.
void Turtle::processTPSBurst(const Vector3& target) {
    if (TPS_bulletsToShoot <= 0)
        return;
    TPS_nextTimeForBullet -= dt();
    if (TPS_nextTimeForBullet > 0.0f)
        return;
    TPS_nextTimeForBullet = BULLET_GAP;
    BulletShooter* gun = shooter(TPS_shooterToUse);
    if (Transform* from = shootPoint(TPS_shooterToUse); gun && from)
        gun->shoot(target, *from, 0.0f, *this);
    --TPS_bulletsToShoot;
    TPS_shooterToUse = nextGun(TPS_shooterToUse);
}

// Numbers outside 1 to 3, such as the initial 0 of the gun counters, give null here and in
// shootPoint; callers test both results before firing.
BulletShooter* Turtle::shooter(int gun) const {
    switch (gun) {
    case 1:
        return shooter1.get();
    case 2:
        return shooter2.get();
    case 3:
        return shooter3.get();
    default:
        return nullptr;
    }
}

Transform* Turtle::shootPoint(int gun) const {
    switch (gun) {
    case 1:
        return shootPoint1.get();
    case 2:
        return shootPoint2.get();
    case 3:
        return shootPoint3.get();
    default:
        return nullptr;
    }
}

} // namespace kx
