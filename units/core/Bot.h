#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"
#include "platform/physics/RaycastHit.h"
#include "sandbox/Map.h"
#include "units/core/AIMode.h"

#include <memory>
#include <string>
#include <vector>

namespace kx {

class Animator;
class AudioSource;
class BotComponent;
class Camera;
class CustomKranixRecord;
class EnemyDetector;
class ForceShieldBotComponent;
class GameObject;
class Joint;
class JointAngleCopy;
class NavMeshAgent;
class Rigidbody;
class TargetPoints;
class TeamColourSetter;
class Transform;
class TransformCopier;

// Base of every battle unit, on the root object of the unit's template. It runs the common steps
// of a unit's life (start, every frame, every physics step, battle wake-up, death) and calls the
// unit type's hooks from them: the hooks end in Extra.
//
// Every frame: AIProcessing() while alive, active and not under direct control, then always
// updateExtra(). Every physics step: path following and the ground tests while alive and active,
// then always fixedUpdateExtra(). Units stand frozen (kinematic main body, inactive) from their
// start until activateForBattle() wakes them.
//
// Balancing and steering torques are proportional to the angular-speed error, so each physics
// step multiplies that error by about 1 - F * dt / I (F the routine's force, I the main body's
// moment of inertia about the axis, dt the physics step). Unit templates must give the main body
// I >= 2 * F * dt about every balanced axis: below F * dt each step overshoots, below F * dt / 2 the
// body spins up instead of settling, and the margin leaves room for the target speed, which moves
// with the tilt.
class Bot : public Component {
public:
    // Set in the unit's template (for a robot, by the robot builder).
    Handle<Rigidbody> mainRgBody;   // position and forward of the unit
    Handle<Transform> motionTarget; // carries the agent; the body walks and turns toward it
    Handle<EnemyDetector> enemyDetector;
    Handle<TargetPoints> targetPoints;
    Handle<GameObject> selectionCircle; // shown while selected; destroyed at death
    Handle<GameObject> healthBar;       // may be absent
    Handle<Transform> camAnchor;        // followed by the camera under direct control
    Handle<NavMeshAgent> agent;
    float pfMaxDist = 0.0f;                  // how far the motion target may lead the body while path finding
    Handle<AudioSource> midRangeAudioSource; // transformations, weapons, body
    Handle<AudioSource> closeRangeAudioSource; // footsteps
    AudioClipRef transformSound;
    AudioClipRef deTransformSound;
    Handle<JointAngleCopy> jointAngleCopy;   // destroyed at death, so the body goes limp
    Handle<TransformCopier> transformCopier; // likewise
    std::vector<Handle<BotComponent>> botComponents;
    std::vector<Handle<Joint>> joints; // destroyed half a second after death
    std::vector<Handle<Rigidbody>> rgBodies;
    std::vector<Handle<TeamColourSetter>> teamColourSetters;

    // State.
    float nextTimeCanTransformSound = 0.0f;
    float nextTimeCanDeTransformSound = 0.0f;
    float health = 0.0f; // no upper bound
    bool alive = true;
    bool active = false; // woken for battle; cleared at death
    bool controlled = false;
    bool pathFinding = false;
    int prefabIndex = 0;
    int team = 0; // 0 red, 1 blue, 2 gold, 3 green
    float damageMultiplier = 0.0f;
    float healthMultiplier = 0.0f;
    float shootingRange = 0.0f;
    float vision = 0.0f;
    float shootingDeviation = 0.0f; // degrees
    float stunResistance = 0.0f;    // stored and saved only
    float reactionTime = 0.0f;      // stored and saved only
    AIMode aimode = AIMode::GUARD;
    RaycastHit hit;                             // scratch of the unit's own ray tests
    float distanceToSomethingCanStandOn = 0.0f; // 1000 when nothing lies below
    float distanceToGround = 0.0f;              // 1000 when nothing lies below
    bool heightAllowsBalancing = true;
    Vector3 pointCanStandOn; // kept when the downward ray misses
    Vector3 destination;
    float nextTimeCanFootStepSound = 0.0f;

