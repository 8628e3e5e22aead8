/*
 * Works the sling's one weapon cycle, shared by the AI and direct control: arm, wait until
 * projectileFull is active, aim, launch, pause, arm again. Both modes aim by posing rotatorRef and
 * barelRef; updateExtra() swings the real turret and barrel after them at a limited rate, so a
 * shot waits for the muzzle to come round. nextTimeToArm and timeStartedArming carry the cycle
 * across a change of control. Weapons work only while transformState is TRANSFORMED, and under
 * direct control the wheels drive only while it is NORMAL.
 */
#include "units/presets/ElectroSling.h"

#include "foundation/core/Utils.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "units/control/ControlMenu.h"
#include "units/weapons/SolidProjectile.h"

#include <algorithm>

namespace kx {

// Local angles run from 0 to 360, so a pitch up reads as just under 360 and the two limits lie on
// either side of 180. A pitch of 45 is held at 30, 315 (45 up) is held at 330, and 350 passes
// unchanged.
float ElectroSling::limitPitch(float localPitch) {
    if (localPitch > MAX_PITCH_DOWN && localPitch < 180.0f)
        return MAX_PITCH_DOWN;
    if (localPitch >= 180.0f && localPitch < MAX_PITCH_UP)
        return MAX_PITCH_UP;
    return localPitch;
}

void ElectroSling::transformBot() {
    playTimeline({{.delay = 0.0f, .animator = legsAnimator, .state = ElectroSlingAnim::OPEN, .fade = FADE},
                  {.delay = SHOOTER_OPEN_DELAY,
                   .animator = shooterAnimator,
                   .state = ElectroSlingAnim::OPEN,
                   .fade = FADE}});
    playTransformSound();
}

// The turret and barrel swing back to rest at their limited rate.
void ElectroSling::deTransformBot() {
    if (Transform* turret = rotatorRef.get())
        turret->setLocalEulerAngles(ROTATOR_REST);
    if (Transform* barrel = barelRef.get())
        barrel->setLocalEulerAngles(Vector3::zero());
    playTimeline({{.delay = 0.0f, .animator = legsAnimator, .state = ElectroSlingAnim::CLOSE, .fade = FADE},
                  {.delay = SHOOTER_CLOSE_DELAY,
                   .animator = shooterAnimator,
                   .state = ElectroSlingAnim::CLOSE,
                   .fade = FADE}});
    playDeTransformSound();
}

float ElectroSling::getAmmoMeter() {
    // Tested first because timeStartedArming stays set until the launch. While arming, the bar
    // fills over LOAD_SHOWN_AT: 0.5 s in gives 0.5 / 2 = 0.25.
    if (isLoaded())
        return 1.0f;
    if (timeStartedArming < 0.0f)
        return 0.0f;
    return std::clamp((now() - timeStartedArming) / LOAD_SHOWN_AT, 0.0f, 1.0f);
}

// The projectile's active flag is the record of the load: armUp() schedules it on, launch() clears
// it. A missing projectile counts as unloaded.
bool ElectroSling::isLoaded() const {
    const GameObject* projectile = projectileFull.get();
    return projectile && projectile->activeSelf();
}

void ElectroSling::attackCommand(Bot* enemy) {
    overrideEnemy(enemy);
    // Starting over from IDLE drops any step or wait that belonged to the previous enemy.
    state = State::IDLE;
}

void ElectroSling::updateExtra() {
    if (!alive || !active)
        return;
    // Radians for this frame: at 0.02 s per frame, 2 * 0.02 = 0.04, so the turning rate does not
    // depend on the frame rate.
    const float step = TURN_SPEED * Time::deltaTime();
    if (rotatorCont && rotatorRef)
        turnToward(*rotatorCont, *rotatorRef, step);
    if (barelCont && barelRef)
        turnToward(*barelCont, *barelRef, step);
}

// Tests alive but not active, unlike updateExtra(), so an inactive unit is still balanced while a
// dead one no longer is.
void ElectroSling::fixedUpdateExtra() {
    if (!alive)
        return;
    balancingUpright(BALANCING_FORCE, BALANCING_FORCE, BALANCING_SPEED, BALANCING_SPEED);
    directionUpright(DIRECTION_FORCE, DIRECTION_SPEED);
}

void ElectroSling::takeControlExtra() {
    if (AudioSource* source = vroomAudioSource.get())
        source->play();
    stop();
}

void ElectroSling::releaseControlExtra() {
    if (AudioSource* source = vroomAudioSource.get())
        source->stop();
    state = State::IDLE;
}

// Switches the motors without changing their speed or force, which setMotor() supplies.
void ElectroSling::setMotors(bool on) {
    for (const Handle<HingeJoint>* hinge : {&wheelHinge1, &wheelHinge2, &wheelHinge3})
        if (HingeJoint* h = hinge->get())
            h->setUseMotor(on);
}

void ElectroSling::setMotor(const JointMotor& motor) {
    for (const Handle<HingeJoint>* hinge : {&wheelHinge1, &wheelHinge2, &wheelHinge3})
        if (HingeJoint* h = hinge->get())
            h->setMotor(motor);
}

void ElectroSling::AIProcessing() {
    Bot* enemy = closestEnemy();
    switch (state) {
    case State::IDLE:
        processIdle(enemy);
        break;
    case State::APPROACH:
        if (const Transform* eye = shootRef.get())
            processApproach(enemy, *eye);
        break;
    case State::FIGHT:
        processAttack(enemy);
        break;
    default:
        break;
    }
    // Comes after the state's step, so a needToTransform set there is acted on in the same pass.
    processTransformation();
    processMoveOrder();
}

void ElectroSling::processAttack(Bot* enemy) {
    needToTransform = true;
    if (transformState != TransformState::TRANSFORMED)
        return;
    if (enemy) {
        // Aims in every step, even while arming, so the turret is already near when decide() may
        // launch. The lead is left out here: decide() adds it to the shot's target, and
        // AIM_TOLERANCE has to cover the angle between the two.
        const Transform* point = aimPoint(*enemy);
        aimAt(point ? point->position() : enemy->getPos());
    }
    switch (subState) {
    case FightStep::ENEMY_HIDDEN:
        if (expired(timeInState)) {
            state = State::APPROACH;
            subState = ApproachStep::DECIDE;
        }
        break;
    case FightStep::ARMING:
        // ARMING_TIME (3 s) outlasts LOAD_SHOWN_AT (2 s), so decide() finds the projectile loaded
        // after this wait.
        if (expired(timeInState))
            subState = FightStep::DECIDE;
        break;
    case FightStep::DECIDE:
        decide(enemy);
        break;
    default:
        break;
    }
}

// Launches only loaded, with the lead point within the tolerance and no team mate on the line;
// otherwise it tries again next frame.
void ElectroSling::decide(Bot* enemy) {
    const Transform* eye = shootRef.get();
    if (!eye)
        return;
    const Vector3 from = eye->position();
    if (!enemy || !Utils::canSeeEnemy(from, *enemy)) {
        // The wait ends in APPROACH even if the enemy shows itself again meanwhile; an enemy out
        // of range gets no wait at all.
        timeInState = Utils::rand(0.5f, 1.0f);
        subState = FightStep::ENEMY_HIDDEN;
        return;
    }
    if (Vector3::distance(enemy->getPos(), getPos()) > shootingRange) {
        state = State::APPROACH;
        subState = ApproachStep::DECIDE;
        return;
    }
    if (isLoaded()) {
        const Vector3 at = leadPoint(*enemy);
        if (!Utils::isFriendlyFire(from, at - from, team) &&
            Utils::isShootingAngleGood(from, eye->forward(), at, AIM_TOLERANCE))
            launch(at, true);
    } else if (now() > nextTimeToArm) {
        // The ARMING step is lost if an order or a change of control resets the state halfway. The
        // lock survives that, so the arming already running is not started twice.
        nextTimeToArm = now() + ARMING_LOCK;
        armUp();
        subState = FightStep::ARMING;
        timeInState = ARMING_TIME;
    }
}

// Only the AI's shots deviate.
void ElectroSling::launch(const Vector3& target, bool deviate) {
    playOneShot(shootSound, SHOOT_VOLUME);
    GameObject::setActive(projectileFull, false);
    // Closes the cycle: the meter drops to 0, and the 1000 s lock gives way to a pause of 1 to 1.5
    // s.
    timeStartedArming = -1.0f;
    nextTimeToArm = now() + Utils::rand(RE_ARM_MIN, RE_ARM_MAX);
    const GameObject* prefab = projectilePrefab.get();
    const Transform* muzzle = shootRef.get();
    if (!prefab || !muzzle)
        return;
    GameObject& shot = Object::instantiate(*prefab, muzzle->position(), muzzle->rotation(), &transform());
    if (SolidProjectile* script = shot.getComponent<SolidProjectile>())
        script->init(this, transform(), damageMultiplier);
    // lookAt() sets the whole rotation, so the deviation must come after it.
    shot.transform().lookAt(target);
    if (deviate)
        Utils::deviateBullet(shot, shootingDeviation);
}

// Only starts the load, which is usable once the projectile turns active 2 s later. Nothing here
// refuses a second arming: the caller must test nextTimeToArm and set the lock first.
void ElectroSling::armUp() {
    timeStartedArming = now();
    playTimeline({{.delay = 0.0f, .animator = barelAnimator, .state = ElectroSlingAnim::ARM, .fade = 0.0f}});
    if (GameObject* projectile = projectileFull.get())
        activateObject(LOAD_SHOWN_AT, *projectile);
    playOneShot(armSound, ARM_VOLUME);
}

// The target's horizontal motion over the way to it, a hundredth per unit of distance.
Vector3 ElectroSling::leadPoint(const Bot& enemy) const {
    // Without an aim point the enemy's own position serves; without a muzzle the distance counts
    // as 0.
    const Transform* point = aimPoint(enemy);
    const Vector3 at = point ? point->position() : enemy.getPos();
    const Transform* eye = shootRef.get();
    const float distance = eye ? Vector3::distance(eye->position(), at) : 0.0f;
    return at + Utils::convToHoz(leadOffset(enemy, distance));
}

void ElectroSling::aimAt(const Vector3& target) {
    if (Transform* turret = rotatorRef.get())
        lookAtLevel(*turret, target);
    if (Transform* barrel = barelRef.get()) {
        barrel->lookAt(target);
        // lookAt() may also turn the barrel sideways; keeping only its pitch leaves the bearing to
        // the turret.
        barrel->setLocalEulerAngles({limitPitch(barrel->localEulerAngles().x), 0.0f, 0.0f});
    }
}

void ElectroSling::controlProcessing(Camera& /*mainCamera*/, Transform& aimer) {
    ControlMenu* menu = ControlMenu::Instance();
    if (!menu)
        return;
    takeFormRequest(*menu);
    processTransformation();
    // Stops the wheels as soon as the open form is wanted, even if transformState is still NORMAL.
    if (needToTransform)
        notWalk();
    else
        drive(*menu);
    if (transformState == TransformState::TRANSFORMED && shootRef)
        controlWeapons(*menu, aimer);
}

void ElectroSling::drive(const ControlMenu& menu) {
    // Still needed after the test of needToTransform: while the unit closes, that flag is already
    // false but the legs are not yet folded.
    if (transformState != TransformState::NORMAL) {
        playUnlessCurrent(vroomAnimator.get(), ElectroSlingAnim::VROOM_MUTE);
        notWalk();
        return;
    }
    if (!menu.IsMoving()) {
        playUnlessCurrent(vroomAnimator.get(), ElectroSlingAnim::VROOM_OFF);
        notWalk();
        return;
    }
    steerFromPad(menu);
    playUnlessCurrent(vroomAnimator.get(), ElectroSlingAnim::VROOM_ON);
    setMotor(forwardMotor);
    walk();
}

// Straight at the aimer's point: no deviation and no friendly-fire test.
void ElectroSling::controlWeapons(const ControlMenu& menu, Transform& aimer) {
    const Vector3 target = getAimerTarget(aimer);
    aimAt(target);
    if (isLoaded()) {
        const Transform& eye = *shootRef;
        if (menu.Attack1() &&
            Utils::isShootingAngleGood(eye.position(), eye.forward(), target, AIM_TOLERANCE))
            launch(target, false);
    } else if (now() > nextTimeToArm) {
        // This runs on every pass and the load takes 2 s to appear; without the lock each pass
        // would arm again and push timeStartedArming forward.
        nextTimeToArm = now() + ARMING_LOCK;
        armUp();
    }
}

void ElectroSling::playOneShot(const AudioClipRef& clip, float volume) {
    if (AudioSource* source = midRangeAudioSource.get(); source && clip)
        source->playOneShot(clip, volume);
}

// The legs and the barrel fall off as loose bodies, the barrel spinning.
void ElectroSling::killExtra() {
    for (const Handle<GameObject>* part : {&leg1, &leg2, &leg3, &leg4, &barel})
        if (GameObject* p = part->get()) {
            p->transform().setParent(&transform(), true);
            p->addComponent<Rigidbody>().setMass(WRECK_MASS);
        }
    if (GameObject* b = barel.get()) {
        const float x = Utils::rand(-WRECK_SPIN, WRECK_SPIN);
        const float y = Utils::rand(-WRECK_SPIN, WRECK_SPIN);
        const float z = Utils::rand(-WRECK_SPIN, WRECK_SPIN);
        // The loop above has just given the barrel its Rigidbody, so it is used without a test.
        b->getComponent<Rigidbody>()->addRelativeTorque({x, y, z}, ForceMode::Impulse);
    }
    if (AudioSource* source = vroomAudioSource.get())
        source->stop();
    for (const Handle<HingeJoint>* joint : {&wheel1Joint, &wheel2Joint, &wheel3Joint})
        destroyComponent(*joint);
    // With the animators gone, no clip goes on posing the fallen parts.
    destroyComponent(legsAnimator);
    destroyComponent(barelAnimator);
    destroyComponent(shooterAnimator);
    if (GameObject* projectile = projectileFull.get())
        Object::destroy(*projectile);
}

} // namespace kx
