/*
 * Sorts a robot's parts into lists by kind, slot and motion, and drives them in battle.
 * customKranixInit stores the values, fills the lists and derives slot durations and controller
 * strengths from them; activateForBattleExtra later wakes the listed parts. From then on the fixed
 * update applies balancing, steering and AI forces, while player input becomes attacks, motions
 * and slot moves. A slot move runs as routines that wait, then order a joint, play a sound or set
 * the flag that allows the way back. Tables of member pointers let the numbered fields be reached
 * by index.
 */
#include "robots/core/CustomKranix.h"

#include "foundation/core/Utils.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "robots/core/CustomKranixAIRobot.h"
#include "robots/files/CustomKranixManager.h"
#include "robots/files/TransformSound.h"
#include "robots/files/TransformSoundRepo.h"
#include "robots/joints/TransformationJointComponent.h"
#include "robots/motion/CustomKranixLimbComponent.h"
#include "robots/motion/CustomKranixWheelComponent.h"
#include "robots/parts/CustomKranixBodyComponent.h"
#include "robots/parts/CustomKranixShieldComponent.h"
#include "robots/weapons/CustomKranixMeleeWeapon.h"
#include "sandbox/SandboxMainScript.h"
#include "units/control/ControlMenu.h"
#include "units/core/BotComponent.h"
#include "units/core/BotDamageTaker.h"
#include "units/core/NoRgBodyBotComponent.h"
#include "units/perception/EnemyDetector.h"
#include "units/perception/TargetPoints.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace kx {

namespace {

using JointList = CustomKranix::JointList;
using WeaponList = CustomKranix::WeaponList;
using MotionList = CustomKranix::MotionList;

// Member pointers rather than addresses, so one table serves every robot. The order must match
// SLOT_DURATIONS and SLOT_FIELDS, which are read with the same index.
constexpr std::array<JointList CustomKranix::*, CustomKranix::SLOT_COUNT> JOINT_LISTS = {
    &CustomKranix::transformationJoints1, &CustomKranix::transformationJoints2,
    &CustomKranix::transformationJoints3, &CustomKranix::transformationJoints4,
    &CustomKranix::transformationJoints5};

// The order here is also the order in which forEachWeapon visits the slots.
constexpr std::array<WeaponList CustomKranix::*, CustomKranix::SLOT_COUNT> WEAPON_LISTS = {
    &CustomKranix::weapons1, &CustomKranix::weapons2, &CustomKranix::weapons3, &CustomKranix::weapons4,
    &CustomKranix::weapons5};

constexpr std::array<MotionList CustomKranix::*, CustomKranix::MOTION_COUNT> MOTION_LISTS = {
    &CustomKranix::motion1Components, &CustomKranix::motion2Components, &CustomKranix::motion3Components,
    &CustomKranix::motion4Components, &CustomKranix::motion5Components, &CustomKranix::motion6Components,
    &CustomKranix::motion7Components, &CustomKranix::motion8Components, &CustomKranix::motion9Components,
    &CustomKranix::motion10Components};

// Names a slot's two durations without tying them to a robot: calculateTransformationDurations
// writes through an entry and startSlotMove reads through it.
struct SlotDurations {
    float CustomKranix::*transformation;
    float CustomKranix::*detransformation;
};

constexpr std::array<SlotDurations, CustomKranix::SLOT_COUNT> SLOT_DURATIONS = {{
    {.transformation = &CustomKranix::transformation1Duration,
     .detransformation = &CustomKranix::detransformation1Duration},
    {.transformation = &CustomKranix::transformation2Duration,
     .detransformation = &CustomKranix::detransformation2Duration},
    {.transformation = &CustomKranix::transformation3Duration,
     .detransformation = &CustomKranix::detransformation3Duration},
    {.transformation = &CustomKranix::transformation4Duration,
     .detransformation = &CustomKranix::detransformation4Duration},
    {.transformation = &CustomKranix::transformation5Duration,
     .detransformation = &CustomKranix::detransformation5Duration},
}};

// The robot's list at index, or null when index names none of them.
template <typename List, std::size_t N>
List* listAt(CustomKranix& robot, const std::array<List CustomKranix::*, N>& lists, int index) {
    // The sign is tested before the cast to an unsigned type. With five lists, 0 to 4 pass, while
    // -1 and 5 give null.
    if (index < 0 || static_cast<std::size_t>(index) >= N)
        return nullptr;
    // Points into the robot itself, so appending through the result changes the robot's own list.
    return &(robot.*lists[static_cast<std::size_t>(index)]);
}

// Takes listAt's answer as it is: a part whose slot or motion number names no list is left out
// without an error.
template <typename Item>
void appendTo(std::vector<Handle<Item>>* list, Item& item) {
    if (list)
        list->emplace_back(item);
}

// A level picks its table entry; a level outside the table leaves the value as it was.
template <std::size_t N>
void setFromLevel(float& value, const std::array<float, N>& table, int level, float scale = 1.0f) {
    // The scale turns per-mass entries into forces: an entry of 0.5 with a total mass of 200 gives
    // 100.
    if (level >= 0 && static_cast<std::size_t>(level) < N)
        value = table[static_cast<std::size_t>(level)] * scale;
}

} // namespace

// Each entry gets its own make_shared call, so no two functions share a state machine.
// customKranixInit replaces the whole list.
CustomKranix::CustomKranix() {
    aiFunctions.reserve(AI_FUNCTION_COUNT);
    for (int i = 0; i < AI_FUNCTION_COUNT; ++i)
        aiFunctions.push_back(std::make_shared<CustomKranixAIFunction>());
}