    // How long a dead unit takes to come apart, collapse and vanish (seconds of game time).
    static constexpr float DETACH_DELAY = 0.5f;
    static constexpr float COLLAPSE_DELAY_MIN = 6.0f;
    static constexpr float COLLAPSE_DELAY_MAX = 7.0f;
    static constexpr float HIDE_DELAY = 9.0f;
    // Longest wait of a unit woken for battle.
    static constexpr float MAX_ACTIVATION_DELAY = 0.5f;

    Bot() = default;
    Bot(const Bot& other) = default;

    // Set-up; each call restores full health for the unit and every part and recolours by team.
    void init(int team, float damageMultiplier, float healthMultiplier, float shootingRange, float vision,
              float shootingDeviation, float stunResistance, float reactionTime, AIMode aimode);
    void init(int prefabIndex, int team, float damageMultiplier, float healthMultiplier, float shootingRange,
              float vision, float shootingDeviation, float stunResistance, float reactionTime, AIMode aimode);
    void setPrefabIndex(int index) { prefabIndex = index; }
    int getPrefabIndex() const { return prefabIndex; }

    // Registry of started units, in start order. A unit leaves it when it is destroyed, and every
    // scene load empties the list.
    static inline std::vector<Handle<Bot>> repo;
    static std::vector<Handle<Bot>>& getRepo() { return repo; }
    // The listed units that still exist, in registry order (dead ones included).
    static std::vector<Bot*> getUnits();
    static void removeFromRepo(const Bot* unit);
    // A new empty list; a copy taken earlier keeps its contents.
    static void clearRepo() { repo = {}; }

    // Wakes the unit after a random 0 to 0.5 s, or at the next frame.
    void activateForBattle();
    void activateForBattleImmediate();

    void takeControl();
    void releaseControl();
    bool isControlled() const { return controlled; }

    // With path finding the agent walks to destination and the unit follows it; without, the
    // motion target jumps there and the unit heads straight for it.
    void move(const Vector3& destination, bool pathFinding);
    Vector3 getPos() const;
    Vector3 forwardDir() const;
    Vector3 forwardDirHoz() const; // vertical part dropped, not normalised
    Vector3 getPointCanStandOn() const { return pointCanStandOn; }

    bool isAlive() const { return alive; }
    int getTeam() const { return team; }
    float getVision() const { return vision; }
    float getDamageMultiplier() const { return damageMultiplier; }
    float getHealthMultiplier() const { return healthMultiplier; }
    float getShootingRange() const { return shootingRange; }
    float getShootingDeviation() const { return shootingDeviation; }
    AIMode getAIMode() const { return aimode; }

    // Damage, final amounts (weapons come through Damage::hit, which scales by the attacker). The
    // checked entry ignores hits between team mates unless the map allows friendly fire; an
    // attacker that is null or being destroyed always passes. doDamage has no team test.
    void doDamageCheckFriendlyFire(float damage, Bot* enemy);
    void doDamage(float damage, Bot* enemy);
    // The rule of both checked entries (units and unit parts) for a victim of victimTeam.
    static bool hitCounts(int victimTeam, const Bot* enemy);
    // The attacker as perception hears of it: null when none or being destroyed.
    static Bot* attacker(Bot* enemy);
    float getHealth() const { return health; }
    void addHealth(float healthAmount) { health += healthAmount; }
    // 0 at no health left (and for a unit whose full health is 0 or less).
    float getHealthRatio();
    // Destroys every object on the unit-strength layer under parent, with its subtree.
    static void removeStrengthColliders(Transform& parent);

    void showHealth();
    void hideHealth();
    void showComponentHealth();
    void hideComponentHealth();

    // Map records of the live units (dead ones included), for saving the map.
    std::shared_ptr<Map::UnitRecord> getUnitRecord() const;
    static std::vector<std::shared_ptr<Map::UnitRecord>> getBotRecords();
    static std::vector<std::shared_ptr<Map::CustomUnitRecord>> getCustomBotRecords();

    void setNextTimeCanTransformSound();
    void setNextTimeCanDeTransformSound();
    void playFootStepSound(const AudioClipRef& footstepSound, float volume);

