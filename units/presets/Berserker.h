#pragma once

#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"
#include "platform/physics/ConfigurableJoint.h"
#include "units/core/PresetAnim.h"
#include "units/core/SkirmishBot.h"

#include <array>
#include <string>

namespace kx {

class AntiMissileShield;
class Animator;
class BulletShooter;
class ControlMenu;
class GameObject;
class Transform;

// The Berserker's animator states; its template builds them under these names.
struct BerserkerAnim : PresetAnim {
    static constexpr const char* ARMS_REST = "ArmsRest";
    static constexpr const char* ARMS_ARM = "ArmsArm";
    static constexpr const char* ARMS_DEARM = "ArmsDeArm";
    static constexpr const char* LEGS_WALK_SLOWLY = "LegsWalkSlowly";
};

// A two-legged walker whose five guns sit under a body shell and two covers. It opens in 2.5 s
// (from 0 to 0.5 s after it sees an enemy) and fires only open: bursts of 2 to 2.5 s in which the
// five guns start 0.1 s apart and each fires every 0.5 s, then 3 to 4 s of rest. While it opens its
// arms are driven hard from 1 s to 2.5 s. An anti-missile shield launches its interceptors.
class Berserker : public SkirmishBot {
public:
    static constexpr int GUNS = 5;
    static constexpr float INIT_HEALTH = 1000.0f;
    static constexpr int PRICE = 40;
    static constexpr float STATIONARY_HEIGHT = 1.22f;
    static constexpr float TRANSFORM_TIME = 2.5f;
    static constexpr float DETRANSFORM_TIME = 2.0f;
    static constexpr float ARMS_STRONG_AT = 1.0f; // into an opening
    static constexpr float ARMS_NORMAL_AT = 2.5f;
    // The opening and closing timelines, in seconds from their start.
    static constexpr float GUN3_OPEN_AT = 0.1f;
    static constexpr float GUN2_OPEN_AT = 0.35f;
    static constexpr float GUN1_OPEN_AT = 0.6f;
    static constexpr float ARMS_ARM_AT = 1.0f;
    static constexpr float SIDES_OPEN_AT = 1.8f; // the covers and guns 4 and 5
    static constexpr float SIDE_GUNS_CLOSE_AT = 0.5f;
    static constexpr float BODY_CLOSE_AT = 1.0f;
    static constexpr float COVERS_CLOSE_AT = 1.5f;
    static constexpr float FADE = 0.1f;
    static constexpr float ARMS_ARM_FADE = 0.2f;
    static constexpr float ARMS_DEARM_FADE = 0.3f;
    // AI.
    static constexpr float TRANSFORM_DELAY_MAX = 0.5f; // after first sight
    static constexpr float CLOSE_DELAY_MAX = 1.0f;     // after the enemy is lost
    static constexpr float ENEMY_LOST_WAIT_MAX = 1.0f;
    static constexpr float WALK_TIME_MIN = 2.0f;
    static constexpr float WALK_TIME_MAX = 4.0f;
    static constexpr float WALK_ARRIVAL_DISTANCE = 1.0f;
    static constexpr float MOVE_ORDER_ARRIVAL = 0.6f;
    static constexpr float CLOSE_RANGE = 20.0f;
    static constexpr float STAND_CHANCE = 0.7f;
    static constexpr SkirmishSettings SKIRMISH{.far = {.aheadMin = 10.0f, .aheadMax = 15.0f, .aside = 3.0f},
                                               .mid = {.aheadMin = 2.0f, .aheadMax = 5.0f, .aside = 7.0f},
                                               .close = {.aheadMin = 0.0f, .aheadMax = 1.0f, .aside = 5.0f},
                                               .closeRange = CLOSE_RANGE,
                                               .standChance = STAND_CHANCE,
                                               .arrival = WALK_ARRIVAL_DISTANCE,
                                               .holdMin = WALK_TIME_MIN,
                                               .holdMax = WALK_TIME_MAX,
                                               .lostWaitMax = ENEMY_LOST_WAIT_MAX};
    static constexpr float LEGS_FADE = 0.2f;
    static constexpr float TPS_LEGS_FADE = 0.5f;
    // Guns: each fires every GUN_RELOAD within a burst, gun N starting (N - 1) x GUN_GAP in.
    static constexpr float GUN_GAP = 0.1f;
    static constexpr float GUN_RELOAD = 0.5f;
    static constexpr float BURST_MIN = 2.0f;
    static constexpr float BURST_MAX = 2.5f;
    static constexpr float AI_REST_MIN = 3.0f;
    static constexpr float AI_REST_MAX = 4.0f;
    static constexpr float TPS_RELOAD = 5.5f; // also the scale of the ammunition bar
    // Balancing and steering, every physics step.
    static constexpr float BALANCING_FORCE = 10000.0f;
    static constexpr float BALANCING_SPEED = 7.0f;
    static constexpr float DIRECTION_FORCE = 50000.0f;
    static constexpr float DIRECTION_SPEED = 4.0f;
    static constexpr JointDrive ARM_NORMAL{
        .positionSpring = 2000.0f, .positionDamper = 200.0f, .maximumForce = 10000000.0f};
    static constexpr JointDrive ARM_STRONG{
        .positionSpring = 200000.0f, .positionDamper = 200.0f, .maximumForce = 10000000.0f};