// Takes strings and lists by value and moves them into the robot. Order matters: totalMass must be
// stored before the stability and controller values are derived, and the parts must be sorted
// before the durations are read from the joint lists. Sorting only appends, so the robot's part
// lists are expected to be empty at the call.
void CustomKranix::customKranixInit(int price_CustomKranix_, int balancingSpeedVal_, int directionSpeedVal_,
                                    bool shouldLoseBalancingDueToHeight_, std::string description_,
                                    int sidewaysStabilityForceLevel_, int easyModeMotionSpeed_,
                                    float initHealth_CustomKranix_, float mainBodyMass, float camUp_,
                                    float camBack_, float turnSpeed_, float heightOffset_, float totalMass_,
                                    int easyModeAI_, AIFunctionList aiFunctions_, SoundList transformSounds1_,
                                    SoundList detransformSounds1_, SoundList transformSounds2_,
                                    SoundList detransformSounds2_, SoundList transformSounds3_,
                                    SoundList detransformSounds3_, SoundList transformSounds4_,
                                    SoundList detransformSounds4_, SoundList transformSounds5_,
                                    SoundList detransformSounds5_, ComponentList customKranixComponents_) {
    initHealth_CustomKranix = initHealth_CustomKranix_;
    price_CustomKranix = price_CustomKranix_;
    // Without a main body the mass has nowhere to go here, but the parameter is still used below
    // for the shields.
    if (mainRgBody)
        mainRgBody->setMass(mainBodyMass);

    camUp = camUp_;
    camBack = camBack_;
    balancingSpeedVal = balancingSpeedVal_;
    directionSpeedVal = directionSpeedVal_;
    turnSpeed = turnSpeed_;
    shouldLoseBalancingDueToHeight = shouldLoseBalancingDueToHeight_;
    heightOffset = heightOffset_;
    totalMass = totalMass_;
    description = std::move(description_);
    easyModeAI = easyModeAI_;
    aiFunctions = std::move(aiFunctions_);
    sidewaysStabilityForceLevel = sidewaysStabilityForceLevel_;
    easyModeMotionSpeed = easyModeMotionSpeed_;
    transformSounds1 = std::move(transformSounds1_);
    detransformSounds1 = std::move(detransformSounds1_);
    transformSounds2 = std::move(transformSounds2_);
    detransformSounds2 = std::move(detransformSounds2_);
    transformSounds3 = std::move(transformSounds3_);
    detransformSounds3 = std::move(detransformSounds3_);
    transformSounds4 = std::move(transformSounds4_);
    detransformSounds4 = std::move(detransformSounds4_);
    transformSounds5 = std::move(transformSounds5_);
    detransformSounds5 = std::move(detransformSounds5_);
    customKranixComponents = std::move(customKranixComponents_);

    setFromLevel(sidewaysStabilityForce, SIDEWAYS_STABILITY_PER_MASS, sidewaysStabilityForceLevel, totalMass);
    // Walks the member, not the parameter, whose contents were moved away above.
    for (const Handle<CustomKranixComponent>& part : customKranixComponents)
        if (part)
            sortComponent(*part, mainBodyMass);
    // Needs the joint lists filled by the loop above; run earlier, it would see no joints and give
    // each slot a duration of zero.
    calculateTransformationDurations();
    setControllerLevels();
    raiseInertiaForControllers();
}

// The same value on all three axes, growing in step with the mass. CONTROLLER_FORCE_PER_MASS times
// the mass is the very force setControllerLevels hands out, so a change of that constant moves
// both together.
Vector3 CustomKranix::controllerInertia(float totalMass_) {
    return Vector3::one() * (2.0f * CONTROLLER_FORCE_PER_MASS * totalMass_ * CONTROLLER_STEP);
}

// The template's inertia is sized for a robot of moderate mass; a heavier one would make the
// controllers overshoot every step and spin the body up.
void CustomKranix::raiseInertiaForControllers() {
    if (!mainRgBody)
        return;
    const Vector3 have = mainRgBody->inertiaTensor();
    const Vector3 need = controllerInertia(totalMass);
    // Takes the larger value axis by axis, so inertia is raised but not lowered: 5, 1, 3 on the
    // body with 2 needed becomes 5, 2, 3.
    mainRgBody->setInertiaTensor(
        {std::max(have.x, need.x), std::max(have.y, need.y), std::max(have.z, need.z)});
}

// Forces come from the mass, speeds from the chosen levels. A level outside its table keeps the
// old speed while the force is still replaced.
void CustomKranix::setControllerLevels() {
    balancingForce = totalMass * CONTROLLER_FORCE_PER_MASS;
    // Steering is switched off through the force: directioning is still called, but works with
    // zero whatever the speed is.
    directionForce = directionSpeedVal == NO_STEERING_LEVEL ? 0.0f : totalMass * CONTROLLER_FORCE_PER_MASS;
    setFromLevel(balancingSpeed, BALANCING_SPEEDS, balancingSpeedVal);
    setFromLevel(directionSpeed, DIRECTION_SPEEDS, directionSpeedVal);
}

// The first kind that matches decides the part's lists; a weapon's slot list comes on top.
void CustomKranix::sortComponent(CustomKranixComponent& part, float mainBodyMass) {
    // The casts look at the real type, so the order of the tests is an order of precedence; moving
    // one changes where a part of two kinds ends up. A part of none of these kinds stays in
    // customKranixComponents alone and still gets initForBattle and kill.
    if (auto* bodyPart = dynamic_cast<CustomKranixBodyComponent*>(&part))
        sortBodyComponent(*bodyPart);
    else if (auto* shield = dynamic_cast<CustomKranixShieldComponent*>(&part))
        sortShieldComponent(*shield, mainBodyMass);
    else if (auto* joint = dynamic_cast<TransformationJointComponent*>(&part))
        addJoint(*joint);
    else if (auto* motionPart = dynamic_cast<CustomKranixMotionComponent*>(&part))
        sortMotionComponent(*motionPart);
    if (auto* weapon = dynamic_cast<CustomKranixWeapon*>(&part))
        sortWeapon(*weapon);
}

void CustomKranix::sortBodyComponent(CustomKranixBodyComponent& part) {
    bodyComponents.emplace_back(part);
    // A body part can carry several damage takers; each is pointed at this robot as its owner, and
    // empty handles are passed over.
    for (const Handle<BotDamageTaker>& taker : part.botDamageTakers)
        if (taker)
            taker->bot = Handle<Bot>(*this);
    addTeamColourSetter(part.teamColourSetter);
}

void CustomKranix::sortShieldComponent(CustomKranixShieldComponent& part, float mainBodyMass) {
    shieldComponents.emplace_back(part);
    // A shield without this component is still listed above; just the owner, the mass and the
    // registration are left out.
    if (NoRgBodyBotComponent* shieldHealth = part.noRgBodyBotComponent.get()) {
        shieldHealth->bot = Handle<Bot>(*this);
        // The mass given in this call: the template's own main body mass is not the robot's.
        shieldHealth->newRgBodyMass = mainBodyMass / SHIELD_MASS_DIVISOR;
        addBotComponent(Handle<BotComponent>(*shieldHealth));
    }
    addTeamColourSetter(part.teamColourSetter);
}

