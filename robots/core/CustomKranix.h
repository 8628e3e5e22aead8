#pragma once

#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"
#include "robots/ai/CustomKranixAIFunction.h"
#include "robots/files/CustomKranixRecord.h"
#include "units/core/Bot.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace kx {

class Collider;
class CustomKranixBodyComponent;
class CustomKranixComponent;
class CustomKranixLimbComponent;
class CustomKranixMeleeWeapon;
class CustomKranixMotionComponent;
class CustomKranixShieldComponent;
class CustomKranixWeapon;
class CustomKranixWheelComponent;
class GameObject;
class TransformationJointComponent;
class Transform;

// A robot the player built from parts. It is never set up by hand: the robot builder
// instantiates the base template, docks the part tree and then calls customKranixInit once, which
// takes the saved values over and sorts every part into the typed lists below.
class CustomKranix : public Bot {
public:
    enum class BalancingState { UPRIGHT = 0, BELLY = 1, BACK = 2 };

    using ComponentList = std::vector<Handle<CustomKranixComponent>>;
    using JointList = std::vector<Handle<TransformationJointComponent>>;
    using WeaponList = std::vector<Handle<CustomKranixWeapon>>;
    using MotionList = std::vector<Handle<CustomKranixMotionComponent>>;
    using AIFunctionList = std::vector<std::shared_ptr<CustomKranixAIFunction>>;

    static constexpr int SLOT_COUNT = 5;    // transform slots and weapon slots, stored 0 to 4
    static constexpr int MOTION_COUNT = 10; // robot motions, numbered 1 to 10
    static constexpr int AI_FUNCTION_COUNT = 5;
    static constexpr float SHIELD_MASS_DIVISOR = 10.0f; // a shield weighs a tenth of the main body
    static constexpr float CONTROLLER_FORCE_PER_MASS = 400.0f;
    // The physics step the controllers are sized for (the sandbox runs at it, or finer in slow
    // motion, which only steadies them).
    static constexpr float CONTROLLER_STEP = 0.02f;
    static constexpr int NO_STEERING_LEVEL = 5; // steering level without a steering force
    static constexpr std::array<float, 5> BALANCING_SPEEDS = {2.0f, 2.5f, 3.5f, 6.0f, 10.0f};
    static constexpr std::array<float, 5> DIRECTION_SPEEDS = {2.0f, 3.0f, 5.0f, 7.0f, 10.0f};
    static constexpr std::array<float, 4> SIDEWAYS_STABILITY_PER_MASS = {0.0f, 10.0f, 30.0f, 100.0f};

    // Set in the base template.
    std::vector<Handle<Transform>> dockingSpaces; // index = docking-space key of the robot record
    Handle<Transform> uprightForwardRef;
    Handle<Transform> bellyForwardRef;
    Handle<Transform> backForwardRef;
    Handle<Transform> patrolDir;
    Handle<Transform> body;
    Handle<GameObject> mesh;
    Handle<Collider> coll;

    // Parts, filled by customKranixInit.
    ComponentList customKranixComponents;                          // build order, depth first
    std::vector<Handle<CustomKranixBodyComponent>> bodyComponents; // weapons included
    std::vector<Handle<CustomKranixShieldComponent>> shieldComponents;
    std::vector<Handle<CustomKranixLimbComponent>> limbComponents;
    std::vector<Handle<CustomKranixWheelComponent>> wheelComponents;
    std::vector<Handle<CustomKranixMeleeWeapon>> meleeWeapons; // also in a weapon list
    JointList transformationJoints1, transformationJoints2, transformationJoints3, transformationJoints4,
        transformationJoints5;
    WeaponList weapons1, weapons2, weapons3, weapons4, weapons5;
    SoundList transformSounds1, detransformSounds1, transformSounds2, detransformSounds2;
    SoundList transformSounds3, detransformSounds3, transformSounds4, detransformSounds4;
    SoundList transformSounds5, detransformSounds5;
    MotionList motion1Components, motion2Components, motion3Components, motion4Components, motion5Components,
        motion6Components, motion7Components, motion8Components, motion9Components, motion10Components;

