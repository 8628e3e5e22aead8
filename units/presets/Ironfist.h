#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"
#include "platform/physics/HingeJoint.h"
#include "units/core/PresetAnim.h"
#include "units/core/PresetBot.h"

#include <array>
#include <functional>
#include <vector>

namespace kx {

class Animator;
class AudioSource;
class Collider;
class ControlMenu;
class GameObject;
class ParticleSystem;
class Transform;
class WalkingStandIn;

// The Ironfist's animator states; its template builds them under these names.
struct IronfistAnim : PresetAnim {
    static constexpr const char* LEGS_IN = "LegsIn";
    static constexpr const char* LEGS_OUT = "LegsOut";
    static constexpr const char* ARMS_IDLE = "ArmsIdle";
    static constexpr const char* ARMS_FIRE_PUNCH = "ArmsFirePunch";
    static constexpr const char* ARMS_IN = "ArmsIn";
    static constexpr const char* ARMS_OUT = "ArmsOut";
    static constexpr const char* OPEN1 = "Open1";
    static constexpr const char* OPEN2 = "Open2";
    static constexpr const char* CLOSE1 = "Close1";
    static constexpr const char* CLOSE2 = "Close2";
    static constexpr const char* OUT1 = "Out1";
    static constexpr const char* IN1 = "In1";
    static constexpr const char* OUT2 = "Out2";
    static constexpr const char* IN2 = "In2";
    static constexpr const char* CAM_ANCHOR_TRANSFORM = "CamAnchorTransform";
    static constexpr const char* CAM_ANCHOR_DETRANSFORM = "CamAnchorDetransform";
    static constexpr const char* VROOM_ON = "VRoomOn1";
};

// The heaviest preset unit. As a walker it fights close: within 8 and facing the enemy it strikes
// the ground with both fists, and its arms' animation sets off a fire explosion ahead of it. Farther
// than 15 it changes (3.5 s) into a four-wheeled turret that drives at the enemy firing explosive
// shells; within 10 it changes back. No change to the turret starts sooner than 2 s before the next
// punch is allowed, so a punch always has its time.
class Ironfist : public PresetBot {
public:
    static constexpr float INIT_HEALTH = 2000.0f;
    static constexpr int PRICE = 75;
    static constexpr float STATIONARY_HEIGHT = 1.23f;
    static constexpr float TRANSFORM_TIME = 3.5f;
    static constexpr float DETRANSFORM_TIME = 3.5f;
    // Walker fight.
    static constexpr float TURRET_DISTANCE = 15.0f; // farther, the turret fights
    static constexpr float WALKER_DISTANCE = 10.0f; // nearer, the walker fights
    static constexpr float FAST_WALK_DISTANCE = 5.0f;
    static constexpr float PUNCH_RANGE = 8.0f;
    static constexpr float PUNCH_ANGLE = 10.0f;   // degrees off the body's heading
    static constexpr float PUNCH_GROUND = 2.0f;   // most height over something to stand on
    static constexpr float PUNCH_TIME = 2.5f;     // pushed down all along
    static constexpr float PUNCH_TIP_FROM = 1.0f; // countdown window of the forward tip
    static constexpr float PUNCH_TIP_TO = 2.0f;
    static constexpr float PUNCH_GAP_MIN = 4.0f;
    static constexpr float PUNCH_GAP_MAX = 5.0f;
    static constexpr float TPS_PUNCH_GAP = 4.5f; // also the scale of the punch bar
    static constexpr float TPS_TIP_START = 1.0f; // after a controlled punch
    static constexpr float TPS_TIP_END = 2.0f;
    static constexpr float PUNCH_BEFORE_TRANSFORM = 2.0f; // the change may begin this long before
    // Turret fight.
    static constexpr float SHOT_GAP_MIN = 2.0f;
    static constexpr float SHOT_GAP_MAX = 2.5f;
    static constexpr float TPS_SHOT_GAP = 2.25f;  // also the scale of the shell bar
    static constexpr float AIM_TOLERANCE = 30.0f; // degrees off the muzzle
    static constexpr float REPLAN = 0.5f;
    static constexpr float TURRET_DELAY_MAX = 0.5f; // after the enemy passes 15
    static constexpr float LOST_DELAY_MAX = 1.0f;   // after losing the enemy
    static constexpr float TURRET_TURN = 180.0f;    // degrees, one second into the change
    // Physics step.
    static constexpr Vector3 PUNCH_DOWN_FORCE{0.0f, -20000.0f, 0.0f};
    static constexpr Vector3 PUNCH_TORQUE{70000.0f, 0.0f, 0.0f};
    static constexpr float BALANCING_FORCE = 40000.0f;
    static constexpr float BALANCING_SPEED = 7.0f;
    static constexpr float DIRECTION_FORCE = 200000.0f;
    static constexpr float DIRECTION_SPEED = 4.0f;
    static constexpr JointMotor FORWARD_MOTOR{
        .targetVelocity = 1500.0f, .force = 25000.0f, .freeSpin = false};