void CustomKranix::sortMotionComponent(CustomKranixMotionComponent& part) {
    // A part is entered in the list of each motion it is linked to, so one linked to two motions
    // stands in two lists and motionAction reaches it through either number.
    for (int motion = CustomKranixMotionComponent::FIRST_MOTION;
         motion <= CustomKranixMotionComponent::LAST_MOTION; ++motion)
        if (part.isActionLinked(motion))
            appendTo(motionComponents(motion), part);
    // Limbs and wheels also get lists by type, because the wake-up treats them differently: limbs
    // through activateRgBodies, wheels through their own body.
    if (auto* limb = dynamic_cast<CustomKranixLimbComponent*>(&part)) {
        limbComponents.emplace_back(*limb);
        addBotComponent(limb->limbBotComponent);
    } else if (auto* wheel = dynamic_cast<CustomKranixWheelComponent*>(&part)) {
        wheelComponents.emplace_back(*wheel);
        addBotComponent(wheel->limbBotComponent);
    }
}

void CustomKranix::sortWeapon(CustomKranixWeapon& weapon) {
    // A weaponSlot outside the lists keeps the weapon from being visited by forEachWeapon. A melee
    // weapon is still entered below, so its bodies are woken all the same.
    appendTo(weapons(weapon.weaponSlot), weapon);
    if (auto* melee = dynamic_cast<CustomKranixMeleeWeapon*>(&weapon))
        meleeWeapons.emplace_back(*melee);
}

// Empty handles are dropped at the door, so callers can pass a part's setter without testing it.
void CustomKranix::addTeamColourSetter(const Handle<TeamColourSetter>& setter) {
    if (setter)
        teamColourSetters.push_back(setter);
}

// A template without its damage part gives nothing to register.
void CustomKranix::addBotComponent(const Handle<BotComponent>& part) {
    if (part)
        botComponents.push_back(part);
}

// A joint whose transformSlot names no list neither moves with a slot nor counts towards a
// duration.
void CustomKranix::addJoint(TransformationJointComponent& joint) {
    appendTo(transformationJoints(joint.transformSlot), joint);
}

// One index joins the two tables. startSlotMove later reads the results as the wait before the way
// back is allowed, so joint times changed afterwards need another call.
void CustomKranix::calculateTransformationDurations() {
    for (std::size_t slot = 0; slot < SLOT_DURATIONS.size(); ++slot)
        calculateTransformationDurations(this->*JOINT_LISTS[slot], this->*SLOT_DURATIONS[slot].transformation,
                                         this->*SLOT_DURATIONS[slot].detransformation);
}

// A slot takes as long as its last joint to finish, counted as start delay plus animation time. A
// joint with delay 0 and animation 2 beside one with delay 1.5 and animation 1 gives 2.5: the
// later finish counts, not the longer animation.
void CustomKranix::calculateTransformationDurations(const JointList& joints, float& transformationDuration,
                                                    float& detransformationDuration) {
    // Starting from zero discards an earlier result, so a slot without joints ends at 0 and its
    // way back needs a wait of zero.
    transformationDuration = 0.0f;
    detransformationDuration = 0.0f;
    for (const Handle<TransformationJointComponent>& joint : joints) {
        if (!joint)
            continue;
        transformationDuration =
            std::max(transformationDuration, joint->transformAnimTime + joint->transformTime);
        detransformationDuration =
            std::max(detransformationDuration, joint->detransformAnimTime + joint->detransformTime);
    }
}

// Rebuilds the joint lists from the object tree instead of from customKranixComponents. They are
// emptied first, so a repeated call does not enter a joint twice. Durations are not recalculated
// here.
void CustomKranix::initJointsForTestingOnly() {
    for (JointList CustomKranix::*list : JOINT_LISTS)
        this->*list = JointList{};
    initJointsForTestingOnly(transform());
}

// Goes depth first through all descendants; the given parent itself is not examined. A child's
// joint is entered before those below it, so list order follows the tree.
void CustomKranix::initJointsForTestingOnly(const Transform& parent) {
    for (std::size_t i = 0; i < parent.childCount(); ++i) {
        Transform& child = parent.child(i);
        if (auto* joint = child.getComponent<TransformationJointComponent>())
            addJoint(*joint);
        initJointsForTestingOnly(child);
    }
}

// Counts from 0, unlike transformSlot and its relatives, which count from 1: a joint with
// transformSlot 0 lies in transformationJoints1 and moves with slot 1.
CustomKranix::JointList* CustomKranix::transformationJoints(int slot) {
    return listAt(*this, JOINT_LISTS, slot);
}

CustomKranix::WeaponList* CustomKranix::weapons(int slot) {
    return listAt(*this, WEAPON_LISTS, slot);
}

// Shifts the number so that FIRST_MOTION becomes index 0; one below it becomes -1, which listAt
// answers with null.
CustomKranix::MotionList* CustomKranix::motionComponents(int motion) {
    return listAt(*this, MOTION_LISTS, motion - CustomKranixMotionComponent::FIRST_MOTION);
}

// Posture and forward reference belong together and are changed as a pair, here as in setPosture.
void CustomKranix::startExtra() {
    balancingState = BalancingState::UPRIGHT;
    forwardRef = uprightForwardRef;
}

// ---- In battle.

namespace {

// Each handle is resolved just before its own turn, so an entry that gives null by then is
// skipped. op must not add to or remove from the list being walked, since that can invalidate the
// loop's iterators.
template <typename Item>
void forEachIn(const std::vector<Handle<Item>>& list, auto&& op) {
    for (const Handle<Item>& item : list)
        if (Item* i = item.get())
            op(*i);
}

// Slot by slot, in list order.
void forEachWeapon(CustomKranix& robot, auto&& op) {
    for (WeaponList CustomKranix::*list : WEAPON_LISTS)
        forEachIn(robot.*list, op);
}

} // namespace

CustomKranix::AIRobotSlot::AIRobotSlot() = default;
// The adapter is not taken over, because it was built for the source's robot. The copy starts
// empty and get builds a new one for it.
CustomKranix::AIRobotSlot::AIRobotSlot(const AIRobotSlot&) {}
// Drops the adapter this slot already has, even on self-assignment; the next get builds a fresh
// one, and whatever the old one held is gone.
CustomKranix::AIRobotSlot& CustomKranix::AIRobotSlot::operator=(const AIRobotSlot&) {
    adapter_.reset();
    return *this;
}
// Defined here, where CustomKranixAIRobot is a complete type, as unique_ptr needs in order to
// delete it.
CustomKranix::AIRobotSlot::~AIRobotSlot() = default;

