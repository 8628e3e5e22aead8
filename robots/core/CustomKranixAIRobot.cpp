/*
 * Lets an AI program sense and steer one robot through the AIRobot interface. A tick copies the
 * robot's working fields into the program's record, runs the interpreter and copies the record
 * back. During that run the interpreter, which was built with this object, can call the queries
 * and actions here; they read or change the robot at once, not at the end of the tick. The main
 * body, enemy detector, navigation agent and patrol direction may each be absent, so they are
 * looked up at every call and each use has its own fallback.
 */
#include "robots/core/CustomKranixAIRobot.h"

#include "foundation/core/Utils.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "robots/core/CustomKranix.h"
#include "robots/motion/CustomKranixMotionComponent.h"
#include "robots/weapons/CustomKranixWeapon.h"
#include "sandbox/SandboxMainScript.h"
#include "units/core/PresetBot.h"
#include "units/perception/EnemyDetector.h"

#include <algorithm>

namespace kx {
namespace {

// The robot's AI working values and the program's copy, listed once for both directions.
template <typename Op>
void eachAIField(CustomKranix& robot, AIWorkingFields& fields, Op op) {
    // The robot's field is the first argument and the program's the second, and both lambdas in
    // tick rely on that order. A working value left out of this list would be neither loaded nor
    // written back, so a new one has to be added here as well as to both records.
    op(robot.aiHitTarget, fields.aiHitTarget);
    op(robot.performMove, fields.performMove);
    op(robot.moveDestination, fields.moveDestination);
    op(robot.movePathFinding, fields.movePathFinding);
    op(robot.AIUpwardsForce, fields.AIUpwardsForce);
    op(robot.AIRightForce, fields.AIRightForce);
    op(robot.AIForwardsForce, fields.AIForwardsForce);
    op(robot.action15State, fields.action15State);
    op(robot.action15TargetPos, fields.action15TargetPos);
    op(robot.action15TimeInState, fields.action15TimeInState);
    op(robot.commandedToMove, fields.commandedToMove);
    op(robot.commandedMoveDestination, fields.commandedMoveDestination);
}

// Directions are taken from the main rigid body while there is one, since physics turns that body;
// otherwise the robot's own transform stands in. The reference belongs to the robot, so don't keep
// it beyond the call.
const Transform& bodyTransform(const CustomKranix& robot) {
    const Rigidbody* body = robot.mainRgBody.get();
    return body ? body->transform() : robot.transform();
}

// Slot 1 to 5 (the interpreter has checked it) to the robot's list.
const CustomKranix::WeaponList& slotWeapons(CustomKranix& robot, int slot) {
    // Slots count from 1 and the robot's lists from 0, so slot 3 reads list 2. The pointer is
    // dereferenced without a test, which is why the slot must be checked before it gets here.
    return *robot.weapons(slot - 1);
}

AIWeaponView viewOf(const CustomKranixWeapon* weapon) {
    // An empty list entry gives a default view, so the indices of the weapons after it stay the
    // same.
    if (!weapon)
        return {};
    return {.position = weapon->transform().position(),
            .grabbing = weapon->grabbing(),
            .usesAmmo = weapon->usesAmmo(),
            .ammoCount = weapon->ammoCount,
            .effectiveShootingRange = weapon->effectiveShootingRange()};
}

} // namespace

void CustomKranixAIRobot::tick() {
    // Loading first lets the program see what physics, orders or other robot code changed since
    // the last tick.
    eachAIField(robot_, fields_, [](auto& own, auto& program) { program = own; });
    interpreter_.AIProcessing();
    // The program's record has the last word: if a robot call made during the run changed one of
    // the listed fields, that change is overwritten here.
    eachAIField(robot_, fields_, [](auto& own, const auto& program) { own = program; });
}

std::vector<std::shared_ptr<CustomKranixAIFunction>>& CustomKranixAIRobot::aiFunctions() {
    return robot_.aiFunctions;
}

std::optional<AIEnemyView> CustomKranixAIRobot::closestVisibleAliveEnemy() const {
    const EnemyDetector* detector = robot_.enemyDetector.get();
    // A robot without a detector is treated as one that sees nobody.
    const Bot* enemy = detector ? detector->getClosestVisibleAliveEnemy() : nullptr;
    if (!enemy)
        return std::nullopt;
    // Not every enemy has an aim point; without one its position serves as the target, so the
    // program can aim in either case.
    const Transform* point = PresetBot::aimPoint(*enemy);
    return AIEnemyView{.position = enemy->getPos(),
                       .firstTargetPoint = point ? point->position() : enemy->getPos(),
                       .pointCanStandOn = enemy->pointCanStandOn};
}

// Clears the caller's vector before filling it, so one buffer can be reused from tick to tick, and
// a robot without a detector leaves it empty.
void CustomKranixAIRobot::perceivedEnemyPositions(std::vector<Vector3>& out) const {
    out.clear();
    const EnemyDetector* detector = robot_.enemyDetector.get();
    if (!detector)
        return;
    // Records whether the override enemy was already met among the visible ones, so that it is not
    // listed twice.
    bool overrideListed = false;
    const Bot* forced = detector->getEnemyOverride();
    for (const auto& [key, entry] : detector->getVisibleEnemiesBySqDist())
        if (const Bot* enemy = entry.get()) {
            out.push_back(enemy->getPos());
            overrideListed = overrideListed || enemy == forced;
        }
    // A living override enemy counts as perceived even when it is out of sight, and goes last
    // whatever its distance. With A and B visible and C forced the result is A, B, C; with B
    // forced it stays A, B.
    if (forced && forced->isAlive() && !overrideListed)
        out.push_back(forced->getPos());
}

void CustomKranixAIRobot::teamMatePositions(std::vector<Vector3>& out) const {
    out.clear();
    // Units are compared by address, which keeps the robot itself out of its own list of team
    // mates.
    for (const Bot* unit : Bot::getUnits())
        if (unit != &robot_ && unit->team == robot_.team)
            out.push_back(unit->getPos());
}

Vector3 CustomKranixAIRobot::position() const {
    return robot_.getPos();
}

Vector3 CustomKranixAIRobot::forwardDir() const {
    return robot_.forwardDir();
}

Vector3 CustomKranixAIRobot::rightDir() const {
    return bodyTransform(robot_).right();
}

Vector3 CustomKranixAIRobot::velocity() const {
    const Rigidbody* body = robot_.mainRgBody.get();
    return body ? body->velocity() : Vector3::zero();
}

Vector3 CustomKranixAIRobot::localVelocity() const {
    // Turns the world velocity into the body's own axes, so moving straight ahead reads the same
    // whichever way the robot faces.
    return bodyTransform(robot_).inverseTransformDirection(velocity());
}

float CustomKranixAIRobot::yawRate() const {
    const Rigidbody* body = robot_.mainRgBody.get();
    // Just the y part of the angular velocity, the turn about the vertical axis; pitching and
    // rolling are left out.
    return body ? body->angularVelocity().y : 0.0f;
}

float CustomKranixAIRobot::distanceToGround() const {
    return robot_.distanceToGround;
}

Vector3 CustomKranixAIRobot::pointCanStandOn() const {
    return robot_.pointCanStandOn;
}

Vector3 CustomKranixAIRobot::initPosition() const {
    return robot_.initPosition;
}

float CustomKranixAIRobot::healthRatio() const {
    return robot_.getHealthRatio();
}

float CustomKranixAIRobot::shootingRange() const {
    return robot_.shootingRange;
}

float CustomKranixAIRobot::totalMass() const {
    return robot_.totalMass;
}

std::optional<AIRayHit> CustomKranixAIRobot::castCanStandOn(const Vector3& origin, const Vector3& dir,
                                                            float length) {
    // The hit is written into the robot's own hit field, so a cast changes the robot and cannot be
    // const. Trigger colliders are ignored, and the field is read below only after a hit.
    if (!Physics::raycast(origin, dir, robot_.hit, length, SandboxMainScript::getCanStandOnLayers(),
                          QueryTriggerInteraction::Ignore))
        return std::nullopt;
    return AIRayHit{.point = robot_.hit.point, .distance = robot_.hit.distance};
}

void CustomKranixAIRobot::addTorque(const Vector3& torque) {
    if (Rigidbody* body = robot_.mainRgBody.get())
        body->addTorque(torque, ForceMode::Force);
}

void CustomKranixAIRobot::initMotionComponents(const Vector3& hitTarget) {
    robot_.initMotionComponents(hitTarget);
}

void CustomKranixAIRobot::runMotion(int motion) {
    robot_.motionAction(motion);
}

bool CustomKranixAIRobot::anyMotionPartAlive(int motion) const {
    // One living part is enough. A missing list, an empty one or one with nothing but null entries
    // gives false.
    const CustomKranix::MotionList* parts = robot_.motionComponents(motion);
    return parts && std::any_of(parts->begin(), parts->end(),
                                [](const auto& part) { return part && part->IsAlive(); });
}

void CustomKranixAIRobot::weaponsAIProcessing(const Vector3& hitTarget) {
    robot_.weaponsAIProcessing(hitTarget);
}

int CustomKranixAIRobot::weaponCount(int slot) const {
    return static_cast<int>(slotWeapons(robot_, slot).size());
}

AIWeaponView CustomKranixAIRobot::weapon(int slot, int index) const {
    // The at call checks the index: one past the end throws std::out_of_range, and so does -1,
    // which the cast turns into a huge number.
    return viewOf(slotWeapons(robot_, slot).at(static_cast<size_t>(index)).get());
}

void CustomKranixAIRobot::fireWeaponGroup(int slot, const Vector3& target) {
    robot_.attack(slotWeapons(robot_, slot), target, true);
}

bool CustomKranixAIRobot::canTransform(int slot) const {
    // Transform slots go to the robot unchanged, unlike weapon slots, which slotWeapons lowers by
    // one.
    return robot_.canTransformSlot(slot);
}

bool CustomKranixAIRobot::canDetransform(int slot) const {
    return robot_.canDetransformSlot(slot);
}

void CustomKranixAIRobot::transform(int slot) {
    robot_.transformSlot(slot);
}

void CustomKranixAIRobot::detransform(int slot) {
    robot_.detransformSlot(slot);
}

void CustomKranixAIRobot::setDoBalancing(bool on) {
    robot_.doBalancing = on;
}

void CustomKranixAIRobot::setUprightBalancingState() {
    robot_.setUprightBalancingState();
}

void CustomKranixAIRobot::setBellyBalancingState() {
    robot_.setBellyBalancingState();
}

void CustomKranixAIRobot::setBackBalancingState() {
    robot_.setBackBalancingState();
}

void CustomKranixAIRobot::moveCustomKranix(const Vector3& destination, bool pathFinding) {
    robot_.moveCustomKranix(destination, pathFinding);
}

void CustomKranixAIRobot::stop() {
    robot_.stop();
}

void CustomKranixAIRobot::warpNavAgent(const Vector3& position) {
    // Acts on the navigation agent alone; a robot without one ignores the call.
    if (NavMeshAgent* agent = robot_.agent.get())
        agent->warp(position);
}

void CustomKranixAIRobot::setPatrolDirYaw(float degrees) {
    // Sets all three angles, so pitch and roll return to 0 and the patrol direction stays level
    // whatever it was before.
    if (Transform* patrol = robot_.patrolDir.get())
        patrol->setEulerAngles({0.0f, degrees, 0.0f});
}

Vector3 CustomKranixAIRobot::patrolDirPosition() const {
    const Transform* patrol = robot_.patrolDir.get();
    // Without a patrol transform the robot's own position is used, and patrolDirForward falls back
    // to its own heading in the same way, so the two stay a matching pair.
    return patrol ? patrol->position() : position();
}

Vector3 CustomKranixAIRobot::patrolDirForward() const {
    const Transform* patrol = robot_.patrolDir.get();
    return patrol ? patrol->forward() : forwardDir();
}

float CustomKranixAIRobot::timeSinceLevelLoad() const {
    return Time::timeSinceLevelLoad();
}

float CustomKranixAIRobot::deltaTime() const {
    return Time::deltaTime();
}

float CustomKranixAIRobot::timeBattleStarted() const {
    const SandboxMainScript* script = SandboxMainScript::Instance();
    // Reads as scene time 0 while there is no sandbox script.
    return script ? script->timeBattleStarted : 0.0f;
}

float CustomKranixAIRobot::randomFloat(float min, float max) {
    return Utils::rand(min, max);
}

int CustomKranixAIRobot::randomInt(int min, int max) {
    return Utils::rand(min, max);
}

} // namespace kx
