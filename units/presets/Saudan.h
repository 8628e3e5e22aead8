#pragma once

#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"
#include "units/core/PresetAnim.h"
#include "units/core/PresetBot.h"

#include <array>
#include <vector>

namespace kx {

class Collider;
class GameObject;
class GuidedMissile;
class Transform;

// The Saudan's animator states; its template builds them under these names.
struct SaudanAnim : PresetAnim {
    static constexpr const char* WALK = "Walk";
    static constexpr const char* FLAT = "Flat";
};

// A walker that fights with salvos of six guided missiles. To fire it folds its legs and opens its
// rotator, shields and launchers (3.5 s). The AI spreads a salvo over the visible enemies, nearest
// first, one missile per 200 of an enemy's base health, the rest to its main target; under direct
// control the salvo homes on the unit under the Saudan aimer, or on a marker left at the aimed
// point. Its shields are solid only from the battle's start.
class Saudan : public PresetBot {
public:
    static constexpr float INIT_HEALTH = 1000.0f;
    static constexpr int PRICE = 80;
    static constexpr float STATIONARY_HEIGHT = 1.51f;
    static constexpr float TRANSFORM_TIME = 3.5f;
    static constexpr float DETRANSFORM_TIME = 4.0f;
    static constexpr int LAUNCHERS = 6;
    static constexpr float HEALTH_PER_MISSILE = 200.0f;
    static constexpr float AI_RELOAD_MIN = 6.0f;
    static constexpr float AI_RELOAD_MAX = 7.5f;
    static constexpr float TPS_RELOAD = 6.75f; // also the scale of the ammunition bar
    static constexpr float LAUNCH_IMPULSE_MIN = 9.0f;
    static constexpr float LAUNCH_IMPULSE_MAX = 10.0f;
    static constexpr float WALK_REPLAN = 0.5f;
    static constexpr float FIRE_DELAY_MAX = 0.5f; // once in range
    static constexpr float RANGE_SLACK = 5.0f;    // beyond the shooting range before it closes
    static constexpr float CLOSE_DELAY_MAX = 1.0f;
    static constexpr float ARRIVAL_DISTANCE = 0.6f;
    static constexpr float LEGS_FADE = 0.2f;
    // Transformation timeline.
    static constexpr float ROTATOR_OPEN_DELAY = 0.4f;
    static constexpr float LAUNCHER_OPEN_DELAY = 1.5f; // launcher 1; each next one 0.1 s later
    static constexpr float LAUNCHER_GAP = 0.1f;
    static constexpr float END_SHIELDS_OPEN_DELAY = 1.7f; // back and front
    static constexpr float SIDE_SHIELDS_OPEN_DELAY = 2.0f;
    static constexpr float ROTATOR_CLOSE_DELAY = 1.0f;
    static constexpr float LEGS_OPEN_DELAY = 2.5f;
    static constexpr float FEET_OPEN_DELAY = 3.0f;
    // Balancing and steering, every physics step.
    static constexpr float BALANCING_FORCE = 20000.0f;
    static constexpr float BALANCING_SPEED = 7.0f;
    static constexpr float DIRECTION_FORCE = 100000.0f;
    static constexpr float DIRECTION_SPEED = 4.0f;

    // Set in the template. Launcher arrays run from launcher 1 at index 0.
    Handle<GameObject> missilePrefab; // a GuidedMissile with its body and Explosion
    std::array<Handle<Transform>, LAUNCHERS> shootPoint;
    AudioClipRef launchMissilesSound;
    Handle<Animator> legsAnimator;  // "Idle", "Walk", "Close", "Open"
    Handle<Animator> footLAnimator; // "Close", "Open"
    Handle<Animator> footRAnimator;
    Handle<Animator> rotatorAnimator; // "Open", "Close"
    Handle<Animator> leftShieldAnimator;
    Handle<Animator> rightShieldAnimator;
    Handle<Animator> backShieldsAnimator;
    Handle<Animator> frontShieldsAnimator;
    std::array<Handle<Animator>, LAUNCHERS> launcherAnimator; // "Open", "Close"
    Handle<Transform> fixedTarget; // free marker: the salvo follows it when aimed at no unit
    std::vector<Handle<Collider>> shieldColls;

    // Its own approach walks, then pauses before it opens to fire.
    struct ApproachStep : PresetBot::ApproachStep {
        static constexpr int FIRE_DELAY = 2;
    };
    struct FightStep {
        static constexpr int FIRE = Step::FIRST;
        static constexpr int ENEMY_GONE = 1; // gone or well out of range: a wait before the approach
    };

    // State. state: PresetBot::State; the move order closes and walks.
    float nextTimeCanShoot = 0.0f; // scene time

    void transformBot() override;
    void deTransformBot() override;
    Vector3 getTPSCamOffset() const override { return {0.0f, 0.0f, -6.0f}; }
    int price() override { return PRICE; }
    // Within [0, 1]: an AI reload may run longer than the bar's scale.
    float getAmmoMeter() override;
    float initHealth() override { return INIT_HEALTH; }
    void controlProcessing(Camera& mainCamera, Transform& aimer) override;
    void moveCommand(const Vector3& destinationValue) override;
    void attackCommand(Bot* enemy) override;
    bool showStandardAimer() override { return false; }
    void killExtra() override;
    void AIProcessing() override;
    void startExtra() override { setShieldsSolid(false); }
    void updateExtra() override {}
    void fixedUpdateExtra() override;
    void activateForBattleExtraExtra() override { setShieldsSolid(true); }
    void takeControlExtra() override { stop(); }
    void releaseControlExtra() override { state = State::IDLE; }
    float stationaryHeightToGround() override { return STATIONARY_HEIGHT; }
    bool loseBalancingDueToHeight() override { return true; }
    void walk() override;
    void notWalk() override;

    // Six missiles, launcher order, each one's target left to the caller; empty without a prefab.
    std::vector<GuidedMissile*> launchMissiles();

protected:
    void followOrder() override { playUnlessCurrent(legsAnimator.get(), SaudanAnim::WALK); }
    void arriveAtOrder() override {}
    float transformTime() const override { return TRANSFORM_TIME; }
    float deTransformTime() const override { return DETRANSFORM_TIME; }

private:
    void approach(Bot* enemy);
    void fight(Bot* enemy);
    // TAKING_ORDER_FORM waits for the walking form, FOLLOWING_ORDER walks to the order's destination.
    // One target per launcher: the visible enemies nearest first by their base health, the rest at
    // the main enemy. False when any launcher would be left without one.
    bool assignAITargets(Bot* enemy, std::array<Transform*, LAUNCHERS>& targets) const;
    // The unit under the Saudan aimer, else the marker moved to the aimed point; null without an
    // aimer or a marker.
    Transform* aimedTarget();
    void fireSalvo(const std::array<Transform*, LAUNCHERS>& targets);
    void setShieldsSolid(bool on);
};

} // namespace kx