// Builds the adapter on the first call and keeps it. While one exists the robot argument is not
// looked at, so a slot must be asked with its own robot.
CustomKranixAIRobot& CustomKranix::AIRobotSlot::get(CustomKranix& robot) {
    if (!adapter_)
        adapter_ = std::make_unique<CustomKranixAIRobot>(robot);
    return *adapter_;
}

void CustomKranix::activateForBattleExtra() {
    // Looks straight down for ground to stand on, ignoring triggers. With nothing in reach,
    // initPosition keeps its earlier value.
    if (Physics::raycast(getPos(), Vector3::down(), hit, GROUND_RAY_LENGTH,
                         SandboxMainScript::getCanStandOnLayers(), QueryTriggerInteraction::Ignore))
        initPosition = hit.point;
    initAIFunctions();
    // The eye sits where the base put it, and the player may have docked blocks over it.
    if (EnemyDetector* detector = enemyDetector.get())
        detector->seesPastOwnParts = true;
    // Runs for all parts before the steps by type below, which can therefore count on prepared
    // parts; keep it ahead of any new step.
    forEachIn(customKranixComponents, [](CustomKranixComponent& part) { part.initForBattle(); });
    forEachIn(bodyComponents, [](CustomKranixBodyComponent& part) {
        if (!part.collision)
            part.disableColliders();
    });
    forEachIn(limbComponents, [](CustomKranixLimbComponent& limb) { limb.activateRgBodies(); });
    forEachIn(meleeWeapons, [](CustomKranixMeleeWeapon& weapon) { weapon.activateRgBodies(); });
    // The wheel's own body, wherever its template put it.
    forEachIn(wheelComponents, [](CustomKranixWheelComponent& wheel) {
        // A kinematic body does not respond to forces, so the wheel has to become dynamic before
        // physics can drive it.
        if (Rigidbody* wheelBody = wheel.rgBody.get())
            wheelBody->setKinematic(false);
    });
    // Joints are filed by slot and have no single list of their own, so all the slot lists are
    // walked.
    for (JointList CustomKranix::*list : JOINT_LISTS)
        forEachIn(this->*list, [](TransformationJointComponent& joint) { joint.activateRgBody(); });
    forEachWeapon(*this, [](CustomKranixWeapon& weapon) { weapon.activateForBattle(); });
    // Either link may be missing; the target point then stays where it is.
    if (TargetPoints* points = targetPoints.get())
        if (Transform* highest = points->highestPoint.get())
            highest->setLocalPosition(damageTargetPos);
    // Comes last: the bodies move under one common parent only after the steps above have worked
    // with the tree as it was built.
    Transform* folder = body.get();
    forEachIn(rgBodies, [folder](Rigidbody& rigidBody) { rigidBody.transform().setParent(folder, true); });
}

// Serves both the battle wake-up and releaseControlExtra, so a robot handed back by the player
// starts again from state 0, with its time in that state counted from now. Null entries in the
// list are passed over.
void CustomKranix::initAIFunctions() {
    for (const std::shared_ptr<CustomKranixAIFunction>& function : aiFunctions)
        if (function)
            function->init(Time::timeSinceLevelLoad());
}

// Every frame, dead or alive.
void CustomKranix::updateExtra() {
    // The offset runs along the world's up axis, not the robot's, so the anchor stays above a
    // robot that has rolled over instead of swinging round with it.
    if (Transform* anchor = camAnchor.get())
        anchor->setPosition(getPos() + Vector3(0.0f, camUp, 0.0f));
}

void CustomKranix::fixedUpdateExtra() {
    if (!alive)
        return;
    if (doBalancing) {
        balancing();
        // Without a player, steering runs whenever balancing does; under player control it also
        // needs controllerDirectioning. Balancing can thus run without steering, but not the other
        // way round.
        if (!controlled || controllerDirectioning)
            directioning();
    }
    // Independent of doBalancing. The level is the switch, not the force: 0 turns this off, and a
    // level beyond the table still passes with the force set before.
    if (sidewaysStabilityForceLevel > 0 && heightAllowsBalancing)
        applySidewaysStabilityForce(sidewaysStabilityForce);
    // Left out under player control, so that values still held in the AI force fields do not push
    // against the player's steering.
    if (!controlled)
        applyAIForces();
}

// Each posture has its own controller, fed with the same force and speed. There is no default
// branch, so a new posture gets no balancing until it has a case here and in directioning.
void CustomKranix::balancing() {
    switch (balancingState) {
    case BalancingState::UPRIGHT:
        balancingUpright(balancingForce, balancingForce, balancingSpeed, balancingSpeed);
        break;
    case BalancingState::BELLY:
        balancingBelly(balancingForce, balancingForce, balancingSpeed, balancingSpeed);
        break;
    case BalancingState::BACK:
        balancingBack(balancingForce, balancingForce, balancingSpeed, balancingSpeed);
        break;
    }
}

// Reads the same state as balancing does in the same step, so both controllers agree on the
// posture.
void CustomKranix::directioning() {
    switch (balancingState) {
    case BalancingState::UPRIGHT:
        directionUpright(directionForce, directionSpeed);
        break;
    case BalancingState::BELLY:
        directionBelly(directionForce, directionSpeed);
        break;
    case BalancingState::BACK:
        directionBack(directionForce, directionSpeed);
        break;
    }
}

void CustomKranix::applyAIForces() {
    Rigidbody* rigidBody = mainRgBody.get();
    if (!rigidBody)
        return;
    // Three different frames meet here: forwards follows forwardDir, upwards is the world's up
    // however the robot lies, and right is the main body's own axis. An upwards force therefore
    // also lifts a robot lying on its back.
    const Vector3 force = forwardDir() * AIForwardsForce + Vector3::up() * AIUpwardsForce +
                          rigidBody->transform().right() * AIRightForce;
    rigidBody->addForce(force, ForceMode::Force);
}

// The first tick through here creates the adapter if none exists yet.
void CustomKranix::AIProcessing() {
    aiRobot.get(*this).tick();
}

// Clears the action states of the last round and hands on the new target. It must run before
// motionAction in the same frame, or it would wipe out the actions just set; controlProcessing
// keeps that order. A part in two motion lists is visited twice with the same target.
void CustomKranix::initMotionComponents(const Vector3& hitTarget) {
    for (MotionList CustomKranix::*list : MOTION_LISTS)
        forEachIn(this->*list, [&hitTarget](CustomKranixMotionComponent& part) {
            part.resetActionStates();
            part.setHitTarget(hitTarget);
        });
}

