#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"
#include "units/core/GroundBot.h"
#include "units/core/PresetAnim.h"

#include <string>

namespace kx {

class Animator;
class BulletShooter;
class GameObject;
class Transform;

// The Droid's animator states; its template builds them under these names.
struct DroidAnim : PresetAnim {
    static constexpr const char* DOME_OPEN = "DomeOpen";
    static constexpr const char* DOME_OPENED = "DomeOpened";
    static constexpr const char* DOME_CLOSE = "DomeClose";
    static constexpr const char* LEGS_RUN = "LegsRun";
};

// The light unit, in three types on one class: B fires single shots, C two guns in turn, D bursts
// of three with arms and shields that fold away at rest. Its dome closes while it idles and opens
// to fight; the AI fires only once the dome stands open.
class Droid : public GroundBot {
public:
    enum class DroidType { B = 0, C = 1, D = 2 };

    static constexpr float INIT_HEALTH = 150.0f;
    static constexpr float STATIONARY_HEIGHT = 0.8f;
    static constexpr float BALANCING_FORCE = 2000.0f;
    static constexpr float BALANCING_SPEED = 7.0f;
    static constexpr float DIRECTION_FORCE = 1000.0f;
    static constexpr float DIRECTION_SPEED = 5.0f;
    static constexpr float PITCH_LIMIT_BD = 20.0f; // degrees a single gun pitches up or down
    static constexpr float PITCH_LIMIT_C = 60.0f;
    static constexpr float REFUSED_RETRY = 0.25f;
    static constexpr float DOME_SOUND_GAP = 0.1f; // real time, across all droids
    static constexpr int BURST_ROUNDS = 3;
    static constexpr float BURST_GAP = 0.1f;
    // Direct-control reloads, also the ammunition bar's scales.
    static constexpr float TPS_RELOAD_B = 1.0f;
    static constexpr float TPS_RELOAD_C = 0.5f;
    static constexpr float TPS_RELOAD_D = 1.8f;

    // Set in the template.
    Handle<BulletShooter> bulletShooter; // type C: the left gun
    Handle<BulletShooter> bulletShooter2;
    Handle<Animator> legsAnimator; // "LegsIdle", "LegsWalk", "LegsRun"
    Handle<Animator> domeAnimator; // "DomeOpen" ends in "DomeOpened"; "DomeClose"
    Handle<Transform> gunCont;     // pitched toward the target
    Handle<Transform> gunCont2;
    Handle<Transform> upperBodyRef; // turned about the vertical
    Handle<Transform> dirRef;
    AudioClipRef openSound;
    AudioClipRef closeSound;
    DroidType droidType = DroidType::B;
    Handle<GameObject> footRR; // switched on at death
    Handle<GameObject> footRS; // destroyed at death
    Handle<GameObject> footLR;
    Handle<GameObject> footLS;
    Handle<Transform> hand1Ref;
    Handle<Transform> hand2Ref;
    Handle<Transform> shield1Ref;
    Handle<Transform> shield2Ref;
    Handle<Transform> shootPoint1;
    Handle<Transform> shootPoint2;
    AudioClipRef openSoundC;
    AudioClipRef closeSoundC;

    struct State {
        static constexpr int IDLE = 0;
        static constexpr int ENGAGED = 1;
        static constexpr int ENEMY_LOST = 2;
        static constexpr int MOVE_ORDER = 3;
    };
    // While IDLE: a new look round, then held a while.
    struct IdleState {
        static constexpr int LOOK_ROUND = 0;
        static constexpr int HOLD = 1;
    };
    // While ENGAGED: a move chosen, then held a while.
    struct FightState {
        static constexpr int CHOOSE = 0;
        static constexpr int HOLD = 1;
    };

    // State.
    int state = State::IDLE;
    int idleState = IdleState::LOOK_ROUND;
    int fightState = FightState::CHOOSE;
    float idleStateTime = 0.0f;
    float fightStateTime = 0.0f;
    float timeInState = 0.0f;
    Vector3 targetPos;
    int TPS_D_Bullets = 0;
    float TPS_nextTimeDBullet = 0.0f;
    float TPS_nextTimeCanShoot = 0.0f;
    std::string legsAnimation;
    std::string domeAnimation = DroidAnim::DOME_CLOSE;
    static inline float nextTimeDomeSound = 0.0f;
    float nextTimeCanShoot = 0.0f; // scene time
    bool shootLeft = false;
    int D_Bullets = BURST_ROUNDS;
    Vector3 moveCommandDestination;

    int price() override;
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
    void takeControlExtra() override;
    void releaseControlExtra() override { state = State::IDLE; }
    float stationaryHeightToGround() override { return STATIONARY_HEIGHT; }
    bool loseBalancingDueToHeight() override { return true; }
    void walk() override { setLegsAnimation(DroidAnim::LEGS_WALK, 0.5f, 0.0f); }
    void notWalk() override { setLegsAnimation(DroidAnim::LEGS_IDLE, 0.5f, 0.0f); }

    void setLegsAnimation(const std::string& animation, float fade, float offset);
    void setDomeAnimation(const std::string& animation, float fade, float offset);

    // A mount's local pitch held within limit degrees up or down.
    static float limitPitch(float localPitch, float limit);

protected:
    void attack();

private:
    void processEnemyLost(Bot* enemy);
    void processEngaged(Bot* enemy);
    void processIdle(Bot* enemy);
    void engage();
    void assaultAI(Bot& enemy);
    void chooseMove(Bot& enemy);
    void B_Attack(bool withinShootingRange, Bot& enemy, const Vector3& at);
    void C_Attack(bool withinShootingRange, Bot& enemy, const Vector3& at);
    void D_Attack(bool withinShootingRange, Bot& enemy, const Vector3& at);
    enum class Shot { Blocked, Refused, Fired };
    // A blocked line changes nothing; a refused shot retries after REFUSED_RETRY.
    Shot shootAI(BulletShooter* gun, Transform* point, Bot& enemy, const Vector3& at);
    bool domeOpened() const;
    void aimGuns(const Vector3& at);
    void restPose();
    void armsReady(bool raised);
    void playDomeSound(const AudioClipRef& audio, float volume, const Vector3& position);
    float tpsReload() const;
    void shootTPS(const Vector3& target);
    void processTPSBurst(const Vector3& target);
};

} // namespace kx
