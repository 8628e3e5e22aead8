#include "robots/core/CustomKranix.h"

#include "foundation/core/Utils.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "robots/joints/TransformationJointComponent.h"
#include "robots/motion/CustomKranixLimbComponent.h"
#include "robots/motion/CustomKranixWheelComponent.h"
#include "robots/parts/CustomKranixBodyComponent.h"
#include "robots/parts/CustomKranixShieldComponent.h"
#include "robots/weapons/CustomKranixMeleeWeapon.h"
#include "units/core/BotComponent.h"
#include "units/core/BotDamageTaker.h"
#include "units/core/NoRgBodyBotComponent.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace kx {

namespace {

using JointList = CustomKranix::JointList;
using WeaponList = CustomKranix::WeaponList;
using MotionList = CustomKranix::MotionList;

constexpr std::array<JointList CustomKranix::*, CustomKranix::SLOT_COUNT> JOINT_LISTS = {
    &CustomKranix::transformationJoints1, &CustomKranix::transformationJoints2,
    &CustomKranix::transformationJoints3, &CustomKranix::transformationJoints4,
    &CustomKranix::transformationJoints5};

constexpr std::array<WeaponList CustomKranix::*, CustomKranix::SLOT_COUNT> WEAPON_LISTS = {
    &CustomKranix::weapons1, &CustomKranix::weapons2, &CustomKranix::weapons3, &CustomKranix::weapons4,
    &CustomKranix::weapons5};

constexpr std::array<MotionList CustomKranix::*, CustomKranix::MOTION_COUNT> MOTION_LISTS = {
    &CustomKranix::motion1Components, &CustomKranix::motion2Components, &CustomKranix::motion3Components,
    &CustomKranix::motion4Components, &CustomKranix::motion5Components, &CustomKranix::motion6Components,
    &CustomKranix::motion7Components, &CustomKranix::motion8Components, &CustomKranix::motion9Components,
    &CustomKranix::motion10Components};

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
    if (index < 0 || static_cast<std::size_t>(index) >= N)
        return nullptr;
    return &(robot.*lists[static_cast<std::size_t>(index)]);
}

template <typename Item>
void appendTo(std::vector<Handle<Item>>* list, Item& item) {
    if (list)
        list->emplace_back(item);
}

// A level picks its table entry; a level outside the table leaves the value as it was.
template <std::size_t N>
void setFromLevel(float& value, const std::array<float, N>& table, int level, float scale = 1.0f) {
    if (level >= 0 && static_cast<std::size_t>(level) < N)
        value = table[static_cast<std::size_t>(level)] * scale;
}

} // namespace

CustomKranix::CustomKranix() {
    aiFunctions.reserve(AI_FUNCTION_COUNT);
    for (int i = 0; i < AI_FUNCTION_COUNT; ++i)
        aiFunctions.push_back(std::make_shared<CustomKranixAIFunction>());
}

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
    for (const Handle<CustomKranixComponent>& part : customKranixComponents)
        if (part)
            sortComponent(*part, mainBodyMass);
    calculateTransformationDurations();
    setControllerLevels();
}

void CustomKranix::setControllerLevels() {
    balancingForce = totalMass * CONTROLLER_FORCE_PER_MASS;
    directionForce = directionSpeedVal == NO_STEERING_LEVEL ? 0.0f : totalMass * CONTROLLER_FORCE_PER_MASS;
    setFromLevel(balancingSpeed, BALANCING_SPEEDS, balancingSpeedVal);
    setFromLevel(directionSpeed, DIRECTION_SPEEDS, directionSpeedVal);
}

// The first kind that matches decides the part's lists; a weapon's slot list comes on top.
void CustomKranix::sortComponent(CustomKranixComponent& part, float mainBodyMass) {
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
    for (const Handle<BotDamageTaker>& taker : part.botDamageTakers)
        if (taker)
            taker->bot = Handle<Bot>(*this);
    addTeamColourSetter(part.teamColourSetter);
}

void CustomKranix::sortShieldComponent(CustomKranixShieldComponent& part, float mainBodyMass) {
    shieldComponents.emplace_back(part);
    if (NoRgBodyBotComponent* shieldHealth = part.noRgBodyBotComponent.get()) {
        shieldHealth->bot = Handle<Bot>(*this);
        // The mass given in this call: the template's own main body mass is not the robot's.
        shieldHealth->newRgBodyMass = mainBodyMass / SHIELD_MASS_DIVISOR;
        addBotComponent(Handle<BotComponent>(*shieldHealth));
    }
    addTeamColourSetter(part.teamColourSetter);
}

void CustomKranix::sortMotionComponent(CustomKranixMotionComponent& part) {
    for (int motion = CustomKranixMotionComponent::FIRST_MOTION;
         motion <= CustomKranixMotionComponent::LAST_MOTION; ++motion)
        if (part.isActionLinked(motion))
            appendTo(motionComponents(motion), part);
    if (auto* limb = dynamic_cast<CustomKranixLimbComponent*>(&part)) {
        limbComponents.emplace_back(*limb);
        addBotComponent(limb->limbBotComponent);
    } else if (auto* wheel = dynamic_cast<CustomKranixWheelComponent*>(&part)) {
        wheelComponents.emplace_back(*wheel);
        addBotComponent(wheel->limbBotComponent);
    }
}