void CustomKranix::weaponsAIProcessing(const Vector3& hitTarget) {
    forEachWeapon(*this, [&hitTarget](CustomKranixWeapon& weapon) { weapon.AIProcessing(hitTarget); });
}

// A number outside the motions does nothing. The parts are told the number because one part may
// stand in several lists and has to know which motion is meant.
void CustomKranix::motionAction(int n) {
    if (MotionList* parts = motionComponents(n))
        forEachIn(*parts, [n](CustomKranixMotionComponent& part) { part.setActionStates(n); });
}

void CustomKranix::setUprightBalancingState() {
    setPosture(BalancingState::UPRIGHT, uprightForwardRef);
}

void CustomKranix::setBellyBalancingState() {
    setPosture(BalancingState::BELLY, bellyForwardRef);
}

void CustomKranix::setBackBalancingState() {
    setPosture(BalancingState::BACK, backForwardRef);
}

// Rolling over from belly to back (or back) in one go needs a push about the body's own up axis.
void CustomKranix::setPosture(BalancingState posture, const Handle<Transform>& reference) {
    // Old and new posture must both be lying ones, so getting up or lying down gets no push. Belly
    // to back gets one; belly to belly is stopped by the next test.
    const bool lying = posture != BalancingState::UPRIGHT && balancingState != BalancingState::UPRIGHT;
    if (lying && posture != balancingState)
        if (Rigidbody* rigidBody = mainRgBody.get())
            rigidBody->addRelativeTorque({0.0f, totalMass * POSTURE_TURN_IMPULSE_PER_MASS, 0.0f},
                                         ForceMode::Impulse);
    // Assigned after the tests above, which need the old posture to tell a change from a repeat.
    balancingState = posture;
    forwardRef = reference;
}

// One target for a whole slot. AIShooting tells the weapon who fires: controlProcessing passes
// false.
void CustomKranix::attack(const WeaponList& weaponList, const Vector3& target, bool AIShooting) {
    forEachIn(weaponList, [&](CustomKranixWeapon& weapon) { weapon.attack(target, AIShooting); });
}

// With path finding on, the destination is stored and processPathFinding leads the agent there
// over time; with it off, the target jumps to the destination at once.
void CustomKranix::moveCustomKranix(const Vector3& destinationValue, bool pathFindingValue) {
    if (NavMeshAgent* navAgent = agent.get()) {
        navAgent->setEnabled(true);
        if (!pathFindingValue) {
            // Stopped before the warp, so that an earlier path does not carry the agent away from
            // its new place.
            navAgent->setStopped(true);
            // Off the navigation mesh the agent cannot warp; the target still has to jump.
            if (!navAgent->warp(destinationValue))
                placeMotionTarget(destinationValue);
        }
    } else if (!pathFindingValue) {
        // Without an agent the motion target is placed directly. If path finding was asked for,
        // nothing moves, since processPathFinding needs an agent too.
        placeMotionTarget(destinationValue);
    }
    // Switching path finding on makes the next processPathFinding plan at once, as a clock reading
    // above 0 passes its test. Calls while it is already on keep the timer, so a new destination
    // in each frame does not force a new plan each time. The test needs the old pathFinding and so
    // comes before the assignment.
    if (pathFindingValue && !pathFinding)
        nextTimeToSetDestination = 0.0f;
    destination = destinationValue;
    pathFinding = pathFindingValue;
}

// Falls back on the agent's own transform when no motion target is set, and gives null when both
// are missing. placeMotionTarget and processPathFinding both ask here, so they mean the same
// object.
Transform* CustomKranix::motionTargetTransform() const {
    if (Transform* target = motionTarget.get())
        return target;
    const NavMeshAgent* navAgent = agent.get();
    return navAgent ? &navAgent->transform() : nullptr;
}

void CustomKranix::placeMotionTarget(const Vector3& position) {
    if (Transform* target = motionTargetTransform())
        target->setPosition(position);
}

// The agent leads, the robot follows: the target waits when the robot falls behind.
void CustomKranix::processPathFinding() {
    NavMeshAgent* navAgent = agent.get();
    const Transform* target = motionTargetTransform();
    if (controlled || !pathFinding || !navAgent || !target)
        return;
    // A tall or hovering robot leaves its target at body height when it stops, off the mesh: the
    // path starts again from the ground below it.
    if (!navAgent->isOnNavMesh() && !navAgent->warp(pointCanStandOn))
        return;
    const float time = Time::timeSinceLevelLoad();
    // Planning happens at most once per interval, while the waiting and last-stretch tests further
    // down run on every call.
    if (time > nextTimeToSetDestination) {
        nextTimeToSetDestination = time + REPLAN_INTERVAL;
        // Lets a waiting agent go before planning; if the target is still too far ahead, the
        // distance test below stops it again in this same call.
        navAgent->setStopped(false);
        if (!targetLeads(*target))
            navAgent->warp(pointCanStandOn + forwardDir() * REPLAN_AHEAD);
        // Asked again after the possible warp, because a destination is given only to an agent on
        // the mesh.
        if (navAgent->isOnNavMesh())
            navAgent->setDestination(destination);
    }
    // Stopping the agent does not move the target, so one measure serves both tests.
    const float lead = Utils::getHozDistance(getPos(), target->position());
    // The two limits form a band in which the agent keeps doing what it did, as long as
    // TARGET_GO_DISTANCE is the smaller. With limits of 6 and 4, say, a lead of 5 leaves a waiting
    // agent waiting and a moving one moving, so it does not switch at each small change.
    if (lead > TARGET_WAIT_DISTANCE && navAgent->isOnNavMesh())
        navAgent->setStopped(true);
    if (lead < TARGET_GO_DISTANCE && navAgent->isOnNavMesh())
        navAgent->setStopped(false);
    if (navAgent->isOnNavMesh() && navAgent->remainingDistance() < LAST_STRETCH) {
        // The rest of the path counts as straight when its length nearly equals the direct
        // distance; the agent then jumps to the end. With 2.0 left and 1.95 direct, the tolerance
        // must exceed 0.05 for that. A path round a corner is clearly longer than the direct line
        // and is walked on.
        const float straight = Utils::getHozDistance(target->position(), destination);
        if (std::fabs(navAgent->remainingDistance() - straight) < LAST_STRETCH_TOLERANCE)
            navAgent->warp(destination);
    }
}

