#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"
#include "platform/physics/HingeJoint.h"
#include "units/core/PresetAnim.h"
#include "units/core/PresetBot.h"

namespace kx {

class Animator;
class AudioSource;
class ControlMenu;
class GameObject;
class Transform;

// The ElectroSling's animator states; its template builds them under these names.
struct ElectroSlingAnim : PresetAnim {
    static constexpr const char* ARM = "Arm";
    static constexpr const char* VROOM_ON = "VRoomOn05";
};

// A heavy three-wheeled sling. Closed it drives; to fight it stops, unfolds its legs and raises the
// sling in 2 s. Open it arms one charged projectile (shown loaded 2 s into the arming), aims the
// turret and barrel with a lead on a moving target and launches; 1 to 1.5 s later it re-arms. It
// closes in 3 s to drive after an enemy too far or out of sight.
class ElectroSling : public PresetBot {
public:
    static constexpr float INIT_HEALTH = 1400.0f;
    static constexpr int PRICE = 70;
    static constexpr float STATIONARY_HEIGHT = 0.47f;
    static constexpr float TRANSFORM_TIME = 2.0f;
    static constexpr float DETRANSFORM_TIME = 3.0f;
    static constexpr float SHOOTER_OPEN_DELAY = 0.25f;
    static constexpr float SHOOTER_CLOSE_DELAY = 1.0f;
    static constexpr float FADE = 0.2f;
    static constexpr float ARMING_TIME = 3.0f;   // the AI's wait after an arming starts
    static constexpr float LOAD_SHOWN_AT = 2.0f; // into the arming
    static constexpr float RE_ARM_MIN = 1.0f;    // after a launch
    static constexpr float RE_ARM_MAX = 1.5f;
    static constexpr float ARMING_LOCK = 1000.0f; // no second arming until a launch
    static constexpr float AIM_TOLERANCE = 30.0f; // degrees
    static constexpr float TURN_SPEED = 2.0f;     // radians per second, turret and barrel
    static constexpr float MAX_PITCH_DOWN = 30.0f;
    static constexpr float MAX_PITCH_UP = 330.0f; // 30 degrees up
    static constexpr float ARM_VOLUME = 0.5f;
    static constexpr float SHOOT_VOLUME = 1.0f;
    static constexpr float WRECK_MASS = 100.0f;
    static constexpr float WRECK_SPIN = 100.0f;
    // Balancing and steering, every physics step.
    static constexpr float BALANCING_FORCE = 20000.0f;
    static constexpr float BALANCING_SPEED = 7.0f;
    static constexpr float DIRECTION_FORCE = 200000.0f;
    static constexpr float DIRECTION_SPEED = 4.0f;
    static constexpr JointMotor FORWARD_MOTOR{.targetVelocity = 600.0f, .force = 6000.0f, .freeSpin = false};
    static constexpr Vector3 ROTATOR_REST{0.0f, -90.0f, -90.0f};

    // Set in the template.
    AudioClipRef armSound;
    AudioClipRef shootSound;
    Handle<AudioSource> vroomAudioSource;
    Handle<Animator> vroomAnimator; // "VRoomOn05", "VRoomOff2", "VRoomMute"
    Handle<Transform> rotatorRef;   // wanted turret bearing
    Handle<Transform> rotatorCont;  // the turret
    Handle<Transform> barelRef;     // wanted barrel pitch, limited
    Handle<Transform> barelCont;    // the barrel
    Handle<HingeJoint> wheelHinge1;
    Handle<HingeJoint> wheelHinge2;
    Handle<HingeJoint> wheelHinge3;
    Handle<Animator> barelAnimator;    // "Arm"
    Handle<Animator> legsAnimator;     // "Open", "Close"
    Handle<Animator> shooterAnimator;  // "Open", "Close"
    Handle<GameObject> projectileFull; // the loaded projectile; active = loaded
    Handle<GameObject> projectilePrefab;
    Handle<Transform> shootRef; // muzzle
    Handle<GameObject> leg1;
    Handle<GameObject> leg2;
    Handle<GameObject> leg3;
    Handle<GameObject> leg4;
    Handle<GameObject> barel;
    Handle<HingeJoint> wheel1Joint;
    Handle<HingeJoint> wheel2Joint;
    Handle<HingeJoint> wheel3Joint;

    // The steps of FIGHT.
    struct FightStep {
        static constexpr int DECIDE = Step::FIRST;
        static constexpr int ARMING = 1;
        static constexpr int ENEMY_HIDDEN = 2; // back to APPROACH after a wait
    };

    // State. state: PresetBot::State; the move order closes and drives.
    JointMotor forwardMotor;
    float nextTimeToArm = 0.0f;      // scene time
    float timeStartedArming = -1.0f; // scene time; -1 when no arming runs

    void transformBot() override;
    void deTransformBot() override;
    Vector3 getTPSCamOffset() const override { return {0.0f, 0.0f, -7.0f}; }
    int price() override { return PRICE; }
    float getAmmoMeter() override;
    float initHealth() override { return INIT_HEALTH; }
    void controlProcessing(Camera& mainCamera, Transform& aimer) override;
    void moveCommand(const Vector3& destinationValue) override { orderMove(destinationValue); }
    void attackCommand(Bot* enemy) override;
    bool showStandardAimer() override { return true; }
    void killExtra() override;
    void AIProcessing() override;
    void startExtra() override { forwardMotor = FORWARD_MOTOR; }
    void updateExtra() override;
    void fixedUpdateExtra() override;
    void takeControlExtra() override;
    void releaseControlExtra() override;
    float stationaryHeightToGround() override { return STATIONARY_HEIGHT; }
    bool loseBalancingDueToHeight() override { return true; }
    void walk() override { setMotors(true); }
    void notWalk() override { setMotors(false); }

    void armUp();
    bool isLoaded() const;

    // The local pitch of the barrel held within 30 degrees up or down.
    static float limitPitch(float localPitch);

protected:
    float transformTime() const override { return TRANSFORM_TIME; }
    float deTransformTime() const override { return DETRANSFORM_TIME; }

private:
    void processAttack(Bot* enemy);
    void decide(Bot* enemy);
    void launch(const Vector3& target, bool deviate);
    void drive(const ControlMenu& menu);
    void controlWeapons(const ControlMenu& menu, Transform& aimer);
    Vector3 leadPoint(const Bot& enemy) const;
    void aimAt(const Vector3& target);
    void setMotors(bool on);
    void setMotor(const JointMotor& motor);
    void playOneShot(const AudioClipRef& clip, float volume);
};

} // namespace kx