    // Key bindings and menu values stored in the robot file.
    std::string attack1Key, attack2Key, attack3Key, attack4Key, attack5Key;
    std::string transformation1Key, transformation2Key, transformation3Key, transformation4Key,
        transformation5Key;
    std::string uprightKey, bellyKey, backKey, balancingKey;
    std::string motion1Key, motion2Key, motion3Key, motion4Key, motion5Key, motion6Key, motion7Key,
        motion8Key, motion9Key, motion10Key;
    bool motion1Checkbox = false, motion2Checkbox = false, motion3Checkbox = false, motion4Checkbox = false,
         motion5Checkbox = false, motion6Checkbox = false, motion7Checkbox = false, motion8Checkbox = false,
         motion9Checkbox = false, motion10Checkbox = false;
    std::string forwardKey, backwardsKey, leftKey, rightKey, turnLeftKey, turnRightKey;
    float turnSpeed = 0.0f; // stored only
    float camUp = 0.0f;     // camera anchor above the main body
    float camBack = 0.0f;   // third-person camera behind the body
    BalancingState balancingState = BalancingState::UPRIGHT;
    Handle<Transform> forwardRef; // reference of the current posture
    int balancingSpeedVal = 0;    // level 0 to 4
    int directionSpeedVal = 0;    // level 0 to 5
    bool doBalancing = true;
    bool shouldLoseBalancingDueToHeight = false; // stored and returned only
    int sidewaysStabilityForceLevel = 0;         // level 0 to 3
    int easyModeMotionSpeed = 0;                 // the editor's easy mode
    int easyModeAI = 0;
    AIFunctionList aiFunctions;
    float heightOffset = 0.0f; // added to the y of a placed robot
    float totalMass = 0.0f;
    std::string description;

    // State.
    Vector3 initPosition;
    float sidewaysStabilityForce = 0.0f;
    bool canTransform1 = true, canTransform2 = true, canTransform3 = true, canTransform4 = true,
         canTransform5 = true;
    bool canDetransform1 = false, canDetransform2 = false, canDetransform3 = false, canDetransform4 = false,
         canDetransform5 = false;
    float transformation1Duration = 0.0f, detransformation1Duration = 0.0f;
    float transformation2Duration = 0.0f, detransformation2Duration = 0.0f;
    float transformation3Duration = 0.0f, detransformation3Duration = 0.0f;
    float transformation4Duration = 0.0f, detransformation4Duration = 0.0f;
    float transformation5Duration = 0.0f, detransformation5Duration = 0.0f;
    float balancingForce = 0.0f, balancingSpeed = 0.0f;
    float directionForce = 0.0f, directionSpeed = 0.0f;
    Vector3 aiHitTarget;
    bool performMove = false;
    Vector3 moveDestination;
    bool movePathFinding = false;
    float AIUpwardsForce = 0.0f, AIRightForce = 0.0f, AIForwardsForce = 0.0f;
    int action15State = 0;
    Vector3 action15TargetPos;
    float action15TimeInState = 0.0f;
    float nextTimeToSetDestination = 0.0f;
    float initHealth_CustomKranix = 0.0f;
    int price_CustomKranix = 0;
    bool commandedToMove = false;
    Vector3 commandedMoveDestination;
    bool controllerDirectioning = true;
    Vector3 damageTargetPos;

    // Five AI functions of ten empty states each.
    CustomKranix();
    CustomKranix(const CustomKranix& other) = default;

    // Once per robot, after its parts are docked: appends to the lists without clearing them.
    // The lists handed in are taken over, so the record that supplied them shares their entries.
    void customKranixInit(int price_CustomKranix, int balancingSpeedVal, int directionSpeedVal,
                          bool shouldLoseBalancingDueToHeight, std::string description,
                          int sidewaysStabilityForceLevel, int easyModeMotionSpeed,
                          float initHealth_CustomKranix, float mainBodyMass, float camUp, float camBack,
                          float turnSpeed, float heightOffset, float totalMass, int easyModeAI,
                          AIFunctionList aiFunctions, SoundList transformSounds1,
                          SoundList detransformSounds1, SoundList transformSounds2,
                          SoundList detransformSounds2, SoundList transformSounds3,
                          SoundList detransformSounds3, SoundList transformSounds4,
                          SoundList detransformSounds4, SoundList transformSounds5,
                          SoundList detransformSounds5, ComponentList customKranixComponents);

    // Each slot's durations: the longest delay plus movement over its joints, 0 without joints.
    // The main body's moment of inertia about each axis that keeps the balancing and steering
    // controllers settling for a robot of totalMass: both push with CONTROLLER_FORCE_PER_MASS times
    // the total mass, and each step takes F x dt / I of the speed error away, so I >= 2 x F x dt.
    static Vector3 controllerInertia(float totalMass);

