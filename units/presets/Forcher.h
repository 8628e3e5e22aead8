#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"
#include "platform/physics/HingeJoint.h"
#include "platform/render/Material.h"
#include "units/core/PresetAnim.h"
#include "units/core/PresetBot.h"

#include <array>

namespace kx {

class Animator;
class AudioSource;
class Collider;
class ControlMenu;
class ForceShieldBotComponent;
class GameObject;
class MeshRenderer;
class ParticleSystem;
class Transform;

// The Forcher's animator states; its template builds them under these names.
struct ForcherAnim : PresetAnim {
    static constexpr const char* RELOAD = "Reload";
    static constexpr const char* CONNS_UP = "ConnsUp";
    static constexpr const char* CONNS_DOWN = "ConnsDown";
    static constexpr const char* VROOM_ON = "VRoomOn0";
};

// A four-wheeled launcher. Closed it drives; to fight it stops and opens in 3 s, raising a turret
// with two bonnets behind a force field. It fires its four loaded projectiles 0.2 s apart, leading
// a moving target, then re-arms for 3.5 s; no change of form starts during a re-arm. Three rows of
// wheel lights show how much of the force field is left.
class Forcher : public PresetBot {
public:
    static constexpr float INIT_HEALTH = 450.0f;
    static constexpr int PRICE = 35;
    static constexpr float STATIONARY_HEIGHT = 0.32f;
    static constexpr float TRANSFORM_TIME = 3.0f;
    static constexpr float DETRANSFORM_TIME = 3.0f;
    static constexpr float SHIELD_ON_DELAY = 2.5f;
    static constexpr float CONNS_UP_DELAY = 1.0f;
    static constexpr float BODY_CLOSE_DELAY = 0.5f;
    static constexpr float SHOT_GAP = 0.2f;
    static constexpr float RE_ARM_TIME = 3.5f;
    static constexpr float LOAD_SHOWN_AT = 1.5f; // into the re-arm
    static constexpr float AIM_TOLERANCE = 10.0f;
    static constexpr float HOZ_TURN_SPEED = 3.0f;    // radians per second
    static constexpr float BONNET_TURN_SPEED = 1.5f; // radians per second
    static constexpr float BONNET_SLACK = 0.5f;      // degrees left unturned
    static constexpr float WRECK_MASS = 40.0f;
    static constexpr int SLOTS = 4;
    static constexpr int LIGHTS_PER_ROW = 8;
    // Balancing and steering, every physics step.
    static constexpr float BALANCING_FORCE = 10000.0f;
    static constexpr float BALANCING_SPEED = 7.0f;
    static constexpr float DIRECTION_FORCE = 50000.0f;
    static constexpr float DIRECTION_SPEED = 4.0f;
    static constexpr JointMotor FORWARD_MOTOR{.targetVelocity = 900.0f, .force = 3000.0f, .freeSpin = false};

    // Set in the template. Slot arrays run from slot 1 at index 0.
    AudioClipRef reloadSound;
    AudioClipRef shieldOnOffSound;
    AudioClipRef shootSound;
    Handle<AudioSource> vroomAudioSource;
    Handle<Animator> vroomAnimator;                      // "VRoomOn0", "VRoomOff2", "VRoomMute"
    Handle<Animator> bodyAnimator;                       // "Transform", "DeTransform", "Reload"
    Handle<Animator> connsAnimator;                      // "ConnsUp", "ConnsDown"
    std::array<Handle<Animator>, SLOTS> projSepAnimator; // "Reload"
    Handle<GameObject> forceField;
    Handle<Collider> forceFieldCollider;
    Handle<Transform> hozDirectorRef;
    Handle<Transform> hozDirector; // the turret
    Handle<Transform> leftBonnetRef;
    Handle<Transform> rightBonnetRef;
    Handle<Transform> leftBonnet;
    Handle<Transform> rightBonnet;
    Handle<Transform> leftAss; // rear parts that fall off at death
    Handle<Transform> rightAss;
    Handle<GameObject> projectilePrefab;
    std::array<Handle<GameObject>, SLOTS> projPos; // the loaded projectiles; active = loaded
    std::array<Handle<ParticleSystem>, SLOTS> sparks;
    MaterialRef wheelNormalMat;
    MaterialRef wheelLightMat;
    std::array<std::array<Handle<MeshRenderer>, LIGHTS_PER_ROW>, 3> lights; // row 1 lit above 0
    std::array<Handle<HingeJoint>, 4> wheelHinge;
    Handle<ForceShieldBotComponent> forceShieldBotComponent;

    // The steps of FIGHT: the salvo's first shot waits for its aim, the other slots follow a step each.
    struct FightStep {
        static constexpr int AIM = Step::FIRST;
        static constexpr int ENEMY_LOST = 1; // back to APPROACH after a wait
        static constexpr int RE_ARMING = 2;
        static constexpr int FOLLOW_UP = 3;                     // slot 1's shot, then slot 2's and 3's
        static constexpr int SALVO_END = FOLLOW_UP + SLOTS - 1; // a wait after the last shot
    };

    // State. state: PresetBot::State; the move order closes and drives.
    JointMotor forwardMotor;
    Handle<Bot> currentEnemy; // of the running salvo
    float timeTillArmed = 0.0f;
    float timeTillCanShootAgain = 0.0f;

    void transformBot() override;
    void deTransformBot() override;
    void processForceFieldDamage(ForceShieldBotComponent& shield) override;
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

    // slot is 0 to 3.
    void shoot(int slot, const Vector3& targetPoint, float deviation);
    void armUp();
    void turnOnShield(float time);
    void turnOffShield(float time);
    void setLights();
    bool isLoaded(int slot) const;

protected:
    float transformTime() const override { return TRANSFORM_TIME; }
    float deTransformTime() const override { return DETRANSFORM_TIME; }
    bool canStartTransforming() const override { return now() > timeTillArmed; }
    bool canStartDeTransforming() const override { return now() > timeTillArmed; }

private:
    void processFight(Bot* enemy);
    void fireFirst(Bot& enemy, const Vector3& at);
    void fireFollowUp();
    void drive(const ControlMenu& menu);
    void controlWeapons(const ControlMenu& menu, Transform& aimer);
    // The middle launcher: the eye and the sight of the salvo.
    Transform* sight() const;
    Vector3 leadPoint(const Bot& enemy) const;
    void aimAt(const Vector3& target);
    void restAim();
    void setMotors(bool on);
    void unloadPartialLoad();
    void playOneShot(const AudioClipRef& clip);
    void shieldOff();
    void setAllLights(const MaterialRef& material);
    Routine shieldOnRoutine(float time);
    Routine shieldOffRoutine(float time);
};

} // namespace kx
