/*
 * Drives a legged droid of type B, C or D, either by its own AI or by a player. AIProcessing runs
 * a state machine that goes from idle to engaged when an enemy turns up; an engaged droid
 * alternates between choosing a move and holding it, and attacks only during the hold. An attack
 * turns the upper body, pitches the gun mounts, then fires by type once the dome is open.
 * controlProcessing uses the same aiming helpers but its own reload countdowns. Both modes share
 * the remembered animation names and the shootLeft flag.
 */
#include "units/presets/Droid.h"

#include "foundation/core/Utils.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "units/control/ControlMenu.h"
#include "units/perception/TargetPoints.h"
#include "units/weapons/BulletShooter.h"

#include <algorithm>

namespace kx {
namespace {

void setAngles(const Handle<Transform>& t, float z) {
    if (Transform* transform = t.get())
        transform->setLocalEulerAngles({0.0f, 0.0f, z});
}

// Keeps only the pitch of the look rotation, clamped to the limit. Sideways aim comes from the
// upper body, so callers turn that first.
void aimMount(const Handle<Transform>& mount, const Vector3& at, float limit) {
    if (Transform* t = mount.get()) {
        t->lookAt(at);
        t->setLocalEulerAngles({Droid::limitPitch(t->localEulerAngles().x, limit), 0.0f, 0.0f});
    }
}

} // namespace

// Expects an angle from 0 to 360, where a negative pitch reads as just under 360. With a limit of
// 30, 50 becomes 30, 320 becomes 330 and 340 stays.
float Droid::limitPitch(float localPitch, float limit) {
    if (localPitch > limit && localPitch < 180.0f)
        return limit;
    if (localPitch >= 180.0f && localPitch < 360.0f - limit)
        return 360.0f - limit;
    return localPitch;
}

int Droid::price() {
    switch (droidType) {
    case DroidType::C:
        return 15;
    case DroidType::D:
        return 20;
    default:
        return 10;
    }
}

float Droid::tpsReload() const {
    switch (droidType) {
    case DroidType::C:
        return TPS_RELOAD_C;
    case DroidType::D:
        return TPS_RELOAD_D;
    default:
        return TPS_RELOAD_B;
    }
}

float Droid::getAmmoMeter() {
    return countdownMeter(TPS_nextTimeCanShoot, tpsReload());
}

void Droid::startExtra() {
    if (droidType == DroidType::D)
        restPose();
}

void Droid::updateExtra() {
    // This is time remaining, ready at zero or below. The AI's nextTimeCanShoot is instead a
    // moment compared with now(), so the two can't be swapped.
    TPS_nextTimeCanShoot -= Time::deltaTime();
}

void Droid::fixedUpdateExtra() {
    if (!alive)
        return;
    balancingUpright(BALANCING_FORCE, BALANCING_FORCE, BALANCING_SPEED, BALANCING_SPEED);
    directionUpright(DIRECTION_FORCE, DIRECTION_SPEED);
}

void Droid::takeControlExtra() {
    stop();
    setLegsAnimation(DroidAnim::LEGS_IDLE, 0.5f, 0.0f);
}

void Droid::restPose() {
    setAngles(hand1Ref, -150.0f);
    setAngles(hand2Ref, 150.0f);
    setAngles(shield1Ref, 60.0f);
    setAngles(shield2Ref, -60.0f);
}

void Droid::armsReady(bool raised) {
    setAngles(hand1Ref, raised ? -25.0f : 0.0f);
    setAngles(hand2Ref, raised ? 25.0f : 0.0f);
    setAngles(shield1Ref, 0.0f);
    setAngles(shield2Ref, 0.0f);
}

// Callers may ask for the same animation on every pass: the remembered name keeps a repeat from
// restarting the fade.
void Droid::setLegsAnimation(const std::string& animation, float fade, float offset) {
    if (animation == legsAnimation)
        return;
    legsAnimation = animation;
    if (Animator* legs = legsAnimator.get())
        legs->crossFade(animation, fade, 0, offset);
}

// As with the legs, a repeated request does nothing, so the sound too is asked for only when the
// animation changes.
void Droid::setDomeAnimation(const std::string& animation, float fade, float offset) {
    if (animation == domeAnimation)
        return;
    domeAnimation = animation;
    if (Animator* dome = domeAnimator.get())
        dome->crossFade(animation, fade, 0, offset);
    const bool opening = animation == DroidAnim::DOME_OPEN;
    const bool typeC = droidType == DroidType::C;
    const AudioClipRef& clip =
        opening ? (typeC ? openSoundC : openSound) : (typeC ? closeSoundC : closeSound);
    const Rigidbody* body = mainRgBody.get();
    playDomeSound(clip, 1.0f, body ? body->transform().position() : Vector3::zero());
}

void Droid::playDomeSound(const AudioClipRef& audio, float volume, const Vector3& /*position*/) {
    // The gap runs in real time, not game time. A sound asked for within it is dropped, not
    // queued.
    if (Time::realtimeSinceStartup() <= nextTimeDomeSound)
        return;
    nextTimeDomeSound = Time::realtimeSinceStartup() + DOME_SOUND_GAP;
    if (AudioSource* source = midRangeAudioSource.get(); source && audio)
        source->playOneShot(audio, volume);
}

bool Droid::domeOpened() const {
    const Animator* dome = domeAnimator.get();
    // Tests the state the animator has reached, not the animation last requested, so AI fire waits
    // for the opening to finish.
    return dome && dome->isCurrentState(DroidAnim::DOME_OPENED);
}

void Droid::killExtra() {
    for (const Handle<GameObject>& on : {footRR, footLR})
        if (GameObject* foot = on.get())
            foot->setActive(true);
    for (const Handle<GameObject>& gone : {footRS, footLS})
        if (GameObject* foot = gone.get())
            Object::destroy(*foot);
    destroyComponent(legsAnimator);
    destroyComponent(domeAnimator);
}

// While the order lasts AIProcessing ignores enemies, so the droid neither engages nor fires until
// it is within 0.6 of the destination, measured horizontally.
void Droid::moveCommand(const Vector3& destinationValue) {
    moveCommandDestination = destinationValue;
    move(destinationValue, true);
    setLegsAnimation(DroidAnim::LEGS_RUN, 0.5f, Utils::rand(0.0f, 1.0f));
    state = State::MOVE_ORDER;
}

void Droid::attackCommand(Bot* enemy) {
    stop();
    setLegsAnimation(DroidAnim::LEGS_IDLE, 0.5f, Utils::rand(0.0f, 1.0f));
    // Idle drops any move order, and processIdle engages on the next pass if closestEnemy returns
    // an enemy.
    state = State::IDLE;
    overrideEnemy(enemy);
}

void Droid::AIProcessing() {
    Bot* enemy = closestEnemy();
    switch (state) {
    case State::ENEMY_LOST:
        processEnemyLost(enemy);
        break;
    case State::ENGAGED:
        processEngaged(enemy);
        break;
    case State::IDLE:
        processIdle(enemy);
        break;
    case State::MOVE_ORDER:
        if (Utils::getHozDistance(getPos(), moveCommandDestination) < 0.6f)
            state = State::IDLE;
        break;
    default:
        break;
    }
}

void Droid::engage() {
    // Starting at CHOOSE makes the first engaged pass pick a move; shooting can begin on the pass
    // after.
    fightState = FightState::CHOOSE;
    fightStateTime = 0.0f;
    state = State::ENGAGED;
}

void Droid::processEnemyLost(Bot* enemy) {
    if (expired(timeInState)) {
        idleStateTime = 0.0f;
        idleState = IdleState::LOOK_ROUND;
        state = State::IDLE;
    }
    // Tested last, so an enemy seen on the very pass the wait runs out still wins over the switch
    // to idle.
    if (enemy)
        engage();
}

void Droid::processEngaged(Bot* enemy) {
    if (!enemy) {
        // The dome stays open through this wait and closes only once processIdle looks round, so
        // an enemy that reappears soon meets an open droid.
        timeInState = Utils::rand(0.5f, 2.0f);
        state = State::ENEMY_LOST;
        return;
    }
    setDomeAnimation(DroidAnim::DOME_OPEN, 0.2f, 0.0f);
    assaultAI(*enemy);
}

void Droid::processIdle(Bot* enemy) {
    // Idling alternates one pass that closes the dome and turns the upper body to a random
    // heading, up to 90 degrees either way, with a hold of 1.5 to 3 s.
    if (idleState == IdleState::HOLD) {
        if (expired(idleStateTime))
            idleState = IdleState::LOOK_ROUND;
    } else {
        if (droidType == DroidType::D)
            restPose();
        setDomeAnimation(DroidAnim::DOME_CLOSE, 0.2f, 0.0f);
        if (Transform* upper = upperBodyRef.get())
            upper->setLocalEulerAngles({0.0f, Utils::rand(-90.0f, 90.0f), 0.0f});
        idleState = IdleState::HOLD;
        idleStateTime = Utils::rand(1.5f, 3.0f);
    }
    idleMotion();
    if (enemy)
        engage();
}

void Droid::assaultAI(Bot& enemy) {
    if (fightState == FightState::HOLD) {
        attack();
        // A hold ends when its time is up or the droid is within 1 of its destination, whichever
        // comes first.
        if (expired(fightStateTime) || Vector3::distance(getPos(), targetPos) < 1.0f)
            fightState = FightState::CHOOSE;
    } else {
        chooseMove(enemy);
    }
}

void Droid::chooseMove(Bot& enemy) {
    Transform* ref = dirRef.get();
    const Transform* eye = shootPoint1.get();
    const Rigidbody* body = mainRgBody.get();
    // Leaves fightState at CHOOSE, so the choice is tried again on the next pass.
    if (!ref || !eye || !body)
        return;
    const Vector3 p = body->transform().position();
    const Vector3 enemyPos = enemy.getPos();
    // Looking at the enemy's position at the droid's own height keeps the forward and right
    // directions level, so a height difference doesn't tilt the offsets below.
    ref->lookAt({enemyPos.x, p.y, enemyPos.z});
    const Vector3 f = ref->forward();
    const Vector3 r = ref->right();
    const float d = Vector3::distance(getPos(), enemyPos);
    // Forward before sideways, so a seeded battle replays the same walk.
    auto offset = [&](float forwardMin, float forwardMax, float sideways) {
        const float ahead = Utils::rand(forwardMin, forwardMax);
        const float aside = Utils::rand(-sideways, sideways);
        return p + f * ahead + r * aside;
    };
    Vector3 destinationValue;
    const char* legs = DroidAnim::LEGS_WALK;
    // The first match decides. Without sight the droid runs to the enemy itself, whatever the
    // distance; beyond shootingRange it runs 10 to 15 closer. From there down to 20 it walks 5 to
    // 10 closer: a draw of 8 ahead and -3 aside ends 8 nearer and 3 to the left. Within 20 it
    // shifts about seven times in ten, perhaps backwards, and otherwise stands.
    if (!Utils::canSeeEnemy(eye->position(), enemy)) {
        destinationValue = enemyPos;
        legs = DroidAnim::LEGS_RUN;
    } else if (d > shootingRange) {
        destinationValue = offset(10.0f, 15.0f, 3.0f);
        legs = DroidAnim::LEGS_RUN;
    } else if (d > 20.0f) {
        destinationValue = offset(5.0f, 10.0f, 7.0f);
    } else if (Utils::rand(0.0f, 1.0f) > 0.3f) {
        destinationValue = offset(-5.0f, 5.0f, 7.0f);
    } else {
        // A far-off target keeps the arrival test in assaultAI from ending the stand early,
        // leaving the countdown to do it.
        targetPos = {1000.0f, 1000.0f, 1000.0f};
        stop();
        setLegsAnimation(DroidAnim::LEGS_IDLE, 0.5f, 0.0f);
        fightState = FightState::HOLD;
        fightStateTime = Utils::rand(2.0f, 4.0f);
        return;
    }
    targetPos = destinationValue;
    move(destinationValue, true);
    setLegsAnimation(legs, 0.5f, Utils::rand(0.0f, 1.0f));
    fightState = FightState::HOLD;
    fightStateTime = Utils::rand(2.0f, 4.0f);
}

void Droid::attack() {
    Bot* enemy = closestEnemy();
    const TargetPoints* points = enemy ? enemy->targetPoints.get() : nullptr;
    if (!points || points->points.empty() || !points->points.front())
        return;
    const Vector3 at = points->points.front()->position();
    const bool within = Vector3::distance(getPos(), enemy->getPos()) < shootingRange;
    if (Transform* upper = upperBodyRef.get())
        Utils::lookAtHorizontal(*upper, at);
    switch (droidType) {
    case DroidType::C:
        C_Attack(within, *enemy, at);
        break;
    case DroidType::D:
        D_Attack(within, *enemy, at);
        break;
    default:
        B_Attack(within, *enemy, at);
        break;
    }
}

// Blocked leaves nextTimeCanShoot alone, so the next pass may try again at once; Refused pushes it
// back by REFUSED_RETRY; after Fired the caller sets the reload, which differs by type.
Droid::Shot Droid::shootAI(BulletShooter* gun, Transform* point, Bot& enemy, const Vector3& at) {
    if (!gun || !point)
        return Shot::Blocked;
    const Vector3 from = point->position();
    if (Utils::isFriendlyFire(from, at - from, team) || !Utils::canSeeEnemy(from, enemy))
        return Shot::Blocked;
    if (gun->shoot(at, *point, shootingDeviation, *this))
        return Shot::Fired;
    nextTimeCanShoot = now() + REFUSED_RETRY;
    return Shot::Refused;
}

void Droid::B_Attack(bool withinShootingRange, Bot& enemy, const Vector3& at) {
    // Aiming comes before the firing tests, so the gun tracks the enemy while the dome opens or
    // the reload runs.
    aimMount(gunCont, at, PITCH_LIMIT_BD);
    if (!domeOpened() || !withinShootingRange || now() <= nextTimeCanShoot)
        return;
    if (shootAI(bulletShooter.get(), shootPoint1.get(), enemy, at) == Shot::Fired)
        nextTimeCanShoot = now() + Utils::rand(0.8f, 1.2f);
}

void Droid::C_Attack(bool withinShootingRange, Bot& enemy, const Vector3& at) {
    aimMount(gunCont, at, PITCH_LIMIT_C);
    aimMount(gunCont2, at, PITCH_LIMIT_C);
    if (!domeOpened() || !withinShootingRange || now() <= nextTimeCanShoot)
        return;
    BulletShooter* gun = shootLeft ? bulletShooter.get() : bulletShooter2.get();
    Transform* point = shootLeft ? shootPoint1.get() : shootPoint2.get();
    if (shootAI(gun, point, enemy, at) == Shot::Fired) {
        // The side changes only after a shot goes off; a blocked or refused gun keeps its turn.
        shootLeft = !shootLeft;
        nextTimeCanShoot = now() + Utils::rand(0.4f, 0.6f);
    }
}

void Droid::D_Attack(bool withinShootingRange, Bot& enemy, const Vector3& at) {
    aimMount(gunCont, at, PITCH_LIMIT_BD);
    if (!withinShootingRange)
        return;
    // The hands go up half a second ahead of the next shot: for one due at 12.0 s, after 11.5 s.
    armsReady(now() > nextTimeCanShoot - 0.5f);
    if (!domeOpened() || now() <= nextTimeCanShoot)
        return;
    if (shootAI(bulletShooter.get(), shootPoint1.get(), enemy, at) != Shot::Fired)
        return;
    // Only fired rounds count, so a burst interrupted by a blocked line of fire resumes with the
    // rounds it had left.
    if (--D_Bullets <= 0) {
        D_Bullets = BURST_ROUNDS;
        nextTimeCanShoot = now() + Utils::rand(1.6f, 2.0f);
    } else {
        nextTimeCanShoot = now() + BURST_GAP;
    }
}

void Droid::controlProcessing(Camera& /*mainCamera*/, Transform& aimer) {
    ControlMenu* menu = ControlMenu::Instance();
    if (!menu)
        return;
    setDomeAnimation(DroidAnim::DOME_OPEN, 0.2f, 0.0f);
    if (droidType == DroidType::D)
        armsReady(true);
    const char* legs = DroidAnim::LEGS_IDLE;
    if (menu->IsMoving()) {
        steerFromPad(*menu);
        legs = DroidAnim::LEGS_RUN;
    }
    setLegsAnimation(legs, 0.5f, 0.0f);
    const Vector3 target = getAimerTarget(aimer);
    if (Transform* upper = upperBodyRef.get())
        Utils::lookAtHorizontal(*upper, target);
    if (droidType == DroidType::C) {
        aimMount(gunCont, target, PITCH_LIMIT_C);
        aimMount(gunCont2, target, PITCH_LIMIT_C);
    } else if (droidType == DroidType::B) {
        aimMount(gunCont, target, PITCH_LIMIT_BD);
    }
    if (menu->Attack1() && TPS_nextTimeCanShoot <= 0.0f)
        shootTPS(target);
    // Runs after shootTPS, so a burst just triggered fires its first round in this same call.
    processTPSBurst(target);
}

// Under direct control shots go straight, with no dome, team-mate or sight test.
void Droid::shootTPS(const Vector3& target) {
    BulletShooter* gun = bulletShooter.get();
    Transform* point = shootPoint1.get();
    switch (droidType) {
    case DroidType::D:
        // Type D only loads the burst here. Its reload starts at the trigger, not after the last
        // round, and the zero countdown makes the first round due immediately.
        TPS_D_Bullets = BURST_ROUNDS;
        TPS_nextTimeDBullet = 0.0f;
        TPS_nextTimeCanShoot = TPS_RELOAD_D;
        return;
    case DroidType::C:
        if (!shootLeft) {
            gun = bulletShooter2.get();
            point = shootPoint2.get();
        }
        // A refused shot costs neither the turn nor the reload.
        if (gun && point && gun->shoot(target, *point, 0.0f, *this)) {
            shootLeft = !shootLeft;
            TPS_nextTimeCanShoot = TPS_RELOAD_C;
        }
        return;
    default:
        if (gun && point && gun->shoot(target, *point, 0.0f, *this))
            TPS_nextTimeCanShoot = TPS_RELOAD_B;
        return;
    }
}

void Droid::processTPSBurst(const Vector3& target) {
    if (TPS_D_Bullets <= 0)
        return;
    // Once started, the burst no longer needs the attack button, and each round goes to wherever
    // the aimer points by then.
    TPS_nextTimeDBullet -= Time::deltaTime();
    if (TPS_nextTimeDBullet > 0.0f)
        return;
    TPS_nextTimeDBullet = BURST_GAP;
    // Unlike in D_Attack, the round is spent even if the gun refuses it.
    --TPS_D_Bullets;
    if (BulletShooter* gun = bulletShooter.get(); gun && shootPoint1)
        gun->shoot(target, *shootPoint1, 0.0f, *this);
}

} // namespace kx