    void calculateTransformationDurations();
    static void calculateTransformationDurations(const JointList& joints, float& transformationDuration,
                                                 float& detransformationDuration);

    // The editor adds and removes parts after customKranixInit, so its transform test rebuilds
    // the joint lists from the tree first: depth first, the robot's own object not included.
    void initJointsForTestingOnly();
    void initJointsForTestingOnly(const Transform& parent);

    // The list of transform or weapon slot 0 to 4, of robot motion 1 to 10; null outside.
    JointList* transformationJoints(int slot);
    WeaponList* weapons(int slot);
    MotionList* motionComponents(int motion);

    void startExtra() override;
    Vector3 getTPSCamOffset() const override { return {0.0f, 0.0f, -camBack}; }
    int price() override { return price_CustomKranix; }
    float getAmmoMeter() override { return 1.0f; }
    float initHealth() override { return initHealth_CustomKranix; }
    bool showStandardAimer() override { return true; }
    float stationaryHeightToGround() override { return heightOffset; }
    bool loseBalancingDueToHeight() override { return shouldLoseBalancingDueToHeight; }

    // ---- In battle: frame hooks, motions, postures, attacks, orders, direct control, death.
    static constexpr float GROUND_RAY_LENGTH = 1000.0f;
    static constexpr float POSTURE_TURN_IMPULSE_PER_MASS = 50.0f; // rolling between belly and back
    static constexpr float REPLAN_INTERVAL = 0.5f;                // seconds between path re-plans
    static constexpr float REPLAN_AHEAD = 0.1f;         // the re-planned agent starts this far ahead
    static constexpr float LEADING_COS = 0.7071f;       // a target within 45 degrees of ahead leads
    static constexpr float TARGET_WAIT_DISTANCE = 1.5f; // the target waits beyond this lead
    static constexpr float TARGET_GO_DISTANCE = 1.0f;   // and goes on again within this one
    static constexpr float LAST_STRETCH = 4.0f;         // remaining path taken straight
    static constexpr float LAST_STRETCH_TOLERANCE = 1.0f;
    static constexpr float STOP_TARGET_AHEAD = 3.0f; // a stopped robot steers straight at this
    static constexpr int PAD_SLOT = 1;               // the control pad's transform slot

    // Bot's hooks.
    void activateForBattleExtra() override;
    void updateExtra() override;
    void fixedUpdateExtra() override;
    void AIProcessing() override;
    void processPathFinding() override;
    void stop() override;
    void controlProcessing(Camera& mainCamera, Transform& aimer) override;
    void moveCommand(const Vector3& destination) override;
    void attackCommand(Bot* enemy) override;
    void killExtra() override;
    void takeControlExtra() override;
    void releaseControlExtra() override;

    // The steering controller of the current posture, with the robot's level values.
    void directioning();
    // Every motion part of the ten lists forgets its actions and takes the tick's aim point.
    void initMotionComponents(const Vector3& hitTarget);
    void weaponsAIProcessing(const Vector3& hitTarget);

    // Robot motion n (1 to 10) for this tick; any other n does nothing.
    void motionAction(int n);
    void motion1Action() { motionAction(1); }
    void motion2Action() { motionAction(2); }
    void motion3Action() { motionAction(3); }
    void motion4Action() { motionAction(4); }
    void motion5Action() { motionAction(5); }
    void motion6Action() { motionAction(6); }
    void motion7Action() { motionAction(7); }
    void motion8Action() { motionAction(8); }
    void motion9Action() { motionAction(9); }
    void motion10Action() { motionAction(10); }

    // Switching straight between belly and back gives the body a turning push.
    void setUprightBalancingState();
    void setBellyBalancingState();
    void setBackBalancingState();

    // Each weapon decides by itself whether it fires now.
    void attack(const WeaponList& weapons, const Vector3& target, bool AIShooting);
    void attack1(const Vector3& target, bool AIShooting) { attack(weapons1, target, AIShooting); }
    void attack2(const Vector3& target, bool AIShooting) { attack(weapons2, target, AIShooting); }
    void attack3(const Vector3& target, bool AIShooting) { attack(weapons3, target, AIShooting); }
    void attack4(const Vector3& target, bool AIShooting) { attack(weapons4, target, AIShooting); }
    void attack5(const Vector3& target, bool AIShooting) { attack(weapons5, target, AIShooting); }