    // Set in the template.
    AudioClipRef shootSound;
    Handle<AudioSource> vroomAudioSource;
    Handle<Animator> vroomAnimator; // "VRoomOn1", "VRoomOff2", "VRoomMute"
    Handle<Transform> missilePos;   // the turret's muzzle
    Handle<GameObject> missilePrefab;
    Handle<ParticleSystem> missileShootEffect;
    Handle<Animator> legsAnimator;  // "LegsIdle", "LegsWalk", "LegsWalkFast", "LegsIn", "LegsOut"
    Handle<Animator> armsAnimator;  // "ArmsFirePunch", "ArmsIn", "ArmsOut"
    Handle<Animator> footLAnimator; // these five: "Close", "Open"
    Handle<Animator> footRAnimator;
    Handle<Animator> fistLAnimator;
    Handle<Animator> fistRAnimator;
    Handle<Animator> headAnimator;
    Handle<Animator> turretAnimator;      // "Open", "Close1", "Close2", "Shoot"
    Handle<Animator> turretHandsAnimator; // "Out1", "In1", "Out2", "In2"
    Handle<Animator> backLeafs1Animator;  // "Close", "Open"
    Handle<Animator> backLeafs2Animator;
    Handle<Animator> frontLeafsAnimator; // "Open1", "Close2", "Open2", "Close1"
    Handle<Animator> camAnchorAnimator;  // "CamAnchorTransform", "CamAnchorDetransform"
    Handle<HingeJoint> wheel1;
    Handle<HingeJoint> wheel2;
    Handle<HingeJoint> wheel3;
    Handle<HingeJoint> wheel4;
    Handle<Transform> turretRef;    // turret aim, turned about the vertical
    Handle<GameObject> footSetterL; // switched on at death
    Handle<GameObject> footSetterR;
    Handle<Collider> footCoolider1; // feet and fists: off in the turret form
    Handle<Collider> footCoolider2;
    Handle<Collider> fistCoolider1;
    Handle<Collider> fistCoolider2;
    std::vector<Handle<Collider>> toDisableForTrans; // off while the form changes
    Handle<WalkingStandIn> walkingStandIn;           // the legs push only while the feet are down

    // Seen, it fights first on foot, punching, and from further off on its wheels with the turret.
    struct State : PresetBot::State {
        static constexpr int WALKER_FIGHT = APPROACH;
        static constexpr int TURRET_FIGHT = FIGHT;
    };
    struct WalkerStep {
        static constexpr int DECIDE = Step::FIRST;
        static constexpr int WALKING = 1;
        static constexpr int PUNCHING = 2;
        static constexpr int TO_TURRET = 3; // a wait before the turret fight
    };
    struct TurretStep {
        static constexpr int DECIDE = Step::FIRST;
        static constexpr int DRIVING = 1;    // aiming and firing on the way
        static constexpr int ENEMY_LOST = 2; // a wait before the walker fight
    };

    // State. state: State; the move order changes to the wheels and drives.
    JointMotor forwardMotor;
    bool punchDownForce = false;
    bool punchDownTorque = false;
    float nextTimeFirePunch = 0.0f; // scene time
    float nextTimeShoot = 0.0f;     // scene time
    float timeTorqueStart = 0.0f;   // scene-time window of a controlled punch's tip
    float timeTorqueEnd = 0.0f;

    void transformBot() override;
    void deTransformBot() override;
    Vector3 getTPSCamOffset() const override { return {0.0f, 0.0f, -7.0f}; }
    int price() override { return PRICE; }
    float getAmmoMeter() override;
    float initHealth() override { return INIT_HEALTH; }
    void controlProcessing(Camera& mainCamera, Transform& aimer) override;
    void moveCommand(const Vector3& destinationValue) override;
    void attackCommand(Bot* enemy) override;
    bool showStandardAimer() override { return true; }
    void killExtra() override;
    void AIProcessing() override;
    void startExtra() override { forwardMotor = FORWARD_MOTOR; }
    void updateExtra() override {}
    void fixedUpdateExtra() override;
    void takeControlExtra() override;
    void releaseControlExtra() override;
    float stationaryHeightToGround() override { return STATIONARY_HEIGHT; }
    bool loseBalancingDueToHeight() override { return true; }
    void walk() override;
    void notWalk() override;

    // Timed: after `time` seconds, the feet and fists on or off; the colliders of toDisableForTrans
    // on or off; turretRef turned to `angle` degrees about the vertical.
    void colliderOnOff(float time, bool flag);
    void collsForTrans(float time, bool flag);
    void rotateTurretRef(float time, float angle);

protected:
    void followOrder() override {}
    void arriveAtOrder() override { setMotors(false); }
    float transformTime() const override { return TRANSFORM_TIME; }
    float deTransformTime() const override { return DETRANSFORM_TIME; }
    bool canStartTransforming() const override { return now() > nextTimeFirePunch - PUNCH_BEFORE_TRANSFORM; }

private:
    void processWalkerFight(Bot* enemy);
    void walkerStep(Bot* enemy);
    void punchStep();
    void processTurretFight(Bot* enemy);
    void turretStep(Bot* enemy);
    bool canPunch(const Bot& enemy, float distance) const;
    void firePunch(float gap);
    void aimAndFire(const Bot& enemy);
    void shoot(const Vector3& target, bool deviate);
    void aimTurret(const Vector3& target);
    void drive(const ControlMenu& menu);
    void controlAttack(const Vector3& target);
    void setMotors(bool on);
    std::array<HingeJoint*, 4> wheels() const;
    void crossFadeLegs(const char* legsState);
    void later(float time, std::function<void()> action);
    Routine laterRoutine(float time, std::function<void()> action);
};

} // namespace kx