void CustomKranix::sortWeapon(CustomKranixWeapon& weapon) {
    appendTo(weapons(weapon.weaponSlot), weapon);
    if (auto* melee = dynamic_cast<CustomKranixMeleeWeapon*>(&weapon))
        meleeWeapons.emplace_back(*melee);
}

void CustomKranix::addTeamColourSetter(const Handle<TeamColourSetter>& setter) {
    if (setter)
        teamColourSetters.push_back(setter);
}

// A template without its damage part gives nothing to register.
void CustomKranix::addBotComponent(const Handle<BotComponent>& part) {
    if (part)
        botComponents.push_back(part);
}

void CustomKranix::addJoint(TransformationJointComponent& joint) {
    appendTo(transformationJoints(joint.transformSlot), joint);
}

void CustomKranix::calculateTransformationDurations() {
    for (std::size_t slot = 0; slot < SLOT_DURATIONS.size(); ++slot)
        calculateTransformationDurations(this->*JOINT_LISTS[slot], this->*SLOT_DURATIONS[slot].transformation,
                                         this->*SLOT_DURATIONS[slot].detransformation);
}

void CustomKranix::calculateTransformationDurations(const JointList& joints, float& transformationDuration,
                                                    float& detransformationDuration) {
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

void CustomKranix::initJointsForTestingOnly() {
    for (JointList CustomKranix::*list : JOINT_LISTS)
        this->*list = JointList{};
    initJointsForTestingOnly(transform());
}

void CustomKranix::initJointsForTestingOnly(const Transform& parent) {
    for (std::size_t i = 0; i < parent.childCount(); ++i) {
        Transform& child = parent.child(i);
        if (auto* joint = child.getComponent<TransformationJointComponent>())
            addJoint(*joint);
        initJointsForTestingOnly(child);
    }
}

CustomKranix::JointList* CustomKranix::transformationJoints(int slot) {
    return listAt(*this, JOINT_LISTS, slot);
}

CustomKranix::WeaponList* CustomKranix::weapons(int slot) {
    return listAt(*this, WEAPON_LISTS, slot);
}

CustomKranix::MotionList* CustomKranix::motionComponents(int motion) {
    return listAt(*this, MOTION_LISTS, motion - CustomKranixMotionComponent::FIRST_MOTION);
}

void CustomKranix::startExtra() {
    balancingState = BalancingState::UPRIGHT;
    forwardRef = uprightForwardRef;
}

// ---- In battle.

// ---- Transformations.

namespace {
constexpr std::array<bool CustomKranix::*, CustomKranix::SLOT_COUNT> CAN_TRANSFORM = {
    &CustomKranix::canTransform1, &CustomKranix::canTransform2, &CustomKranix::canTransform3,
    &CustomKranix::canTransform4, &CustomKranix::canTransform5};
constexpr std::array<bool CustomKranix::*, CustomKranix::SLOT_COUNT> CAN_DETRANSFORM = {
    &CustomKranix::canDetransform1, &CustomKranix::canDetransform2, &CustomKranix::canDetransform3,
    &CustomKranix::canDetransform4, &CustomKranix::canDetransform5};

bool slotFlag(const CustomKranix& robot,
              const std::array<bool CustomKranix::*, CustomKranix::SLOT_COUNT>& flags, int n) {
    return n >= 1 && n <= CustomKranix::SLOT_COUNT && robot.*flags[static_cast<size_t>(n - 1)];
}
} // namespace

bool CustomKranix::canTransformSlot(int n) const {
    return slotFlag(*this, CAN_TRANSFORM, n);
}
bool CustomKranix::canDetransformSlot(int n) const {
    return slotFlag(*this, CAN_DETRANSFORM, n);
}
void CustomKranix::transformSlot(int) {}
void CustomKranix::detransformSlot(int) {}

// ---- Settings.

float CustomKranix::mainBodyMass() const {
    const Rigidbody* mainBody = mainRgBody.get();
    return mainBody ? mainBody->mass() : 0.0f;
}

void CustomKranix::setMainBodyMass(float mass) {
    if (Rigidbody* mainBody = mainRgBody.get())
        mainBody->setMass(mass);
}

float CustomKranix::computeAndGetTotalMass() {
    totalMass = Utils::calculateTotalMass(transform());
    return totalMass;
}

void CustomKranix::clearAI() {
    AIFunctionList functions;
    functions.reserve(AI_FUNCTION_COUNT);
    for (int i = 0; i < AI_FUNCTION_COUNT; ++i)
        functions.push_back(std::make_shared<CustomKranixAIFunction>());
    aiFunctions = std::move(functions);
}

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

void CustomKranix::computeDamageTargetPos() {
    damageTargetPos = Vector3::zero();
    const std::vector<const Collider*> colliders = damageTargetColliders();
    if (colliders.empty())
        return;
    Vector3 mean = Vector3::zero();
    for (const Collider* collider : colliders)
        mean += getColliderCenter(*collider);
    mean /= static_cast<float>(colliders.size());
    // Strictly nearer than the best so far: the first of equally near colliders wins.
    const Collider* chosen = nullptr;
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
    const bool hasCentre = dynamic_cast<const BoxCollider*>(&collider) ||
                           dynamic_cast<const CapsuleCollider*>(&collider) ||
                           dynamic_cast<const SphereCollider*>(&collider);
    return hasCentre ? collider.transform().transformPoint(collider.center())
                     : collider.transform().position();
}

} // namespace kx