    // Starts or continues a move of the agent: without path finding the target jumps there.
    void moveCustomKranix(const Vector3& destination, bool pathFinding);
    bool areAnyDirectionKeysPressed() const;
    // The object the agent carries, which the robot walks and turns toward; null when none.
    Transform* motionTargetTransform() const;

    // ---- Transformations of the five slots.
    // Slot n is 1 to 5; any other n does nothing and may do neither. A move tells each joint of
    // the slot to move after its own delay, plays the slot's sounds at their times, bars a second
    // move and allows the opposite one once the slot's duration has passed. Every wait is a
    // routine of the robot, so death drops what has not happened yet; none ends within the call.
    enum class SlotMove { TRANSFORM, DETRANSFORM };
    void transformSlot(int n);
    void detransformSlot(int n);
    bool canTransformSlot(int n) const;
    bool canDetransformSlot(int n) const;
    // The move only while its flag allows it.
    void transformSlotWithCheck(int n);
    void detransformSlotWithCheck(int n);
    // Every joint of the slot jumps to the pose at once; no flags, sounds or routines.
    void transformSlotImmediate(int n);
    void detransformSlotImmediate(int n);
    // Routines that set the slot's flag after time seconds.
    void scheduleAllowTransformSlot(int n, float time);
    void scheduleAllowDetransformSlot(int n, float time);

    void transform1() { transformSlot(1); }
    void transform2() { transformSlot(2); }
    void transform3() { transformSlot(3); }
    void transform4() { transformSlot(4); }
    void transform5() { transformSlot(5); }
    void detransform1() { detransformSlot(1); }
    void detransform2() { detransformSlot(2); }
    void detransform3() { detransformSlot(3); }
    void detransform4() { detransformSlot(4); }
    void detransform5() { detransformSlot(5); }
    void transform1WithCheck() { transformSlotWithCheck(1); }
    void transform2WithCheck() { transformSlotWithCheck(2); }
    void transform3WithCheck() { transformSlotWithCheck(3); }
    void transform4WithCheck() { transformSlotWithCheck(4); }
    void transform5WithCheck() { transformSlotWithCheck(5); }
    void detransform1WithCheck() { detransformSlotWithCheck(1); }
    void detransform2WithCheck() { detransformSlotWithCheck(2); }
    void detransform3WithCheck() { detransformSlotWithCheck(3); }
    void detransform4WithCheck() { detransformSlotWithCheck(4); }
    void detransform5WithCheck() { detransformSlotWithCheck(5); }
    void transform1Immediate() { transformSlotImmediate(1); }
    void transform2Immediate() { transformSlotImmediate(2); }
    void transform3Immediate() { transformSlotImmediate(3); }
    void transform4Immediate() { transformSlotImmediate(4); }
    void transform5Immediate() { transformSlotImmediate(5); }
    void detransform1Immediate() { detransformSlotImmediate(1); }
    void detransform2Immediate() { detransformSlotImmediate(2); }
    void detransform3Immediate() { detransformSlotImmediate(3); }
    void detransform4Immediate() { detransformSlotImmediate(4); }
    void detransform5Immediate() { detransformSlotImmediate(5); }
    void scheduleAllowTransform1(float time) { scheduleAllowTransformSlot(1, time); }
    void scheduleAllowTransform2(float time) { scheduleAllowTransformSlot(2, time); }
    void scheduleAllowTransform3(float time) { scheduleAllowTransformSlot(3, time); }
    void scheduleAllowTransform4(float time) { scheduleAllowTransformSlot(4, time); }
    void scheduleAllowTransform5(float time) { scheduleAllowTransformSlot(5, time); }
    void scheduleAllowDetransform1(float time) { scheduleAllowDetransformSlot(1, time); }
    void scheduleAllowDetransform2(float time) { scheduleAllowDetransformSlot(2, time); }
    void scheduleAllowDetransform3(float time) { scheduleAllowDetransformSlot(3, time); }
    void scheduleAllowDetransform4(float time) { scheduleAllowDetransformSlot(4, time); }
    void scheduleAllowDetransform5(float time) { scheduleAllowDetransformSlot(5, time); }

