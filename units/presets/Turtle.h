#pragma once

#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"
#include "units/core/PresetAnim.h"
#include "units/core/SkirmishBot.h"

#include <string>

namespace kx {

class Animator;
class BulletShooter;
class ControlMenu;
class Rigidbody;
class Transform;

// The Turtle's animator states; its template builds them under these names.
struct TurtleAnim : PresetAnim {};

// A walking gun platform with three guns on a turret. Closed it walks (fast under direct control);
// to fight it opens in 3 s, and only open does it fire: bursts of six bullets 0.1 s apart, the three
// guns in turn. It stays open while it sees an enemy or a burst runs and closes again in 2 s. The
// turret turns toward the target about the vertical; the gun block follows the aim in pitch, within
// 40 degrees up or down.
class Turtle : public SkirmishBot {
public:
    static constexpr float INIT_HEALTH = 600.0f;
    static constexpr int PRICE = 40;
    static constexpr float STATIONARY_HEIGHT = 0.45f;
    static constexpr float UPPER_BODY_MAX_TURN = 1.0f; // radians per second
    static constexpr float GUN_TURN_SPEED = 5.0f;      // radians per second
    static constexpr float MAX_PITCH_DOWN = 40.0f;     // local angle of the gun block, degrees
    static constexpr float MAX_PITCH_UP = 320.0f;      // 40 degrees up
    static constexpr float TRANSFORM_TIME = 3.0f;
    static constexpr float DETRANSFORM_TIME = 2.0f;
    static constexpr int BURST_BULLETS = 6;
    static constexpr float BULLET_GAP = 0.1f;
    static constexpr float AI_RELOAD_MIN = 2.0f;
    static constexpr float AI_RELOAD_MAX = 2.5f;
    static constexpr float TPS_RELOAD = 2.25f;    // also the scale of the ammunition bar
    static constexpr float AIM_TOLERANCE = 10.0f; // degrees off the first gun at which a burst starts
    static constexpr float CLOSE_RANGE = 20.0f;
    static constexpr float STAND_CHANCE = 0.3f;
    static constexpr float ARRIVAL_DISTANCE = 1.0f;
    static constexpr SkirmishSettings SKIRMISH{.far = {.aheadMin = 10.0f, .aheadMax = 15.0f, .aside = 3.0f},
                                               .mid = {.aheadMin = 5.0f, .aheadMax = 10.0f, .aside = 7.0f},
                                               .close = {.aheadMin = -5.0f, .aheadMax = 5.0f, .aside = 7.0f},
                                               .closeRange = CLOSE_RANGE,
                                               .standChance = STAND_CHANCE,
                                               .arrival = ARRIVAL_DISTANCE,
                                               .holdMin = 2.0f,
                                               .holdMax = 4.0f,
                                               .lostWaitMax = 1.0f};
    static constexpr float OPEN_DELAY_MAX = 0.5f;  // after first sight
    static constexpr float CLOSE_DELAY_MAX = 1.0f; // after the enemy is lost
    // Balancing and steering, every physics step.
    static constexpr float BALANCING_FORCE = 20000.0f;
    static constexpr float BALANCING_SPEED = 7.0f;
    static constexpr float DIRECTION_FORCE = 100000.0f;
    static constexpr float DIRECTION_SPEED = 4.0f;

    // Set in the template.
    Handle<Animator> bodyAnimator;       // "Transform", "DeTransform"
    Handle<Animator> gunRotatorAnimator; // "Shoot" at the start of each burst
    Handle<Rigidbody> upperBody;         // the turret
    Handle<Transform> upperBodyRef;      // turned about the vertical toward the target
    Handle<Transform> gunDirRef;         // wanted gun direction: pitch only, limited
    Handle<Transform> gunDir;            // the gun block, following gunDirRef at a limited rate
    Handle<BulletShooter> shooter1;
    Handle<BulletShooter> shooter2;
    Handle<BulletShooter> shooter3;
    Handle<Transform> shootPoint1; // gun N fires from shoot point N
    Handle<Transform> shootPoint2;
    Handle<Transform> shootPoint3;
    Handle<Transform> dirRef; // for choosing walk destinations

    // The AI's burst.
    struct AttackState {
        static constexpr int READY = 0;
        static constexpr int BURST = 1;
    };

    // State. state: SkirmishBot::State.
    int attackState = AttackState::READY;
    float nextTimeForBullet = 0.0f;
    int bulletsShot = 0;
    int shooterToUse = 0;
    float nextTimeCanShoot = 0.0f; // scene time; AI and direct control share it
    Handle<Transform> attackPoint; // kept for the whole burst, even when the enemy is lost
    int TPS_bulletsToShoot = 0;
    float TPS_nextTimeForBullet = 0.0f;
    int TPS_shooterToUse = 0;

    void transformBot() override;
    void deTransformBot() override;
    Vector3 getTPSCamOffset() const override { return {0.0f, 0.0f, -6.0f}; }
    int price() override { return PRICE; }
    // Within [0, 1]: an AI burst may set the next shot further off than the bar's scale.
    float getAmmoMeter() override;
    float initHealth() override { return INIT_HEALTH; }
    void controlProcessing(Camera& mainCamera, Transform& aimer) override;
    void moveCommand(const Vector3& destination) override;
    void attackCommand(Bot* enemy) override;
    bool showStandardAimer() override { return true; }
    void killExtra() override;
    void AIProcessing() override;
    void startExtra() override;
    void updateExtra() override;
    void fixedUpdateExtra() override;
    // Control starts with no burst of either kind running: an AI burst left running would keep the
    // Turtle from ever closing under control.
    void takeControlExtra() override;
    void releaseControlExtra() override;
    float stationaryHeightToGround() override { return STATIONARY_HEIGHT; }
    bool loseBalancingDueToHeight() override { return true; }
    void walk() override;
    void notWalk() override;

    // The local pitch of the gun block held within 40 degrees up or down.
    static float limitPitch(float localPitch);

protected:
    float transformTime() const override { return TRANSFORM_TIME; }
    float deTransformTime() const override { return DETRANSFORM_TIME; }
    // Open, a running burst keeps it open.
    bool canStartDeTransforming() const override { return attackState == AttackState::READY; }
    void skirmishWalk(bool slow) override;
    void standStill() override;

private:
    void processMovement(Bot* enemy);
    void processEngaged(Bot* enemy);
    void processAttack(Bot* enemy);
    void fireAIBullet();
    bool canStartBurst(Bot& enemy) const;
    void controlLegs(const ControlMenu& menu);
    void startTPSBurst(const Vector3& target);
    void processTPSBurst(const Vector3& target);
    // Turret toward target about the vertical, guns toward it in pitch.
    void aimAt(const Vector3& target);
    BulletShooter* shooter(int gun) const;
    Transform* shootPoint(int gun) const;
};

} // namespace kx
