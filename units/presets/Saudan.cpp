/*
 * Folds and unfolds the unit, runs its AI and its direct control, and launches its missiles. Under
 * the AI, AIProcessing() switches between approach() and fight(), which record the wanted form in
 * needToTransform; under direct control, controlProcessing() takes movement, form and trigger from
 * the menu. Both fire only in the TRANSFORMED state and share nextTimeCanShoot, so a change of
 * control doesn't skip a reload. Either one picks the targets and sets the next reload first, then
 * fireSalvo() has launchMissiles() create the missiles and gives each its target.
 */
#include "units/presets/Saudan.h"

#include "foundation/core/Utils.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "units/control/ControlMenu.h"
#include "units/perception/EnemyDetector.h"
#include "units/presets/SaudanAimerScript.h"
#include "units/weapons/BattleStats.h"
#include "units/weapons/Damage.h"
#include "units/weapons/Explosion.h"
#include "units/weapons/GuidedMissile.h"

#include <algorithm>

namespace kx {

// Legs and feet fold first, the rotator follows at 0.4 s, launchers and shields between 1.5 and
// 2.0 s. The last start at 2.0 s leaves 1.5 s of TRANSFORM_TIME for the animations to finish.
void Saudan::transformBot() {
    playTimeline({{.delay = 0.0f, .animator = footLAnimator, .state = SaudanAnim::CLOSE, .fade = LEGS_FADE},
                  {.delay = 0.0f, .animator = footRAnimator, .state = SaudanAnim::CLOSE, .fade = LEGS_FADE},
                  {.delay = 0.0f, .animator = legsAnimator, .state = SaudanAnim::CLOSE, .fade = LEGS_FADE},
                  {.delay = ROTATOR_OPEN_DELAY,
                   .animator = rotatorAnimator,
                   .state = SaudanAnim::OPEN,
                   .fade = LEGS_FADE},
                  {.delay = END_SHIELDS_OPEN_DELAY,
                   .animator = backShieldsAnimator,
                   .state = SaudanAnim::OPEN,
                   .fade = LEGS_FADE},
                  {.delay = END_SHIELDS_OPEN_DELAY,
                   .animator = frontShieldsAnimator,
                   .state = SaudanAnim::OPEN,
                   .fade = LEGS_FADE},
                  {.delay = SIDE_SHIELDS_OPEN_DELAY,
                   .animator = leftShieldAnimator,
                   .state = SaudanAnim::OPEN,
                   .fade = LEGS_FADE},
                  {.delay = SIDE_SHIELDS_OPEN_DELAY,
                   .animator = rightShieldAnimator,
                   .state = SaudanAnim::OPEN,
                   .fade = LEGS_FADE}});
    // Index 0 opens at 1.5 s and index 5 at 1.5 + 0.1 * 5 = 2.0 s, together with the side shields.
    for (size_t i = 0; i < launcherAnimator.size(); ++i)
        playTimeline({{.delay = LAUNCHER_OPEN_DELAY + LAUNCHER_GAP * static_cast<float>(i),
                       .animator = launcherAnimator[i],
                       .state = SaudanAnim::OPEN,
                       .fade = LEGS_FADE}});
    playTransformSound();
}

// Roughly the reverse order: launchers close from 0 to 0.5 s while the shields close, then the
// rotator at 1.0 s. The legs unfold at 2.5 s and the feet last, at 3.0 s, which leaves 1.0 s of
// DETRANSFORM_TIME.
void Saudan::deTransformBot() {
    for (size_t i = 0; i < launcherAnimator.size(); ++i)
        playTimeline({{.delay = LAUNCHER_GAP * static_cast<float>(i),
                       .animator = launcherAnimator[i],
                       .state = SaudanAnim::CLOSE,
                       .fade = LEGS_FADE}});
    playTimeline(
        {{.delay = 0.0f, .animator = leftShieldAnimator, .state = SaudanAnim::CLOSE, .fade = LEGS_FADE},
         {.delay = 0.0f, .animator = rightShieldAnimator, .state = SaudanAnim::CLOSE, .fade = LEGS_FADE},
         {.delay = 0.0f, .animator = backShieldsAnimator, .state = SaudanAnim::CLOSE, .fade = LEGS_FADE},
         {.delay = 0.0f, .animator = frontShieldsAnimator, .state = SaudanAnim::CLOSE, .fade = LEGS_FADE},
         {.delay = ROTATOR_CLOSE_DELAY,
          .animator = rotatorAnimator,
          .state = SaudanAnim::CLOSE,
          .fade = LEGS_FADE},
         {.delay = LEGS_OPEN_DELAY, .animator = legsAnimator, .state = SaudanAnim::OPEN, .fade = LEGS_FADE},
         {.delay = FEET_OPEN_DELAY, .animator = footLAnimator, .state = SaudanAnim::OPEN, .fade = LEGS_FADE},
         {.delay = FEET_OPEN_DELAY,
          .animator = footRAnimator,
          .state = SaudanAnim::OPEN,
          .fade = LEGS_FADE}});
    playDeTransformSound();
}

float Saudan::getAmmoMeter() {
    return refillMeter(nextTimeCanShoot, TPS_RELOAD);
}

// While the state is one of the two order states, the switch in AIProcessing() falls to its
// default, so neither approach() nor fight() runs and the AI fires no salvo.
void Saudan::moveCommand(const Vector3& destinationValue) {
    moveCommandDestination = destinationValue;
    move(destinationValue, true);
    state = State::TAKING_ORDER_FORM;
}

// Setting IDLE also drops a move order under way; the next AI step starts again from
// processIdle().
void Saudan::attackCommand(Bot* enemy) {
    overrideEnemy(enemy);
    state = State::IDLE;
}

// The animators are gone after this, so code that may still run has to test their handles, as
// walk() and notWalk() do.
void Saudan::killExtra() {
    for (const Handle<Animator>& a :
         {legsAnimator, footLAnimator, footRAnimator, rotatorAnimator, leftShieldAnimator,
          rightShieldAnimator, backShieldsAnimator, frontShieldsAnimator})
        destroyComponent(a);
    for (const Handle<Animator>& a : launcherAnimator)
        destroyComponent(a);
}

void Saudan::fixedUpdateExtra() {
    if (!alive)
        return;
    balancingUpright(BALANCING_FORCE, BALANCING_FORCE, BALANCING_SPEED, BALANCING_SPEED);
    directionUpright(DIRECTION_FORCE, DIRECTION_SPEED);
}

void Saudan::walk() {
    if (Animator* legs = legsAnimator.get())
        legs->crossFade(SaudanAnim::WALK, LEGS_FADE);
}

void Saudan::notWalk() {
    if (Animator* legs = legsAnimator.get())
        legs->crossFade(SaudanAnim::IDLE, LEGS_FADE);
}

void Saudan::setShieldsSolid(bool on) {
    for (const Handle<Collider>& shield : shieldColls)
        if (Collider* c = shield.get())
            c->setEnabled(on);
}

void Saudan::AIProcessing() {
    Bot* enemy = closestEnemy();
    switch (state) {
    case State::IDLE:
        processIdle(enemy);
        break;
    case State::APPROACH:
        approach(enemy);
        break;
    case State::FIGHT:
        fight(enemy);
        break;
    default:
        break;
    }
    // Comes after the switch, so that a form wanted by approach() or fight() is already set in
    // this step.
    processTransformation();
    processMoveOrder(false, ARRIVAL_DISTANCE);
}

// Walks at the enemy, re-planning every half second, until within the shooting range; then a
// short pause before it opens to fire.
void Saudan::approach(Bot* enemy) {
    // Set before the enemy test, so the unit closes even when the enemy has vanished and the state
    // goes back to IDLE.
    needToTransform = false;
    if (!enemy) {
        state = State::IDLE;
        return;
    }
    // No step advances while the unit is still folding; walking starts only in the walking form.
    if (transformState != TransformState::NORMAL)
        return;
    switch (subState) {
    case ApproachStep::DECIDE:
        if (Vector3::distance(getPos(), enemy->getPos()) > shootingRange) {
            subState = ApproachStep::ON_THE_WAY;
            timeInState = WALK_REPLAN;
            walk();
            move(enemy->getPos(), true);
        } else {
            subState = ApproachStep::FIRE_DELAY;
            timeInState = Utils::rand(0.0f, FIRE_DELAY_MAX);
        }
        break;
    case ApproachStep::ON_THE_WAY:
        if (expired(timeInState))
            subState = ApproachStep::DECIDE;
        break;
    case ApproachStep::FIRE_DELAY:
        // The distance isn't measured again here: an enemy that stepped back during the pause
        // still makes the unit open, and fight() decides whether it is too far.
        if (expired(timeInState)) {
            state = State::FIGHT;
            subState = FightStep::FIRE;
        }
        break;
    default:
        break;
    }
}

// Open, a salvo whenever reloaded; closes again once the enemy is gone or well out of range.
void Saudan::fight(Bot* enemy) {
    needToTransform = true;
    if (transformState != TransformState::TRANSFORMED)
        return;
    // Nothing in this step leads back to FIRE. An enemy that returns during the wait is met
    // through approach() again.
    if (subState == FightStep::ENEMY_GONE) {
        if (expired(timeInState)) {
            state = State::APPROACH;
            subState = ApproachStep::DECIDE;
        }
        return;
    }
    std::array<Transform*, LAUNCHERS> targets{};
    // No target, no salvo: the reload stays ready for the next enemy.
    if (now() > nextTimeCanShoot && assignAITargets(enemy, targets)) {
        // Set only once every launcher has a target, because && skips assignAITargets() during a
        // reload and its failure skips this block.
        nextTimeCanShoot = now() + Utils::rand(AI_RELOAD_MIN, AI_RELOAD_MAX);
        fireSalvo(targets);
    }
    // Closing needs 5 more than the range that ends the walk, so an enemy at the edge doesn't make
    // the unit fold back and forth. With a shootingRange of 30, it stops walking at 30 and closes
    // beyond 35.
    if (!enemy || Vector3::distance(getPos(), enemy->getPos()) > shootingRange + RANGE_SLACK) {
        subState = FightStep::ENEMY_GONE;
        timeInState = Utils::rand(0.0f, CLOSE_DELAY_MAX);
    }
}

bool Saudan::assignAITargets(Bot* enemy, std::array<Transform*, LAUNCHERS>& targets) const {
    // Next launcher to fill, carried across the enemies. With base healths of 800 and then 1000,
    // the first takes four missiles (800, 600, 400, 200) and the second the last two. A remainder
    // counts as a full missile: 500 takes three.
    size_t next = 0;
    if (const EnemyDetector* detector = enemyDetector.get())
        for (const auto& [sqrDistance, known] : detector->getVisibleEnemiesBySqDist()) {
            Bot* unit = known.get();
            Transform* point = unit && unit->isAlive() ? aimPoint(*unit) : nullptr;
            // The base health: a unit made tougher by its health multiplier draws no more.
            for (float share = point ? unit->initHealth() : 0.0f; share > 0.0f && next < LAUNCHERS;
                 share -= HEALTH_PER_MISSILE)
                targets[next++] = point;
        }
    // The main enemy may already hold missiles from the loop above; it takes the leftovers as
    // well. Without one, the salvo goes only if the visible enemies fill all six launchers.
    Transform* rest = enemy ? aimPoint(*enemy) : nullptr;
    for (; next < LAUNCHERS; ++next)
        targets[next] = rest;
    return std::none_of(targets.begin(), targets.end(), [](const Transform* t) { return t == nullptr; });
}

Transform* Saudan::aimedTarget() {
    if (!SaudanAimerScript::Instance())
        return nullptr;
    Bot* unit = SaudanAimerScript::getHitBot();
    if (unit == this) // never home on itself
        unit = nullptr;
    if (Transform* point = unit ? aimPoint(*unit) : nullptr)
        return point;
    // One marker serves every salvo aimed at no unit, so moving it also moves the target of
    // earlier missiles that still hold it.
    Transform* marker = fixedTarget.get();
    if (marker)
        marker->setPosition(SaudanAimerScript::getTargetPoint());
    return marker;
}

void Saudan::controlProcessing(Camera& /*mainCamera*/, Transform& /*aimer*/) {
    ControlMenu* menu = ControlMenu::Instance();
    if (!menu)
        return;
    takeFormRequest(*menu);
    processTransformation();
    if (transformState == TransformState::NORMAL) {
        const char* legsState = SaudanAnim::IDLE;
        if (menu->IsMoving()) {
            legsState = SaudanAnim::WALK;
            steerFromPad(*menu);
        }
        // Called on each pass, so it must not restart a walk or idle animation that is already
        // playing.
        playUnlessCurrent(legsAnimator.get(), legsState);
    }
    if (transformState != TransformState::TRANSFORMED || !menu->Attack1() || now() <= nextTimeCanShoot)
        return;
    if (Transform* target = aimedTarget()) {
        // Without a target the trigger costs no reload. The 6.75 s are the middle of the AI's
        // range of 6 to 7.5 s.
        nextTimeCanShoot = now() + TPS_RELOAD;
        std::array<Transform*, LAUNCHERS> targets;
        targets.fill(target);
        fireSalvo(targets);
    }
}

void Saudan::fireSalvo(const std::array<Transform*, LAUNCHERS>& targets) {
    const std::vector<GuidedMissile*> missiles = launchMissiles();
    // Bounded by the missiles really launched, which can be fewer than six; i counts those, not
    // launcher numbers.
    for (size_t i = 0; i < missiles.size(); ++i)
        missiles[i]->target = Handle<Transform>(targets[i]);
}

std::vector<GuidedMissile*> Saudan::launchMissiles() {
    std::vector<GuidedMissile*> missiles;
    const GameObject* prefab = missilePrefab.get();
    if (!prefab)
        return missiles;
    if (AudioSource* source = midRangeAudioSource.get(); source && launchMissilesSound)
        source->playOneShot(launchMissilesSound, 1.0f);
    for (const Handle<Transform>& point : shootPoint) {
        const Transform* at = point.get();
        if (!at)
            continue;
        GameObject& shot = Object::instantiate(*prefab, at->position(), at->rotation(), &transform());
        GuidedMissile* missile = shot.getComponent<GuidedMissile>();
        if (!missile)
            continue;
        // Listed before its target is known; the caller must set it. Each missile counts as one
        // shot, so a full salvo counts six.
        missiles.push_back(missile);
        BattleStats::countShot();
        // A random upward kick for each missile keeps the salvo from rising as one block.
        if (Rigidbody* body = missile->rgBody.get())
            body->addForce({0.0f, Utils::rand(LAUNCH_IMPULSE_MIN, LAUNCH_IMPULSE_MAX), 0.0f},
                           ForceMode::Impulse);
        missile->owner = Handle<Transform>(transform());
        if (Explosion* blast = missile->explosion.get()) {
            // Scales this missile's own explosion, not the prefab's, so the multiplier doesn't
            // build up from salvo to salvo.
            blast->damage = Damage::scaled(blast->damage, damageMultiplier);
            blast->owner = Handle<Transform>(transform());
        }
    }
    return missiles;
}

} // namespace kx