    // Routines: after time seconds the joint is told to move, the clip plays once on
    // midRangeAudioSource (leaving its other sounds alone).
    void doTransformComponent(float time, TransformationJointComponent& joint);
    void doDetransformComponent(float time, TransformationJointComponent& joint);
    void playTransformSound(float time, AudioClipRef clip, float volume);

    // ---- Settings, masses and the damage target.
    // Map files keep a robot as its robot record.
    bool isCustomKranix() const override { return true; }
    std::shared_ptr<CustomKranixRecord> createCustomKranixRecord() override;
    // The editor's values; each takes effect where the robot reads it (health at the next init).
    void setInitHealth(float initHealth) { initHealth_CustomKranix = initHealth; }
    void setPrice(int price) { price_CustomKranix = price; }
    // The main rigid body's mass; 0 without a main body.
    float mainBodyMass() const;
    void setMainBodyMass(float mass);
    // Every rigid body under the robot's root, the root's own included; kept in totalMass.
    float computeAndGetTotalMass();
    const std::vector<Handle<CustomKranixLimbComponent>>& getLimbComponents() const { return limbComponents; }
    const std::vector<Handle<CustomKranixWheelComponent>>& getWheelComponents() const {
        return wheelComponents;
    }
    // The list itself: a program set here is shared with whoever handed it over.
    const AIFunctionList& getAI() const { return aiFunctions; }
    void setAI(AIFunctionList functions) { aiFunctions = std::move(functions); }
    // A new program of five empty functions; lists held elsewhere keep the old ones.
    void clearAI();

    // The point enemies aim at, as an offset from the main body: the centre of the collider
    // nearest to the mean centre of the hit colliders of the body parts docked directly on the
    // main body (in the editing pose, when saving); (0, 0, 0) when there are none.
    void computeDamageTargetPos();
    Vector3 getDamageTargetPos() const { return damageTargetPos; }
    void setDamageTargetPos(const Vector3& target) { damageTargetPos = target; }
    // The world centre of a box, capsule or sphere; any other collider counts at its transform.
    static Vector3 getColliderCenter(const Collider& collider);
    // A collider is chosen only when it lies nearer than this to the mean centre.
    static constexpr float DAMAGE_TARGET_SEARCH_DISTANCE = 1000.0f;

private:
    void setControllerLevels();
    void raiseInertiaForControllers();
    void sortComponent(CustomKranixComponent& part, float mainBodyMass);
    void sortBodyComponent(CustomKranixBodyComponent& part);
    void sortShieldComponent(CustomKranixShieldComponent& part, float mainBodyMass);
    void sortMotionComponent(CustomKranixMotionComponent& part);
    void sortWeapon(CustomKranixWeapon& weapon);
    void addBotComponent(const Handle<BotComponent>& part);
    void addTeamColourSetter(const Handle<TeamColourSetter>& setter);
    void addJoint(TransformationJointComponent& joint);

    // ---- In battle (private).
    // The AI program's view of this robot, made on the first tick: a copy of the robot (a
    // template instantiated) starts without one rather than talking to the original.
    class AIRobotSlot {
    public:
        AIRobotSlot();
        AIRobotSlot(const AIRobotSlot&);
        AIRobotSlot& operator=(const AIRobotSlot&);
        ~AIRobotSlot();
        class CustomKranixAIRobot& get(CustomKranix& robot);

    private:
        std::unique_ptr<class CustomKranixAIRobot> adapter_;
    };

    void initAIFunctions();
    void balancing();
    void setPosture(BalancingState posture, const Handle<Transform>& reference);
    void applyAIForces();
    void padTransformRequest();
    void placeMotionTarget(const Vector3& position);
    bool targetLeads(const Transform& target) const;

    AIRobotSlot aiRobot;

    // ---- Transformations (private).
    void startSlotMove(int n, SlotMove move);
    void orderSlotJoints(int n, SlotMove move, bool immediate);
    void playSlotSounds(const SoundList& list);
    void scheduleAllow(int n, SlotMove move, float time);
    void orderJoint(float time, TransformationJointComponent& joint, SlotMove move);
    Routine jointOrderRoutine(float time, Handle<TransformationJointComponent> joint, SlotMove move);
    Routine allowRoutine(float time, bool CustomKranix::*flag);
    Routine soundRoutine(float time, AudioClipRef clip, float volume);

    // ---- Settings (private).
    // Every collider of the hit markers of the body parts directly under the main body.
    std::vector<const Collider*> damageTargetColliders() const;
};

} // namespace kx