// Ahead of the robot and not lost: pulling such a target back under the robot at every re-plan
// left it a few centimetres ahead, too close to steer by. One aside or behind comes back, or the
// robot would circle it.
bool CustomKranix::targetLeads(const Transform& target) const {
    const Vector3 toTarget = Utils::convToHoz(target.position() - getPos());
    const Vector3 ahead = Utils::convToHoz(forwardDir());
    const float lead = toTarget.magnitude();
    // The dot product is both lengths times the cosine of the angle between them, so this compares
    // that cosine with LEADING_COS without dividing. With lead 4 and ahead of length 1, a target
    // 60 degrees aside gives 2, which passes only if LEADING_COS is below 0.5. A target exactly at
    // the robot gives 0 > 0, which is false, so it is placed ahead anew.
    return lead <= pfMaxDist && Vector3::dot(toTarget, ahead) > lead * ahead.magnitude() * LEADING_COS;
}

// Clearing pathFinding makes processPathFinding return at once, and lets the next moveCustomKranix
// with path finding plan without waiting for the interval.
void CustomKranix::stop() {
    pathFinding = false;
    NavMeshAgent* navAgent = agent.get();
    if (navAgent)
        navAgent->setEnabled(false);
    // The target is left a little in front of the main body rather than at the old destination, so
    // the robot is not drawn on.
    if (const Rigidbody* rigidBody = mainRgBody.get())
        placeMotionTarget(getPos() + rigidBody->transform().forward() * STOP_TARGET_AHEAD);
    if (navAgent && navAgent->isOnNavMesh() && !navAgent->isStopped())
        navAgent->setStopped(true);
}

void CustomKranix::controlProcessing(Camera& /*mainCamera*/, Transform& aimer) {
    const ControlMenu* pad = ControlMenu::Instance();
    // Slot requests come before aiming and firing, so a move started in this frame has already
    // cleared its flag when the weapons are processed.
    padTransformRequest();
    const Vector3 target = getAimerTarget(aimer);
    forEachWeapon(*this, [&target](CustomKranixWeapon& weapon) { weapon.controlProcessing(target); });
    if (pad && pad->Attack1())
        attack(weapons1, target, false);
    if (pad && pad->Attack2())
        attack(weapons2, target, false);
    // Includes the test for a pad, so motionDelta below is read only when there is one.
    const bool steering = pad && pad->IsMoving();
    // Without steering the target goes along the present forward direction, so no turn is asked
    // for.
    placeMotionTarget(getPos() + (steering ? pad->motionDelta() : forwardDir()));
    initMotionComponents(target);
    // The pad starts the motion by itself; the direction keys do so only when motion1Checkbox is
    // set.
    if (steering || (motion1Checkbox && areAnyDirectionKeysPressed()))
        motion1Action();
}

// The pad keeps its last request, so it is carried out once the slot allows it.
void CustomKranix::padTransformRequest() {
    const ControlMenu* pad = ControlMenu::Instance();
    if (!pad)
        return;
    // Starting a move clears the flag tested here, so a request that stays set does not start the
    // same move again in the next frame. At most one move starts per call, with transforming tried
    // first.
    if (pad->IsTransform() && canTransformSlot(PAD_SLOT))
        transformSlot(PAD_SLOT);
    else if (pad->IsDetransform() && canDetransformSlot(PAD_SLOT))
        detransformSlot(PAD_SLOT);
}

bool CustomKranix::areAnyDirectionKeysPressed() const {
    return Utils::isKey(forwardKey) || Utils::isKey(backwardsKey) || Utils::isKey(rightKey) ||
           Utils::isKey(leftKey);
}

// Just records the order; a later one replaces it.
void CustomKranix::moveCommand(const Vector3& destinationValue) {
    commandedMoveDestination = destinationValue;
    commandedToMove = true;
}

// An attack order cancels a waiting move order. The enemy is handed on as given, null included.
void CustomKranix::attackCommand(Bot* enemy) {
    commandedToMove = false;
    if (EnemyDetector* detector = enemyDetector.get())
        detector->setEnemyOverride(enemy);
}

void CustomKranix::killExtra() {
    if (GameObject* robotMesh = mesh.get())
        Object::destroy(*robotMesh);
    // The robot object itself is not destroyed here: it loses its mesh and its collider, and each
    // part then handles its own end in kill.
    if (Collider* collider = coll.get())
        collider->setEnabled(false);
    forEachIn(customKranixComponents, [](CustomKranixComponent& part) { part.kill(); });
}

// Keeps the agent from following its path while the player steers. moveCustomKranix switches it on
// again.
void CustomKranix::takeControlExtra() {
    if (NavMeshAgent* navAgent = agent.get())
        navAgent->setEnabled(false);
}

void CustomKranix::releaseControlExtra() {
    initAIFunctions();
}

// ---- Transformations.

