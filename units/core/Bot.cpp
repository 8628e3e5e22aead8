/*
 * Carries a battle unit from set-up to removal. init stores the settings and scales the health,
 * start enters the unit in repo and holds its body still, and the activation routine frees it.
 * From then on update runs the AI unless the player has control, while fixedUpdate tends the route
 * and the ground distances. Damage leads through doDamage to kill, which schedules the collapse
 * and hiding of the remains. For movement the agent plans toward destination, while the torques of
 * balance and steer level the physical body and turn it toward motionTarget.
 */
#include "units/core/Bot.h"

#include "units/weapons/BattleStats.h"

#include "foundation/core/Layers.h"
#include "foundation/core/Utils.h"
#include "foundation/settings/GameSettings.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "sandbox/AIModeSelect.h"
#include "sandbox/SandboxMainScript.h"
#include "sandbox/TimeManager.h"
#include "units/core/BotComponent.h"
#include "units/core/TeamColourSetter.h"
#include "units/perception/EnemyDetector.h"

#include <algorithm>
#include <cmath>

namespace kx {
namespace {

constexpr float RAY_REACH = 1000.0f;
constexpr float SOUND_GAP = 0.3f;
// A radius of 15, squared to compare with sqrMagnitude.
constexpr float LIKE_UNITS_SOUND_RADIUS_SQR = 225.0f;

// No unit survives a scene change, so neither do their entries.
class UnitRepoReset : public EngineSystem {
public:
    void sceneLoaded(Scene&) override { Bot::clearRepo(); }
};

float now() {
    return Time::timeSinceLevelLoad();
}

// For references whose class the unit only names.
void destroyComponent(const HandleBase& handle) {
    // The cast gives null for an empty handle and for an object that is no component, so both are
    // left alone.
    if (auto* component = dynamic_cast<Component*>(handle.object()))
        Object::destroy(*component);
}

// Torque about one local axis pushing the angular speed w toward t, the error capped.
float controlTorque(float w, float t, float force, float cap) {
    // The torque grows with the error up to the cap. With t = 0, force 10 and cap 5, w = 2 gives
    // -20 and w = 9 gives -50.
    const float torque = std::min(std::fabs(w - t), cap) * force;
    return w > t ? -torque : torque;
}

// Unsigned heading error in radians of a target at side offset x and front offset f.
float headingError(float x, float f) {
    // Avoids a division by zero: a target exactly to the side is a quarter turn away, and one at
    // the body's own position needs no turn.
    if (f == 0.0f)
        return x == 0.0f ? 0.0f : 1.5708f;
    const float a = std::atan(std::fabs(x / f));
    // atan takes no notice of front or rear, so a target behind is measured from the half turn: x
    // = 1, f = -1 gives 0.785, then 3.142 - 0.785 = 2.356.
    return f < 0.0f ? 3.14159f - a : a;
}

} // namespace

void Bot::init(int teamValue, float damageMultiplierValue, float healthMultiplierValue,
               float shootingRangeValue, float visionValue, float shootingDeviationValue,
               float stunResistanceValue, float reactionTimeValue, AIMode aimodeValue) {
    team = teamValue;
    damageMultiplier = damageMultiplierValue;
    healthMultiplier = healthMultiplierValue;
    shootingRange = shootingRangeValue;
    vision = visionValue;
    shootingDeviation = shootingDeviationValue;
    stunResistance = stunResistanceValue;
    reactionTime = reactionTimeValue;
    aimode = aimodeValue;
    for (const Handle<TeamColourSetter>& setter : teamColourSetters)
        if (TeamColourSetter* s = setter.get())
            s->setTeamColour(team);
    // The same product getHealthRatio divides by, so a fresh unit starts at full ratio.
    health = initHealth() * healthMultiplier;
    for (const Handle<BotComponent>& part : botComponents)
        if (BotComponent* p = part.get())
            p->init(healthMultiplier);
}

void Bot::init(int prefabIndexValue, int teamValue, float damageMultiplierValue, float healthMultiplierValue,
               float shootingRangeValue, float visionValue, float shootingDeviationValue,
               float stunResistanceValue, float reactionTimeValue, AIMode aimodeValue) {
    prefabIndex = prefabIndexValue;
    init(teamValue, damageMultiplierValue, healthMultiplierValue, shootingRangeValue, visionValue,
         shootingDeviationValue, stunResistanceValue, reactionTimeValue, aimodeValue);
}

// Builds a new list of the units that still resolve, so repo may change while a caller goes
// through it. The pointers keep no unit alive, and dead units still in repo are included.
std::vector<Bot*> Bot::getUnits() {
    std::vector<Bot*> units;
    units.reserve(repo.size());
    for (const Handle<Bot>& entry : repo)
        if (Bot* unit = entry.get())
            units.push_back(unit);
    return units;
}

void Bot::removeFromRepo(const Bot* unit) {
    if (!unit)
        return;
    // By id: a unit on its way out may no longer resolve through its handle.
    const auto it =
        std::find_if(repo.begin(), repo.end(), [&](const Handle<Bot>& h) { return h.id() == unit->id(); });
    if (it != repo.end())
        repo.erase(it);
}

void Bot::activateForBattle() {
    // A delay drawn per unit spreads out the start of units that are activated together.
    startRoutine(activationRoutine(Utils::rand(0.0f, MAX_ACTIVATION_DELAY)));
}

void Bot::activateForBattleImmediate() {
    startRoutine(activationRoutine(0.0f));
}

// kill stops this routine, so a unit that dies during the wait is not set active afterwards.
Routine Bot::activationRoutine(float delay) {
    co_await WaitForSeconds{delay};
    active = true;
    if (EnemyDetector* detector = enemyDetector.get())
        detector->activate();
    // Undoes the kinematic state set in start; until then forces and torques do not move the body.
    if (Rigidbody* body = mainRgBody.get())
        body->setKinematic(false);
    activateForBattleExtra();
}

void Bot::takeControl() {
    // While this is set, update skips the AI and processPathFinding leaves the agent alone.
    controlled = true;
    takeControlExtra();
}

void Bot::releaseControl() {
    controlled = false;
    releaseControlExtra();
}

void Bot::move(const Vector3& destinationValue, bool pathFindingValue) {
    destination = destinationValue;
    pathFinding = pathFindingValue;
    NavMeshAgent* navAgent = agent.get();
    if (!navAgent)
        return;
    if (pathFinding) {
        // A route begins where the agent stands, so the agent is first brought to the body, half a
        // unit ahead of it.
        warpAgent(getPos() + forwardDir() * 0.5f);
        navAgent->setDestination(destination);
        navAgent->setStopped(false);
    } else {
        // Stopped first, so that a route still under way does not carry the agent off the point it
        // is put on.
        stop();
        warpAgent(destination);
    }
}

// Looks for ground from half a unit above the point, so a point level with the surface or slightly
// below it still finds that surface. With no ground within reach the agent stays where it is.
void Bot::warpAgent(const Vector3& point) {
    NavMeshAgent* navAgent = agent.get();
    RaycastHit down;
    if (navAgent &&
        Physics::raycast(point + Vector3::up() * 0.5f, Vector3::down(), down, RAY_REACH,
                         SandboxMainScript::getCanStandOnLayers(), QueryTriggerInteraction::Ignore))
        navAgent->warp(down.point);
}

void Bot::stop() {
    // The mesh test goes first, since a stopped state has meaning for an agent on the mesh only.
    if (NavMeshAgent* navAgent = agent.get())
        if (navAgent->isOnNavMesh() && !navAgent->isStopped())
            navAgent->setStopped(true);
    pathFinding = false;
}

// Keeps motionTarget from getting too far from the body. Once the horizontal distance exceeds
// pfMaxDist, for instance because the body is held up, the agent is set down in front of it again
// with the same destination.
void Bot::processPathFinding() {
    if (controlled || !pathFinding)
        return;
    const Transform* target = motionTarget.get();
    if (!target || Utils::getHozDistance(getPos(), target->position()) <= pfMaxDist)
        return;
    // Before the destination is given again, so the new route is planned from the new place.
    warpAgent(getPos() + forwardDir() * 0.5f);
    if (NavMeshAgent* navAgent = agent.get())
        navAgent->setDestination(destination);
}

void Bot::measureGround() {
    // Both distances along one ray, each collider below tested once.
    const Physics::RayQuery queries[] = {
        {.layerMask = SandboxMainScript::getCanStandOnLayers(), .triggers = QueryTriggerInteraction::Ignore},
        {.layerMask = SandboxMainScript::getGroundLayers(), .triggers = QueryTriggerInteraction::UseGlobal},
    };
    RaycastHit hits[2];
    Physics::raycast(getPos(), Vector3::down(), RAY_REACH, queries, hits);
    // The hits come in the order of the queries above.
    const RaycastHit& standOn = hits[0];
    const RaycastHit& ground = hits[1];
    // A miss counts as RAY_REACH, so a unit over a void reads as very high up. pointCanStandOn is
    // not touched by a miss and keeps the last point found.
    distanceToSomethingCanStandOn = standOn.collider ? standOn.distance : RAY_REACH;
    if (standOn.collider)
        pointCanStandOn = standOn.point;
    distanceToGround = ground.collider ? ground.distance : RAY_REACH;
}

// Physics moves the main body, which need not be the root object, so the body stands for the unit
// where there is one.
Vector3 Bot::getPos() const {
    const Rigidbody* body = mainRgBody.get();
    return (body ? body->transform() : transform()).position();
}

Vector3 Bot::forwardDir() const {
    const Rigidbody* body = mainRgBody.get();
    return (body ? body->transform() : transform()).forward();
}

Vector3 Bot::forwardDirHoz() const {
    return Utils::convToHoz(forwardDir());
}

// Without friendly fire, a hit is dropped when its attacker is present and of the victim's team.
// For a victim of team 1, an attacker of team 1 gives false, while one of team 2, a missing one or
// one about to be destroyed gives true.
bool Bot::hitCounts(int victimTeam, const Bot* enemy) {
    const Map* map = SandboxMainScript::currentMap();
    if (map && map->friendlyFire())
        return true;
    return !enemy || enemy->isPendingDestroy() || enemy->team != victimTeam;
}

// Keeps a unit about to be destroyed from being reported to the detector; its damage still
// applies.
Bot* Bot::attacker(Bot* enemy) {
    return enemy && !enemy->isPendingDestroy() ? enemy : nullptr;
}

void Bot::doDamageCheckFriendlyFire(float damage, Bot* enemy) {
    if (hitCounts(team, enemy))
        doDamage(damage, enemy);
}

void Bot::doDamage(float damage, Bot* enemy) {
    // A dead unit takes no more damage, so several hits in one frame do not lead to kill again
    // from here.
    if (!alive)
        return;
    // The full value is counted, even beyond the health left: 50 on a unit with 20 adds 50 and
    // leaves -30.
    BattleStats::addDamage(damage);
    health -= damage;
    // Has to come before the kill below, which destroys the detector.
    if (EnemyDetector* detector = enemyDetector.get())
        detector->hitByEnemy(attacker(enemy));
    if (health <= 0.0f)
        kill();
}

float Bot::getHealthRatio() {
    const float full = initHealth() * healthMultiplier;
    // Health may be below zero after the last hit, and a zero multiplier would mean dividing by
    // zero; both give 0. With 150 of 200 left the ratio is 0.75.
    return health > 0.0f && full > 0.0f ? health / full : 0.0f;
}

// Turns the unit into remains in stages. The flags drop first, so that code reached from the
// parts' kill or from killExtra already meets a dead unit and cannot damage it again through
// doDamage.
void Bot::kill() {
    alive = false;
    active = false;
    // Must stay ahead of the routines started below, or it would stop them too. It also ends a
    // pending activation and delayed animations.
    stopAllRoutines();
    for (const Handle<BotComponent>& part : botComponents)
        if (BotComponent* p = part.get())
            p->kill();
    destroyComponent(jointAngleCopy);
    destroyComponent(transformCopier);
    destroyComponent(enemyDetector);
    if (GameObject* circle = selectionCircle.get())
        Object::destroy(*circle);
    killExtra();
    // The three routines run side by side, each with its own delay. The one for the collapse is
    // random, so units killed together do not sink together.
    startRoutine(detachRoutine());
    startRoutine(collapseRoutine(Utils::rand(COLLAPSE_DELAY_MIN, COLLAPSE_DELAY_MAX)));
    startRoutine(hideRoutine());
}

Routine Bot::detachRoutine() {
    co_await WaitForSeconds{DETACH_DELAY};
    for (const Handle<Joint>& joint : joints)
        if (Joint* j = joint.get())
            Object::destroy(*j);
    removeStrengthColliders(transform());
}

// Searches the hierarchy from the top down. A match is destroyed along with its children, so that
// branch needs no further search.
void Bot::removeStrengthColliders(Transform& parent) {
    if (parent.gameObject().layer() == Layers::UNIT_STRENGTH) {
        Object::destroy(parent.gameObject());
        return;
    }
    for (size_t i = 0; i < parent.childCount(); ++i)
        removeStrengthColliders(parent.child(i));
}

Routine Bot::collapseRoutine(float delay) {
    co_await WaitForSeconds{delay};
    Utils::disableAllColliders(transform());
    // Without colliders the remains sink through the ground, but a body at rest may be asleep and
    // not notice that its support is gone. The small force wakes it.
    for (const Handle<Rigidbody>& body : rgBodies)
        if (Rigidbody* b = body.get())
            b->addForce(Vector3::up());
}

Routine Bot::hideRoutine() {
    co_await WaitForSeconds{HIDE_DELAY};
    // Hidden, not destroyed: the unit stays in repo and getUnits still returns it, so code that
    // wants living units has to test alive.
    gameObject().setActive(false);
}

void Bot::showHealth() {
    GameObject::setActive(healthBar, true);
}

void Bot::hideHealth() {
    GameObject::setActive(healthBar, false);
}

void Bot::showComponentHealth() {
    for (const Handle<BotComponent>& part : botComponents)
        if (const BotComponent* p = part.get())
            GameObject::setActive(p->healthBar, true);
}

void Bot::hideComponentHealth() {
    for (const Handle<BotComponent>& part : botComponents)
        if (const BotComponent* p = part.get())
            GameObject::setActive(p->healthBar, false);
}

// Saves the pose of the root object, not that of the main body which getPos gives. The multiplier
// is stored rather than the current health, so damage taken does not enter the record.
std::shared_ptr<Map::UnitRecord> Bot::getUnitRecord() const {
    const Vector3 p = transform().position();
    const Quaternion q = transform().rotation();
    auto record = std::make_shared<Map::UnitRecord>(prefabIndex, p.x, p.y, p.z, q.x, q.y, q.z, q.w);
    record->setTeam(team);
    record->setDamageMultiplier(damageMultiplier);
    record->setHealthMultiplier(healthMultiplier);
    record->setShootingRange(shootingRange);
    record->setVision(vision);
    record->setShootingDeviation(shootingDeviation);
    record->setStunResistance(stunResistance);
    record->setReactionTime(reactionTime);
    record->setAIMode(AIModeSelect::convertToInt(aimode));
    return record;
}

// Custom robots are left out because getCustomBotRecords saves them along with their design.
// Together the two lists hold each registered unit once.
std::vector<std::shared_ptr<Map::UnitRecord>> Bot::getBotRecords() {
    std::vector<std::shared_ptr<Map::UnitRecord>> records;
    for (const Bot* unit : getUnits())
        if (!unit->isCustomKranix())
            records.push_back(unit->getUnitRecord());
    return records;
}

std::vector<std::shared_ptr<Map::CustomUnitRecord>> Bot::getCustomBotRecords() {
    std::vector<std::shared_ptr<Map::CustomUnitRecord>> records;
    for (Bot* unit : getUnits()) {
        if (!unit->isCustomKranix())
            continue;
        const Vector3 p = unit->transform().position();
        const Quaternion q = unit->transform().rotation();
        records.push_back(std::make_shared<Map::CustomUnitRecord>(
            unit->createCustomKranixRecord(), unit->getUnitRecord(), p.x, p.y, p.z, q.x, q.y, q.z, q.w));
    }
    return records;
}

void Bot::setNextTimeCanTransformSound() {
    nextTimeCanTransformSound = now() + SOUND_GAP;
}

void Bot::setNextTimeCanDeTransformSound() {
    nextTimeCanDeTransformSound = now() + SOUND_GAP;
}

// Steps that fall within the gap are dropped, not played later. The gap is drawn anew after each
// accepted step, which keeps many feet from sounding at once or in a strict beat.
void Bot::playFootStepSound(const AudioClipRef& footstepSound, float volume) {
    if (now() <= nextTimeCanFootStepSound)
        return;
    nextTimeCanFootStepSound = now() + Utils::rand(0.05f, 0.1f);
    if (AudioSource* source = closeRangeAudioSource.get())
        source->playOneShot(footstepSound, volume);
}

void Bot::playTransformSound() {
    // The timer is passed as a pointer to member, so both sounds share one method while each holds
    // back its own kind.
    playTransformClip(transformSound, &Bot::nextTimeCanTransformSound);
}

void Bot::playDeTransformSound() {
    playTransformClip(deTransformSound, &Bot::nextTimeCanDeTransformSound);
}

// Like units transforming together near each other are heard once.
void Bot::playTransformClip(const AudioClipRef& clip, float Bot::*nextTime) {
    if (now() <= this->*nextTime)
        return;
    if (AudioSource* source = midRangeAudioSource.get())
        source->playOneShot(clip);
    const Vector3 here = getPos();
    // This unit is in the list too once start has registered it, so the loop also sets its own
    // timer. A like unit 14 away is silenced (196 < 225), one exactly 15 away is not.
    for (Bot* unit : getUnits())
        if (unit->prefabIndex == prefabIndex &&
            (unit->getPos() - here).sqrMagnitude() < LIKE_UNITS_SOUND_RADIUS_SQR)
            unit->*nextTime = now() + SOUND_GAP;
}

RoutineHandle Bot::playAnimation(float time, Animator& animater, std::string animation, float phade) {
    return startRoutine(animationRoutine(time, Handle<Animator>(animater), std::move(animation), phade));
}

void Bot::activateObject(float time, GameObject& obiekt) {
    startRoutine(setActiveRoutine(time, Handle<GameObject>(obiekt), true));
}

void Bot::deactivateObject(float time, GameObject& obiekt) {
    startRoutine(setActiveRoutine(time, Handle<GameObject>(obiekt), false));
}

// The parameters are taken by value because the routine outlives the call, and the animator
// through a handle because it may be destroyed during the wait.
Routine Bot::animationRoutine(float time, Handle<Animator> animater, std::string animation, float phade) {
    co_await WaitForSeconds{time};
    if (Animator* a = animater.get())
        a->crossFade(animation, phade);
}

Routine Bot::setActiveRoutine(float time, Handle<GameObject> obiekt, bool on) {
    co_await WaitForSeconds{time};
    GameObject::setActive(obiekt, on);
}

void Bot::balancingUpright(float forwardBalancingForce, float sidewaysBalancingForce,
                           float forwardBalancingSpeed, float sidewaysBalancingSpeed) {
    balance(Posture::Upright, forwardBalancingForce, sidewaysBalancingForce, forwardBalancingSpeed,
            sidewaysBalancingSpeed);
}

void Bot::balancingBelly(float forwardBalancingForce, float sidewaysBalancingForce,
                         float forwardBalancingSpeed, float sidewaysBalancingSpeed) {
    balance(Posture::Belly, forwardBalancingForce, sidewaysBalancingForce, forwardBalancingSpeed,
            sidewaysBalancingSpeed);
}

void Bot::balancingBack(float forwardBalancingForce, float sidewaysBalancingForce,
                        float forwardBalancingSpeed, float sidewaysBalancingSpeed) {
    balance(Posture::Back, forwardBalancingForce, sidewaysBalancingForce, forwardBalancingSpeed,
            sidewaysBalancingSpeed);
}

// Levels the body about two of its axes. A tilt between -1 and 1 is turned into a wanted angular
// speed, and controlTorque pushes the actual speed toward it. A level body wants speed 0, so the
// torque then brakes what swing is left.
void Bot::balance(Posture posture, float forwardForce, float sidewaysForce, float forwardSpeed,
                  float sidewaysSpeed) {
    Rigidbody* body = mainRgBody.get();
    if (!heightAllowsBalancing || !body)
        return;
    const Transform& t = body->transform();
    // In the body's own axes, as addRelativeTorque takes its torque in them.
    const Vector3 w = t.inverseTransformDirection(body->angularVelocity());
    // The tilt is the height of the axis that should lie level: the forward axis when upright, the
    // up axis when lying. Leaning forward by 30 degrees gives -0.5, which at a speed of 4 asks for
    // -2 about x, back toward level.
    const float forwardTilt = posture == Posture::Upright ? t.forward().y
                              : posture == Posture::Belly ? t.up().y
                                                          : -t.up().y;
    // The same turn about y raises the right side of a body lying face down and lowers that of one
    // on its back, hence the changed sign.
    const float sidewaysTilt = posture == Posture::Back ? t.right().y : -t.right().y;
    const float tx = forwardTilt * forwardSpeed;
    const float ts = sidewaysTilt * sidewaysSpeed;
    body->addRelativeTorque({controlTorque(w.x, tx, forwardForce, 5.0f), 0.0f, 0.0f});
    // Pitch is about x in each posture, but the other axis changes: upright the body rolls about
    // z, while lying down z is vertical and the roll is about y.
    if (posture == Posture::Upright)
        body->addRelativeTorque({0.0f, 0.0f, controlTorque(w.z, ts, sidewaysForce, 5.0f)});
    else
        body->addRelativeTorque({0.0f, controlTorque(w.y, ts, sidewaysForce, 5.0f), 0.0f});
}

void Bot::directionUpright(float force, float speed) {
    steer(Posture::Upright, force, speed);
}

void Bot::directionBelly(float force, float speed) {
    steer(Posture::Belly, force, speed);
}

void Bot::directionBack(float force, float speed) {
    steer(Posture::Back, force, speed);
}

// Turns the body about its vertical axis toward motionTarget. The target's place in the body's own
// frame gives the heading error, the error gives a wanted turning speed, and controlTorque works
// toward that speed.
void Bot::steer(Posture posture, float force, float speed) {
    Rigidbody* body = mainRgBody.get();
    const Transform* target = motionTarget.get();
    if (!heightAllowsBalancing || !body || !target)
        return;
    const Transform& t = body->transform();
    const Vector3 p = t.inverseTransformPoint(target->position());
    // Lying down, the body's own y axis points where upright its z axis would.
    const float front = posture == Posture::Upright ? p.z : posture == Posture::Belly ? p.y : -p.y;
    // turnLeft stands for a negative wanted speed. Face down, a positive turn about z swings the y
    // axis away from a target at positive x, so the test is reversed there.
    const bool turnLeft = posture == Posture::Belly ? p.x > 0.0f : p.x < 0.0f;
    // The speed falls as the heading closes, which limits overshoot. With a speed of 5 the full
    // rate holds down to an error of 0.5 radians, and 0.1 radians asks for 1.
    const float s = std::min(speed, 10.0f * headingError(p.x, front)) * (turnLeft ? -1.0f : 1.0f);
    if (posture == Posture::Upright) {
        // Upright, the world's y axis nearly matches the body's, so the world speed serves
        // directly. Lying down, the turn is about the body's z axis and has to be converted.
        const float w = body->angularVelocity().y;
        body->addRelativeTorque({0.0f, controlTorque(w, s, force, 50.0f), 0.0f});
    } else {
        const float w = t.inverseTransformDirection(body->angularVelocity()).z;
        body->addRelativeTorque({0.0f, 0.0f, controlTorque(w, s, force, 50.0f)});
    }
}

// Works against sideways sliding. The force has a fixed size and takes its direction from the
// sideways speed: a drift to the right is pushed left.
void Bot::applySidewaysStabilityForce(float sidewaysMotionStabilityForce) {
    Rigidbody* body = mainRgBody.get();
    if (!body)
        return;
    const Transform& t = body->transform();
    const float vx = t.inverseTransformDirection(body->velocity()).x;
    body->addForce(t.right() * (vx > 0.0f ? -sidewaysMotionStabilityForce : sidewaysMotionStabilityForce));
}

// Finds the world point behind the aimer on the screen. Without a camera, or when the ray meets
// nothing but the unit itself, it returns a point 1000 away, so the caller has something to aim at
// in these cases too.
Vector3 Bot::getAimerTarget(const Transform& aimer) const {
    const Camera* camera = Camera::main();
    if (!camera)
        return getPos() + forwardDir() * RAY_REACH;
    const RectTransform* rect = aimer.getComponent<RectTransform>();
    const Vector2 screen = rect ? rect->rect().center() : Vector2(aimer.position().x, aimer.position().y);
    const Ray ray = camera->screenPointToRay(screen);
    // Every hit at once, nearest first, so the unit's own colliders are passed over without
    // casting again from each of them.
    for (const RaycastHit& h : Physics::raycastAll(ray.origin, ray.direction, RAY_REACH,
                                                   SandboxMainScript::getShootIgnoreForceFieldLayers(),
                                                   QueryTriggerInteraction::Ignore))
        if (!h.collider->transform().isChildOf(transform()))
            return h.point;
    return ray.origin + ray.direction * RAY_REACH;
}

// Turns the movement keys into a walking target relative to the camera's flattened axes. Forward
// wins over back and right over left when both are held; with no key down the target is the unit's
// own position.
Vector3 Bot::getTargetPosFromControls(const Camera& mainCamera) const {
    const Vector3 f = Utils::convToHoz(mainCamera.transform().forward());
    const Vector3 r = Utils::convToHoz(mainCamera.transform().right());
    Vector3 p = getPos();
    if (Utils::isKey(GameSettings::getCamForwardKey()))
        p += f * 10.0f;
    else if (Utils::isKey(GameSettings::getCamBackKey()))
        p -= f * 10.0f;
    if (Utils::isKey(GameSettings::getCamRightKey()))
        p += r * 10.0f;
    else if (Utils::isKey(GameSettings::getCamLeftKey()))
        p -= r * 10.0f;
    return p;
}

void Bot::processForceFieldDamage(ForceShieldBotComponent&) {}

void Bot::awake() {
    // Called for its effect, not its result: it brings in the system that empties repo at a scene
    // load.
    Engine::current().system<UnitRepoReset>();
}

// Registers the unit first, so getUnits already returns it when startExtra runs.
void Bot::start() {
    repo.emplace_back(this);
    if (AudioSource* source = midRangeAudioSource.get())
        TimeManager::addUnitAudioSource(*source);
    if (AudioSource* source = closeRangeAudioSource.get())
        TimeManager::addUnitAudioSource(*source);
    if (Rigidbody* body = mainRgBody.get())
        body->setMaxAngularVelocity(99.0f);
    const SandboxMainScript* script = SandboxMainScript::Instance();
    const Map* map = SandboxMainScript::currentMap();
    // Without a sandbox script, a map or the map's health bar option, the bars are left as they
    // are.
    if (script && map && map->healthBarsEnabled()) {
        script->showHealth ? showHealth() : hideHealth();
        script->showComponentHealth ? showComponentHealth() : hideComponentHealth();
    }
    startExtra();
    // Held still after startExtra has run, until activationRoutine releases the body.
    if (Rigidbody* body = mainRgBody.get())
        body->setKinematic(true);
}

// updateExtra runs for dead, inactive and controlled units as well, so a unit type has to test the
// flags itself.
void Bot::update() {
    if (alive && active && !controlled)
        AIProcessing();
    updateExtra();
}

void Bot::fixedUpdate() {
    // A controlled unit still needs its ground distances, so controlled is tested inside
    // processPathFinding and not here.
    if (alive && active) {
        processPathFinding();
        measureGround();
    }
    fixedUpdateExtra();
}

void Bot::onDestroy() {
    // The editor builds and destroys many robots: a destroyed unit leaves the registry at once.
    removeFromRepo(this);
    TimeManager::removeUnitAudioSource(midRangeAudioSource);
    TimeManager::removeUnitAudioSource(closeRangeAudioSource);
}

} // namespace kx