    // Set in the template. Gun arrays run from gun 1 at index 0; gun N fires from shoot point N.
    Handle<Animator> bodyAnimator;                  // "Open", "Close"
    std::array<Handle<Animator>, GUNS> gunAnimator; // "Open", "Close"
    Handle<Animator> coverLAnimator;                // "Open", "Close"
    Handle<Animator> coverRAnimator;
    Handle<Animator> armsAnimator; // "ArmsArm", "ArmsDeArm"
    Handle<ConfigurableJoint> armL1Joint;
    Handle<ConfigurableJoint> armL2Joint;
    Handle<ConfigurableJoint> armR1Joint;
    Handle<ConfigurableJoint> armR2Joint;
    std::array<Handle<BulletShooter>, GUNS> bulletShooter;
    std::array<Handle<Transform>, GUNS> shootPoint;
    Handle<Transform> upperBodyRef; // turned about the vertical toward the target
    Handle<Transform> lowerBodyRef; // pointed straight at the target
    Handle<Transform> dirRef;       // for choosing walk destinations
    Handle<Transform> midShootPoint;
    Handle<GameObject> footSetter1; // switched on at death
    Handle<GameObject> footSetter2;
    Handle<AntiMissileShield> antiMissileShield;

    // The AI's burst.
    struct AttackState {
        static constexpr int READY = 0;
        static constexpr int BURST = 1;
    };

    // State. state: SkirmishBot::State.
    JointDrive armNormal;
    JointDrive armStrong;
    int attackState = AttackState::READY;
    float timeInAttackState = 0.0f;
    std::array<float, GUNS> nextTimeForShooter{};
    float nextTimeCanShoot = 0.0f; // scene time
    Handle<Transform> attackPoint; // kept for the whole burst
    float TPS_nextTimeCanShoot = 0.0f;
    float TPS_shoot_time = 0.0f;
    std::array<float, GUNS> TPS_nextTimeForShooter{};

    void transformBot() override;
    void deTransformBot() override;
    int price() override { return PRICE; }
    float getAmmoMeter() override;
    float initHealth() override { return INIT_HEALTH; }
    void controlProcessing(Camera& mainCamera, Transform& aimer) override;
    void moveCommand(const Vector3& destinationValue) override;
    void attackCommand(Bot* enemy) override;
    bool showStandardAimer() override { return true; }
    void killExtra() override;
    void AIProcessing() override;
    void startExtra() override;
    void updateExtra() override;
    void fixedUpdateExtra() override;
    void takeControlExtra() override { stop(); }
    void releaseControlExtra() override;
    float stationaryHeightToGround() override { return STATIONARY_HEIGHT; }
    bool loseBalancingDueToHeight() override { return true; }
    void walk() override { crossFadeLegs(BerserkerAnim::LEGS_WALK, LEGS_FADE, 0.0f); }
    void notWalk() override { crossFadeLegs(BerserkerAnim::LEGS_IDLE, LEGS_FADE, 0.0f); }

    // After time seconds of game time, every arm joint gets drive; a routine of the unit.
    void setArmsJointStrength(float time, const JointDrive& drive);

protected:
    float transformTime() const override { return TRANSFORM_TIME; }
    float deTransformTime() const override { return DETRANSFORM_TIME; }
    void skirmishWalk(bool slow) override;
    void standStill() override;
    // Stands and turns to face it: no walk is left to arrive at, so the stand lasts its countdown.
    void standToFace(const Bot& enemy) override;

private:
    void processMovement(Bot* enemy);
    void processEngaged(Bot* enemy);
    void processAttack(Bot* enemy);
    bool canStartBurst(Bot& enemy) const;
    void fireAIGuns();
    void controlLegs(const ControlMenu& menu);
    void startTPSBurst();
    void processTPSBurst(const Vector3& target);
    void aimAt(const Vector3& target);
    void applyArmsJointStrength(const JointDrive& drive);
    Routine armsJointStrengthRoutine(float time, JointDrive drive);
    // The gun countdowns of a burst start 0.1 s apart.
    static void staggerGuns(std::array<float, GUNS>& countdowns);
};

} // namespace kx