namespace {

using Joint = TransformationJointComponent;

// A slot's own fields besides its joints and durations (see JOINT_LISTS and SLOT_DURATIONS).
struct SlotFields {
    SoundList CustomKranix::*transformSounds;
    SoundList CustomKranix::*detransformSounds;
    bool CustomKranix::*canTransform;
    bool CustomKranix::*canDetransform;
};

// Entry 0 belongs to slot 1. Naming the members guards against swapping the two sound lists or the
// two flags, which have the same type and would compile either way round.
constexpr std::array<SlotFields, CustomKranix::SLOT_COUNT> SLOT_FIELDS = {{
    {.transformSounds = &CustomKranix::transformSounds1,
     .detransformSounds = &CustomKranix::detransformSounds1,
     .canTransform = &CustomKranix::canTransform1,
     .canDetransform = &CustomKranix::canDetransform1},
    {.transformSounds = &CustomKranix::transformSounds2,
     .detransformSounds = &CustomKranix::detransformSounds2,
     .canTransform = &CustomKranix::canTransform2,
     .canDetransform = &CustomKranix::canDetransform2},
    {.transformSounds = &CustomKranix::transformSounds3,
     .detransformSounds = &CustomKranix::detransformSounds3,
     .canTransform = &CustomKranix::canTransform3,
     .canDetransform = &CustomKranix::canDetransform3},
    {.transformSounds = &CustomKranix::transformSounds4,
     .detransformSounds = &CustomKranix::detransformSounds4,
     .canTransform = &CustomKranix::canTransform4,
     .canDetransform = &CustomKranix::canDetransform4},
    {.transformSounds = &CustomKranix::transformSounds5,
     .detransformSounds = &CustomKranix::detransformSounds5,
     .canTransform = &CustomKranix::canTransform5,
     .canDetransform = &CustomKranix::canDetransform5},
}};

// One direction of a move, in terms of a slot's fields: a detransformation is a transformation
// with every field swapped for its mirror.
struct MoveFields {
    // Two steps lead to the value: slot.*fields.sounds picks the robot's member, and this->* then
    // reads it from the robot.
    SoundList CustomKranix::*SlotFields::*sounds;
    bool CustomKranix::*SlotFields::*flag;        // cleared when the move starts
    bool CustomKranix::*SlotFields::*reverseFlag; // set once the move's duration has passed
    float CustomKranix::*SlotDurations::*duration;
    float Joint::*delay;
    // order is called by jointOrderRoutine once the delay is over, jump directly by
    // orderSlotJoints without any delay.
    void (Joint::*order)();
    void (Joint::*jump)();
};

// Traced for slot 1 with transforming allowed and detransforming not: both flags are false while
// the move runs, and afterwards only canDetransform1 is true.
constexpr MoveFields TRANSFORM_FIELDS = {.sounds = &SlotFields::transformSounds,
                                         .flag = &SlotFields::canTransform,
                                         .reverseFlag = &SlotFields::canDetransform,
                                         .duration = &SlotDurations::transformation,
                                         .delay = &Joint::transformTime,
                                         .order = &Joint::doTransform,
                                         .jump = &Joint::doTransformImmediate};
// flag and reverseFlag change places against the table above. With just one of them exchanged, a
// slot could repeat one direction or never be allowed back.
constexpr MoveFields DETRANSFORM_FIELDS = {.sounds = &SlotFields::detransformSounds,
                                           .flag = &SlotFields::canDetransform,
                                           .reverseFlag = &SlotFields::canTransform,
                                           .duration = &SlotDurations::detransformation,
                                           .delay = &Joint::detransformTime,
                                           .order = &Joint::doDetransform,
                                           .jump = &Joint::doDetransformImmediate};

// The reference is to a constant that lives as long as the program, so it stays valid across a
// routine's wait.
const MoveFields& fieldsOf(CustomKranix::SlotMove move) {
    return move == CustomKranix::SlotMove::TRANSFORM ? TRANSFORM_FIELDS : DETRANSFORM_FIELDS;
}

bool isSlot(int n) {
    return n >= 1 && n <= CustomKranix::SLOT_COUNT;
}

// Slot 1 becomes index 0. A 0 would wrap round to the largest size_t, so isSlot must have passed
// first.
std::size_t slotIndex(int n) {
    return static_cast<std::size_t>(n - 1);
}

} // namespace

// isSlot stands first, so the table is not indexed for a number outside the slots; the answer is
// then false.
bool CustomKranix::canTransformSlot(int n) const {
    return isSlot(n) && this->*SLOT_FIELDS[slotIndex(n)].canTransform;
}

bool CustomKranix::canDetransformSlot(int n) const {
    return isSlot(n) && this->*SLOT_FIELDS[slotIndex(n)].canDetransform;
}

// Does not ask whether the slot allows the move; transformSlotWithCheck does.
void CustomKranix::transformSlot(int n) {
    startSlotMove(n, SlotMove::TRANSFORM);
}

void CustomKranix::detransformSlot(int n) {
    startSlotMove(n, SlotMove::DETRANSFORM);
}

void CustomKranix::transformSlotWithCheck(int n) {
    if (canTransformSlot(n))
        transformSlot(n);
}

void CustomKranix::detransformSlotWithCheck(int n) {
    if (canDetransformSlot(n))
        detransformSlot(n);
}

// Moves the joints and nothing else: no sounds are played and both flags stay as they were, so a
// caller who needs them changed has to do it.
void CustomKranix::transformSlotImmediate(int n) {
    orderSlotJoints(n, SlotMove::TRANSFORM, true);
}

void CustomKranix::detransformSlotImmediate(int n) {
    orderSlotJoints(n, SlotMove::DETRANSFORM, true);
}

// Passes the opposite move, because scheduleAllow frees the reverse of what it is given:
// transforming becomes allowed when a detransformation ends.
void CustomKranix::scheduleAllowTransformSlot(int n, float time) {
    scheduleAllow(n, SlotMove::DETRANSFORM, time);
}

void CustomKranix::scheduleAllowDetransformSlot(int n, float time) {
    scheduleAllow(n, SlotMove::TRANSFORM, time);
}

// The given time takes the place of the joint's own transformTime.
void CustomKranix::doTransformComponent(float time, TransformationJointComponent& joint) {
    orderJoint(time, joint, SlotMove::TRANSFORM);
}

void CustomKranix::doDetransformComponent(float time, TransformationJointComponent& joint) {
    orderJoint(time, joint, SlotMove::DETRANSFORM);
}

void CustomKranix::playTransformSound(float time, AudioClipRef clip, float volume) {
    startRoutine(soundRoutine(time, std::move(clip), volume));
}

// Joints first, then sounds, then the flags: the order the robot editor's test relies on.
void CustomKranix::startSlotMove(int n, SlotMove move) {
    if (!isSlot(n))
        return;
    const SlotFields& slot = SLOT_FIELDS[slotIndex(n)];
    const MoveFields& fields = fieldsOf(move);
    orderSlotJoints(n, move, false);
    playSlotSounds(this->*(slot.*fields.sounds));
    // Cleared at the start, so the checked calls refuse the same move while the joints are still
    // under way.
    this->*(slot.*fields.flag) = false;
    scheduleAllow(n, move, this->*(SLOT_DURATIONS[slotIndex(n)].*fields.duration));
}

void CustomKranix::orderSlotJoints(int n, SlotMove move, bool immediate) {
    if (!isSlot(n))
        return;
    const MoveFields& fields = fieldsOf(move);
    // A copy: a joint's order may change the robot's lists.
    const JointList slotJoints = this->*JOINT_LISTS[slotIndex(n)];
    // Handles are resolved one by one, so a joint lost through an earlier order in this loop is
    // skipped.
    for (const Handle<TransformationJointComponent>& handle : slotJoints) {
        TransformationJointComponent* joint = handle.get();
        if (!joint)
            continue;
        if (immediate)
            (joint->*fields.jump)();
        else
            orderJoint(joint->*fields.delay, *joint, move);
    }
}

