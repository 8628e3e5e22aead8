/*
 * Drives on wheels when closed; when open, fires its slots one by one from behind a force field. A
 * slot is loaded while its projPos object is active: shoot() empties one, armUp() refills them all
 * together. The AI paces its salvo with subState and timeInState, direct control with
 * timeTillCanShootAgain and timeTillArmed. Both aim by posing reference transforms, which
 * updateExtra() makes the turret and bonnets follow. The shield is a component of its own that
 * reports hits back here, and the lights show its health.
 */
#include "units/presets/Forcher.h"

#include "foundation/core/Utils.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "units/control/ControlMenu.h"
#include "units/presets/ForceShieldBotComponent.h"
#include "units/weapons/SolidProjectile.h"

#include <algorithm>

namespace kx {
namespace {

constexpr float FADE = 0.1f;
// The bonnets rest at this local angle, not at zero as the turret does; restAim() needs both.
const Vector3 BONNET_REST{0.0f, 90.0f, 90.0f};

constexpr int SIGHT = 1; // slot 2 sights the salvo

} // namespace

void Forcher::transformBot() {
    playTimeline(
        {{.delay = 0.0f, .animator = bodyAnimator, .state = ForcherAnim::TRANSFORM, .fade = FADE},
         {.delay = CONNS_UP_DELAY, .animator = connsAnimator, .state = ForcherAnim::CONNS_UP, .fade = FADE}});
    turnOnShield(SHIELD_ON_DELAY);
    playTransformSound();
}

void Forcher::deTransformBot() {
    turnOffShield(0.0f);
    playTimeline({{.delay = 0.0f, .animator = connsAnimator, .state = ForcherAnim::CONNS_DOWN, .fade = FADE},
                  {.delay = BODY_CLOSE_DELAY,
                   .animator = bodyAnimator,
                   .state = ForcherAnim::DETRANSFORM,
                   .fade = FADE}});
    restAim();
    playDeTransformSound();
}

float Forcher::getAmmoMeter() {
    // The exact opposite of the armed test in controlWeapons(), so the bar shows the refill just
    // as long as firing is blocked. After that it reads 1 while any slot is loaded: with three of
    // four spent it is still full.
    if (now() <= timeTillArmed)
        return refillMeter(timeTillArmed, RE_ARM_TIME);
    for (int slot = 0; slot < SLOTS; ++slot)
        if (isLoaded(slot))
            return 1.0f;
    return 0.0f;
}

void Forcher::attackCommand(Bot* enemy) {
    overrideEnemy(enemy);
    state = State::IDLE;
}

void Forcher::updateExtra() {
    if (!alive || !active)
        return;
    if (hozDirector && hozDirectorRef)
        turnToward(*hozDirector, *hozDirectorRef, HOZ_TURN_SPEED * Time::deltaTime());
    // The bonnets stay put until they are more than BONNET_SLACK off, so small changes of aim do
    // not keep them moving. The turret has no such slack.
    for (auto [bonnet, ref] : {std::pair{leftBonnet.get(), leftBonnetRef.get()},
                               std::pair{rightBonnet.get(), rightBonnetRef.get()}})
        if (bonnet && ref && Vector3::angle(bonnet->forward(), ref->forward()) > BONNET_SLACK)
            turnToward(*bonnet, *ref, BONNET_TURN_SPEED * Time::deltaTime());
}

void Forcher::fixedUpdateExtra() {
    if (!alive)
        return;
    balancingUpright(BALANCING_FORCE, BALANCING_FORCE, BALANCING_SPEED, BALANCING_SPEED);
    directionUpright(DIRECTION_FORCE, DIRECTION_SPEED);
}

void Forcher::takeControlExtra() {
    stop();
    if (AudioSource* source = vroomAudioSource.get())
        source->play();
    unloadPartialLoad();
}

void Forcher::releaseControlExtra() {
    state = State::IDLE;
    if (AudioSource* source = vroomAudioSource.get())
        source->stop();
    unloadPartialLoad();
}

// The next re-arm starts from empty.
void Forcher::unloadPartialLoad() {
    // A full load is kept, but one empty slot empties the rest. The AI's salvo depends on this: it
    // checks only slot 0 and then fires the others without asking whether they are loaded.
    bool full = true;
    for (int slot = 0; slot < SLOTS; ++slot)
        full = full && isLoaded(slot);
    if (!full)
        for (const Handle<GameObject>& projectile : projPos)
            GameObject::setActive(projectile, false);
}

// A fired projectile is only deactivated, so its transform still serves as the eye when the slot
// is empty.
Transform* Forcher::sight() const {
    GameObject* eye = projPos[SIGHT].get();
    return eye ? &eye->transform() : nullptr;
}

bool Forcher::isLoaded(int slot) const {
    const GameObject* projectile = projPos[static_cast<size_t>(slot)].get();
    return projectile && projectile->activeSelf();
}

void Forcher::setMotors(bool on) {
    for (const Handle<HingeJoint>& hinge : wheelHinge)
        if (HingeJoint* h = hinge.get())
            h->setUseMotor(on);
}

void Forcher::AIProcessing() {
    Bot* enemy = closestEnemy();
    const Transform* eye = sight();
    switch (state) {
    case State::IDLE:
        processIdle(enemy);
        break;
    case State::APPROACH:
        if (eye)
            processApproach(enemy, *eye);
        break;
    case State::FIGHT:
        processFight(enemy);
        break;
    default:
        break;
    }
    // Follows the state's step so that a form wanted there is taken up in the same pass.
    processTransformation();
    processMoveOrder();
}

void Forcher::processFight(Bot* enemy) {
    needToTransform = true;
    const Transform* eye = sight();
    if (transformState != TransformState::TRANSFORMED || !eye)
        return;
    // The salvo runs AIM, FOLLOW_UP, FOLLOW_UP + 1, FOLLOW_UP + 2, SALVO_END and back to AIM,
    // where the empty slot 0 leads to RE_ARMING. SALVO_END must come right after FOLLOW_UP + 2 in
    // value, because fireFollowUp() reaches it by counting up.
    switch (subState) {
    case FightStep::AIM:
        if (!enemy) {
            subState = FightStep::ENEMY_LOST;
            timeInState = Utils::rand(0.5f, 1.5f);
        } else if (Vector3::distance(getPos(), enemy->getPos()) > shootingRange ||
                   !Utils::canSeeEnemy(eye->position(), *enemy)) {
            state = State::APPROACH;
            subState = ApproachStep::DECIDE;
        } else {
            fireFirst(*enemy, leadPoint(*enemy));
        }
        break;
    case FightStep::ENEMY_LOST:
        if (expired(timeInState)) {
            state = State::APPROACH;
            subState = ApproachStep::DECIDE;
        }
        break;
    case FightStep::RE_ARMING:
    case FightStep::SALVO_END:
        if (expired(timeInState))
            subState = FightStep::AIM;
        break;
    case FightStep::FOLLOW_UP:
    case FightStep::FOLLOW_UP + 1:
    case FightStep::FOLLOW_UP + 2:
        fireFollowUp();
        break;
    default:
        break;
    }
}

// The salvo's first shot waits for a clear line and the turret on target; the empty launcher re-arms.
void Forcher::fireFirst(Bot& enemy, const Vector3& at) {
    aimAt(at);
    // Slot 0 can stand for the whole load: both modes spend it first, and armUp() refills every
    // slot. armUp() also sends the guns to rest, which overrides the aim just set.
    if (!isLoaded(0)) {
        armUp();
        subState = FightStep::RE_ARMING;
        timeInState = RE_ARM_TIME;
        return;
    }
    // processFight() has already returned if there is no sight.
    const Transform& eye = *sight();
    const Vector3 from = eye.position();
    if (Utils::isFriendlyFire(from, at - from, team) ||
        !Utils::isShootingAngleGood(from, eye.forward(), at, AIM_TOLERANCE))
        return;
    shoot(0, at, shootingDeviation);
    // The rest of the salvo stays on this enemy even if another becomes the closest.
    currentEnemy = Handle<Bot>(&enemy);
    subState = FightStep::FOLLOW_UP;
    timeInState = SHOT_GAP;
}

// Slots 2 to 4 follow at the salvo's enemy, untested.
void Forcher::fireFollowUp() {
    Bot* enemy = currentEnemy.get();
    if (!enemy) { // gone: the salvo ends, and the re-arm tops the launchers up
        subState = FightStep::SALVO_END;
        timeInState = Utils::rand(0.5f, 1.0f);
        return;
    }
    const Vector3 at = leadPoint(*enemy);
    // Aims before the gap is tested, so the guns keep tracking between shots.
    aimAt(at);
    if (!expired(timeInState))
        return;
    // FOLLOW_UP gives slot 1, FOLLOW_UP + 1 slot 2 and FOLLOW_UP + 2 slot 3, counted from 0.
    const int slot = 1 + subState - FightStep::FOLLOW_UP;
    shoot(slot, at, shootingDeviation);
    ++subState;
    // After the last slot the step is SALVO_END, which waits 0.5 to 1 s instead of the short gap.
    timeInState = subState == FightStep::SALVO_END ? Utils::rand(0.5f, 1.0f) : SHOT_GAP;
}

// Empties the slot and launches from its place. It does not test whether the slot is loaded; that
// is left to the callers. The slot is spent even when there is no prefab to launch.
void Forcher::shoot(int slot, const Vector3& targetPoint, float deviation) {
    const size_t i = static_cast<size_t>(slot);
    GameObject* projectile = projPos[i].get();
    if (!projectile)
        return;
    playOneShot(shootSound);
    projectile->setActive(false);
    if (ParticleSystem* spark = sparks[i].get())
        spark->play();
    const GameObject* prefab = projectilePrefab.get();
    if (!prefab)
        return;
    const Transform& at = projectile->transform();
    GameObject& shot = Object::instantiate(*prefab, at.position(), at.rotation(), &transform());
    if (SolidProjectile* script = shot.getComponent<SolidProjectile>())
        script->init(this, transform(), damageMultiplier);
    // Direction first, then deviation, since lookAt() would overwrite it. Direct control passes a
    // deviation of 0.
    shot.transform().lookAt(targetPoint);
    Utils::deviateBullet(shot, deviation);
}

// Starts a refill of all slots and sends the guns to rest. The slots turn active LOAD_SHOWN_AT
// later, which must not be longer than RE_ARM_TIME: otherwise they would still be empty when the
// wait ends, and both modes would arm again.
void Forcher::armUp() {
    timeTillArmed = now() + RE_ARM_TIME;
    if (Animator* body = bodyAnimator.get())
        body->play(ForcherAnim::RELOAD, 0, 0.0f);
    restAim();
    for (const Handle<Animator>& separator : projSepAnimator)
        if (Animator* a = separator.get())
            a->crossFade(ForcherAnim::RELOAD, FADE);
    for (const Handle<GameObject>& projectile : projPos)
        if (GameObject* p = projectile.get())
            activateObject(LOAD_SHOWN_AT, *p);
    playOneShot(reloadSound);
}

Vector3 Forcher::leadPoint(const Bot& enemy) const {
    const Transform* point = aimPoint(enemy);
    const Vector3 at = point ? point->position() : enemy.getPos();
    const Transform* eye = sight();
    // Without a sight the distance counts as 0.
    const float distance = eye ? Vector3::distance(eye->position(), at) : 0.0f;
    return at + leadOffset(enemy, distance);
}

void Forcher::aimAt(const Vector3& target) {
    if (Transform* turret = hozDirectorRef.get())
        lookAtLevel(*turret, target);
    for (Transform* bonnet : {leftBonnetRef.get(), rightBonnetRef.get()})
        if (bonnet)
            bonnet->lookAt(target);
}

void Forcher::restAim() {
    if (Transform* turret = hozDirectorRef.get())
        turret->setLocalEulerAngles(Vector3::zero());
    for (Transform* bonnet : {leftBonnetRef.get(), rightBonnetRef.get()})
        if (bonnet)
            bonnet->setLocalEulerAngles(BONNET_REST);
}

void Forcher::controlProcessing(Camera& /*mainCamera*/, Transform& aimer) {
    ControlMenu* menu = ControlMenu::Instance();
    if (!menu)
        return;
    takeFormRequest(*menu);
    processTransformation();
    drive(*menu);
    // controlWeapons() dereferences sight(), so it must be tested here.
    if (transformState == TransformState::TRANSFORMED && sight())
        controlWeapons(*menu, aimer);
}

void Forcher::drive(const ControlMenu& menu) {
    // Opening, open and closing all count as not NORMAL, so the wheels stay off until the unit is
    // fully closed.
    if (transformState != TransformState::NORMAL) {
        playUnlessCurrent(vroomAnimator.get(), ForcherAnim::VROOM_MUTE);
        notWalk();
        return;
    }
    if (!menu.IsMoving()) {
        playUnlessCurrent(vroomAnimator.get(), ForcherAnim::VROOM_OFF);
        notWalk();
        return;
    }
    steerFromPad(menu);
    for (const Handle<HingeJoint>& hinge : wheelHinge)
        if (HingeJoint* h = hinge.get())
            h->setMotor(forwardMotor);
    playUnlessCurrent(vroomAnimator.get(), ForcherAnim::VROOM_ON);
    walk();
}

// One slot per 0.2 s at most, in slot order, straight at the aimer's point.
void Forcher::controlWeapons(const ControlMenu& menu, Transform& aimer) {
    const Vector3 target = getAimerTarget(aimer);
    const bool armed = now() > timeTillArmed;
    // Not while re-arming, or the aim would undo the rest pose set by armUp().
    if (armed)
        aimAt(target);
    const Transform& eye = *sight();
    if (menu.Attack1() && armed &&
        Utils::isShootingAngleGood(eye.position(), eye.forward(), target, AIM_TOLERANCE) &&
        now() > timeTillCanShootAgain) {
        for (int slot = 0; slot < SLOTS; ++slot)
            if (isLoaded(slot)) {
                timeTillCanShootAgain = now() + SHOT_GAP;
                shoot(slot, target, 0.0f);
                // One shot per pass; the next loaded slot has to wait for SHOT_GAP.
                break;
            }
    }
    // Counted after the shot, so firing the last slot starts the re-arm in the same pass. The
    // slots stay empty for a while after that, and timeTillArmed keeps armUp() from running again.
    bool empty = true;
    for (int slot = 0; slot < SLOTS; ++slot)
        empty = empty && !isLoaded(slot);
    if (empty && now() > timeTillArmed)
        armUp();
}

void Forcher::playOneShot(const AudioClipRef& clip) {
    if (AudioSource* source = midRangeAudioSource.get(); source && clip)
        source->playOneShot(clip, 1.0f);
}

void Forcher::turnOnShield(float time) {
    startRoutine(shieldOnRoutine(time));
}

void Forcher::turnOffShield(float time) {
    startRoutine(shieldOffRoutine(time));
}

Routine Forcher::shieldOnRoutine(float time) {
    co_await WaitForSeconds{time};
    const ForceShieldBotComponent* shield = forceShieldBotComponent.get();
    // Health is read after the delay, so a shield broken in the meantime stays off. The lights are
    // set in either case.
    if (shield && shield->getHealth() > 0.0f) {
        playOneShot(shieldOnOffSound);
        if (Collider* c = forceFieldCollider.get())
            c->setEnabled(true);
        GameObject::setActive(forceField, true);
    }
    setLights();
}

Routine Forcher::shieldOffRoutine(float time) {
    co_await WaitForSeconds{time};
    shieldOff();
    // The lights go out although the shield keeps its health; setLights() brings them back at the
    // next opening.
    setAllLights(wheelNormalMat);
}

void Forcher::shieldOff() {
    if (Collider* c = forceFieldCollider.get())
        c->setEnabled(false);
    // The sound plays only if the field was showing, so closing after the shield has broken is
    // silent.
    if (GameObject* field = forceField.get(); field && field->activeSelf()) {
        playOneShot(shieldOnOffSound);
        field->setActive(false);
    }
}

// Called by the shield component on each hit. The lights follow the remaining health, and at zero
// the field drops at once, without a routine.
void Forcher::processForceFieldDamage(ForceShieldBotComponent& shield) {
    setLights();
    if (shield.getHealth() <= 0.0f)
        shieldOff();
}

void Forcher::setLights() {
    // Everything is switched off first because the loop below only lights rows and never darkens
    // one.
    setAllLights(wheelNormalMat);
    ForceShieldBotComponent* shield = forceShieldBotComponent.get();
    if (!shield)
        return;
    const float h = shield->getHealth();
    const float m = shield->getInitHealth();
    // One row each for any health, above 33% and above 66%: with 50 of 100 left, the first two
    // rows light and the third stays dark. lights may have no more rows than this array has
    // entries.
    const std::array<bool, 3> lit{h > 0.0f, h > 0.33f * m, h > 0.66f * m};
    for (size_t row = 0; row < lights.size(); ++row)
        if (lit[row])
            for (const Handle<MeshRenderer>& light : lights[row])
                if (MeshRenderer* r = light.get())
                    r->setSharedMaterial(wheelLightMat);
}

void Forcher::setAllLights(const MaterialRef& material) {
    for (const auto& row : lights)
        for (const Handle<MeshRenderer>& light : row)
            if (MeshRenderer* r = light.get())
                r->setSharedMaterial(material);
}

void Forcher::killExtra() {
    // The animators go first, so no clip keeps posing the parts that come loose below.
    destroyComponent(bodyAnimator);
    destroyComponent(connsAnimator);
    for (const Handle<Animator>& separator : projSepAnimator)
        destroyComponent(separator);
    for (const Handle<Transform>& part : {leftBonnet, rightBonnet, leftAss, rightAss, hozDirector})
        if (Transform* t = part.get()) {
            t->gameObject().addComponent<Rigidbody>().setMass(WRECK_MASS);
            t->setParent(&transform(), true);
        }
    setMotors(false);
    if (AudioSource* source = vroomAudioSource.get())
        source->stop();
    turnOffShield(0.0f);
}

} // namespace kx