    // Hooks of the unit types. The first group has a base behaviour.
    virtual void processPathFinding();
    virtual void stop();
    virtual void transformBot() {}
    virtual void deTransformBot() {}
    virtual void processForceFieldDamage(ForceShieldBotComponent& forceShieldBotComponent);
    virtual Vector3 getTPSCamOffset() const { return {0.0f, 0.0f, -5.0f}; }
    // A user-built robot saves as a whole robot record rather than a unit record.
    virtual bool isCustomKranix() const { return false; }
    virtual std::shared_ptr<CustomKranixRecord> createCustomKranixRecord() { return nullptr; }

    virtual int price() = 0;
    virtual float getAmmoMeter() = 0;
    virtual float initHealth() = 0;
    virtual void controlProcessing(Camera& mainCamera, Transform& aimer) = 0;
    virtual void moveCommand(const Vector3& destination) = 0;
    virtual void attackCommand(Bot* enemy) = 0;
    virtual bool showStandardAimer() = 0;
    virtual void killExtra() = 0;
    virtual void AIProcessing() = 0;
    virtual void startExtra() = 0;
    virtual void updateExtra() = 0;
    virtual void fixedUpdateExtra() = 0;
    virtual void activateForBattleExtra() = 0;
    virtual void takeControlExtra() = 0;
    virtual void releaseControlExtra() = 0;
    virtual float stationaryHeightToGround() = 0;
    virtual bool loseBalancingDueToHeight() = 0;

    // Unit types that override awake or onDestroy call these.
    void awake() override;
    void start() final;
    void update() final;
    void fixedUpdate() final;
    void onDestroy() override;

protected:
    void warpAgent(const Vector3& destination);
    // The world point under the on-screen aimer, looking past the unit's own colliders.
    Vector3 getAimerTarget(const Transform& aimer) const;
    // Ten units from the body along the camera's flattened axes, by the camera movement keys.
    Vector3 getTargetPosFromControls(const Camera& mainCamera) const;

    void playTransformSound();
    void playDeTransformSound();
    // Timed routines owned by the unit (stopped at its death).
    RoutineHandle playAnimation(float time, Animator& animater, std::string animation, float phade);
    void activateObject(float time, GameObject& obiekt);
    void deactivateObject(float time, GameObject& obiekt);

    // Torques that hold the main body in a posture; only while heightAllowsBalancing.
    void balancingUpright(float forwardBalancingForce, float sidewaysBalancingForce,
                          float forwardBalancingSpeed, float sidewaysBalancingSpeed);
    void balancingBelly(float forwardBalancingForce, float sidewaysBalancingForce,
                        float forwardBalancingSpeed, float sidewaysBalancingSpeed);
    void balancingBack(float forwardBalancingForce, float sidewaysBalancingForce, float forwardBalancingSpeed,
                       float sidewaysBalancingSpeed);
    // Torques that turn the main body toward the motion target; only while heightAllowsBalancing.
    void directionUpright(float force, float speed);
    void directionBelly(float force, float speed);
    void directionBack(float force, float speed);
    void applySidewaysStabilityForce(float sidewaysMotionStabilityForce);

private:
    enum class Posture { Upright, Belly, Back };
    // Drives the main body's turning speed about its own x axis, and about its sideways axis (z
    // upright, y lying), toward the posture's tilt times the speeds.
    void balance(Posture posture, float forwardForce, float sidewaysForce, float forwardSpeed,
                 float sidewaysSpeed);
    // Turns the main body about its own up axis in that posture toward the motion target.
    void steer(Posture posture, float force, float speed);
    void kill();
    Routine activationRoutine(float delay);
    Routine detachRoutine();
    Routine collapseRoutine(float delay);
    Routine hideRoutine();
    Routine animationRoutine(float time, Handle<Animator> animater, std::string animation, float phade);
    Routine setActiveRoutine(float time, Handle<GameObject> obiekt, bool on);
    void measureGround();
    void playTransformClip(const AudioClipRef& clip, float Bot::*nextTime);
};

} // namespace kx