// The clips are looked up now; an index the repository lacks (robot files are outside input)
// or a scene without a repository skips the sound rather than the transformation.
void CustomKranix::playSlotSounds(const SoundList& list) {
    // Tested before the repository, so a slot without sounds logs no warning in a scene that has
    // none.
    if (list.empty())
        return;
    const TransformSoundRepo* clips = TransformSoundRepo::Instance();
    if (!clips) {
        Log::warning("Robot '{}': no transformation sound repository in the scene, {} sounds skipped",
                     gameObject().name(), list.size());
        return;
    }
    for (const std::shared_ptr<TransformSound>& sound : list) {
        if (!sound)
            continue;
        // One bad index costs only its own sound; the rest of the list is still played.
        AudioClipRef clip = clips->getClip(sound->audioIndex);
        if (!clip) {
            Log::warning("Robot '{}': transformation sound {} names no clip ({} clips), skipped",
                         gameObject().name(), sound->audioIndex, clips->audioClips.size());
            continue;
        }
        playTransformSound(sound->time, std::move(clip), sound->volume);
    }
}

// Allows the move opposite to move on slot n once time has passed.
void CustomKranix::scheduleAllow(int n, SlotMove move, float time) {
    // For TRANSFORM on slot 2 the member picked is canDetransform2. A number outside the slots
    // starts no routine.
    if (isSlot(n))
        startRoutine(allowRoutine(time, SLOT_FIELDS[slotIndex(n)].*fieldsOf(move).reverseFlag));
}

void CustomKranix::orderJoint(float time, TransformationJointComponent& joint, SlotMove move) {
    startRoutine(jointOrderRoutine(time, Handle<TransformationJointComponent>(joint), move));
}

// Takes its arguments by value, since a reference parameter could dangle once the coroutine has
// been suspended. The handle is resolved after the wait, so a joint gone by then gets no order.
Routine CustomKranix::jointOrderRoutine(float time, Handle<TransformationJointComponent> joint,
                                        SlotMove move) {
    co_await WaitForSeconds{time};
    if (TransformationJointComponent* j = joint.get())
        (j->*fieldsOf(move).order)();
}

// Writes to the robot after the wait, so the routine must not outlive it.
Routine CustomKranix::allowRoutine(float time, bool CustomKranix::*flag) {
    co_await WaitForSeconds{time};
    this->*flag = true;
}

Routine CustomKranix::soundRoutine(float time, AudioClipRef clip, float volume) {
    co_await WaitForSeconds{time};
    // The source is looked up after the wait; if there is none by then, the sound is dropped.
    if (AudioSource* source = midRangeAudioSource.get())
        source->playOneShot(std::move(clip), volume);
}

// ---- Settings.

std::shared_ptr<CustomKranixRecord> CustomKranix::createCustomKranixRecord() {
    return CustomKranixManager::createCustomKranixRecord(*this);
}

// Answers 0 when there is no main body, the case in which setMainBodyMass does nothing.
float CustomKranix::mainBodyMass() const {
    const Rigidbody* mainBody = mainRgBody.get();
    return mainBody ? mainBody->mass() : 0.0f;
}

void CustomKranix::setMainBodyMass(float mass) {
    if (Rigidbody* mainBody = mainRgBody.get())
        mainBody->setMass(mass);
}

// More than a getter: it overwrites totalMass with a sum taken from the robot's root transform.
// The forces and inertia that customKranixInit derived from the former mass are not renewed here.
float CustomKranix::computeAndGetTotalMass() {
    totalMass = Utils::calculateTotalMass(transform());
    return totalMass;
}

// The new list is complete before it replaces the old one, so a failed allocation leaves the robot
// with the AI it had.
void CustomKranix::clearAI() {
    AIFunctionList functions;
    functions.reserve(AI_FUNCTION_COUNT);
    for (int i = 0; i < AI_FUNCTION_COUNT; ++i)
        functions.push_back(std::make_shared<CustomKranixAIFunction>());
    aiFunctions = std::move(functions);
}

// Looks at direct children of the main body alone and takes the colliders on their damage takers'
// own objects. The pointers are borrowed and hold only as long as those parts exist. Without a
// main body the list is empty.
std::vector<const Collider*> CustomKranix::damageTargetColliders() const {
    std::vector<const Collider*> colliders;
    const Rigidbody* mainBodyRg = mainRgBody.get();
    if (!mainBodyRg)
        return colliders;
    const Transform& mainBody = mainBodyRg->transform();
    for (size_t i = 0; i < mainBody.childCount(); ++i) {
        const auto* part = mainBody.child(i).getComponent<CustomKranixBodyComponent>();
        if (!part)
            continue;
        for (const Handle<BotDamageTaker>& taker : part->botDamageTakers)
            if (const BotDamageTaker* marker = taker.get())
                for (const Collider* collider : marker->gameObject().getComponents<Collider>())
                    colliders.push_back(collider);
    }
    return colliders;
}

// Takes the centre of the collider nearest to the mean of all centres, so the target lies at a
// real part and not in a gap between parts. Centres at 0, 1 and 8 along one axis have the mean 3
// and lie 3, 2 and 5 away from it, so the one at 1 is chosen if 2 is within the search distance.
void CustomKranix::computeDamageTargetPos() {
    // Zero is the result of each early end and of finding no collider near enough; as an offset it
    // means the main body's own position.
    damageTargetPos = Vector3::zero();
    // A list that is not empty also proves that mainRgBody exists, which the last step relies on.
    const std::vector<const Collider*> colliders = damageTargetColliders();
    if (colliders.empty())
        return;
    Vector3 mean = Vector3::zero();
    for (const Collider* collider : colliders)
        mean += getColliderCenter(*collider);
    mean /= static_cast<float>(colliders.size());
    // Strictly nearer than the best so far: the first of equally near colliders wins.
    const Collider* chosen = nullptr;
    // Serves as the search limit and the best distance at once, so a collider at or beyond the
    // limit is not chosen.
    float best = DAMAGE_TARGET_SEARCH_DISTANCE;
    for (const Collider* collider : colliders) {
        const float distance = Vector3::distance(getColliderCenter(*collider), mean);
        if (distance < best) {
            best = distance;
            chosen = collider;
        }
    }
    // A world-space offset, not turned into the body's axes, as the robot file has always held it.
    if (chosen)
        damageTargetPos = getColliderCenter(*chosen) - mainRgBody->transform().position();
}

Vector3 CustomKranix::getColliderCenter(const Collider& collider) {
    // center() is given in the collider's own space and has to be turned into a world position.
    // Other kinds of collider fall back on the position of their object, which need not be the
    // middle of the shape.
    const bool hasCentre = dynamic_cast<const BoxCollider*>(&collider) ||
                           dynamic_cast<const CapsuleCollider*>(&collider) ||
                           dynamic_cast<const SphereCollider*>(&collider);
    return hasCentre ? collider.transform().transformPoint(collider.center())
                     : collider.transform().position();
}

} // namespace kx
