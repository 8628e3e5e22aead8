#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"
#include "units/core/PresetAnim.h"
#include "units/core/PresetBot.h"

namespace kx {

class Animator;
class ControlMenu;
class GameObject;
class HotHeadHitMaster;
class ParticleSystem;
class Transform;

// The HotHead's animator states; its template builds them under these names.
struct HotHeadAnim : PresetAnim {
    static constexpr const char* NORMAL = "Normal";
    static constexpr const char* SHOWN = "Shown";
    static constexpr const char* HIDE = "Hide";
    static constexpr const char* SHOW = "Show";
    static constexpr const char* LEGS_RUN = "LegsRun2";
    static constexpr const char* LEGS_WALK_BACKWARDS = "LegsWalkBackwards";
    static constexpr const char* LEGS_JUMP = "LegsJump";
};

// A walker that fights with its head. It runs at the enemy and, once its guns have folded away,
// jumps at it from within 6 on a jet burst: for half a second its head damages whatever it touches.
// After a jump it pauses, backs off facing the enemy and charges again; jumps are 1.5 s apart.
class HotHead : public PresetBot {
public:
    static constexpr float INIT_HEALTH = 600.0f;
    static constexpr int PRICE = 45;
    static constexpr float STATIONARY_HEIGHT = 1.1f;
    static constexpr float TRANSFORM_TIME = 2.0f;
    static constexpr float DETRANSFORM_TIME = 2.0f;
    static constexpr float GUNS_SHOW_DELAY = 1.0f;
    static constexpr float JUMP_GAP = 1.5f; // also the scale of the jump bar
    static constexpr float JUMP_RANGE = 6.0f;
    static constexpr float JUMP_IMPULSE = 15000.0f;
    static constexpr float JUMP_TARGET_DISTANCE = 100.0f;
    static constexpr float JET_TIME = 0.5f;
    static constexpr float JET_VOLUME = 0.5f;
    static constexpr float CHARGE_REPLAN = 0.5f;
    static constexpr float JUMP_PAUSE = 0.6f;
    static constexpr float JUMP_WAIT = 1.0f;
    static constexpr float BACK_AWAY_LIMIT = 2.0f;
    static constexpr float TRANSFORM_DELAY_MAX = 0.5f;   // after first sight
    static constexpr float DETRANSFORM_DELAY_MAX = 1.0f; // after losing sight
    // Physics step.
    static constexpr Vector3 DOWN_FORCE{0.0f, -2000.0f, 0.0f};
    static constexpr float BALANCING_FORCE = 10000.0f;
    static constexpr float BALANCING_SPEED = 7.0f;
    static constexpr float DIRECTION_FORCE = 50000.0f;
    static constexpr float DIRECTION_SPEED = 10.0f;
    static constexpr float SIDEWAYS_STABILITY_FORCE = 10000.0f;

    // Set in the template.
    Handle<Animator> bodyAnimator; // "Transform", "DeTransform"
    Handle<Animator> gunLAnimator; // "Hide", "Show"
    Handle<Animator> gunRAnimator; // "Hide", "Show"
    Handle<Animator> legsAnimator; // "LegsIdle", "LegsWalk", "LegsRun2", "LegsWalkBackwards", "LegsJump"
    AudioClipRef jetAudio;
    Handle<ParticleSystem> jetStream;
    Handle<Transform> bodyRef; // head and body aim
    Handle<HotHeadHitMaster> hitMaster;
    Handle<GameObject> footSetterL; // switched on at death
    Handle<GameObject> footSetterR;

    struct State {
        static constexpr int IDLE = 0;
        static constexpr int CHARGE = 1;
        static constexpr int AFTER_JUMP = 2;
        static constexpr int MOVE_ORDER = 3;
    };
    struct ChargeStep {
        static constexpr int REPLAN = Step::FIRST;
        static constexpr int RUNNING = 1;
    };
    // A pause, a wait, then backing away facing the enemy, re-planned like the charge.
    struct AfterJumpStep {
        static constexpr int PAUSE = Step::FIRST;
        static constexpr int WAIT = 1;
        static constexpr int BACK_AWAY = 2;
        static constexpr int BACKING_AWAY = 3;
    };

    // State.
    float nextTimeCanJump = 0.0f; // scene time
    float timeWalkingBackwards = 0.0f;

    void transformBot() override;
    void deTransformBot() override;
    int price() override { return PRICE; }
    float getAmmoMeter() override;
    float initHealth() override { return INIT_HEALTH; }
    void controlProcessing(Camera& mainCamera, Transform& aimer) override;
    void moveCommand(const Vector3& destinationValue) override;
    void attackCommand(Bot* enemy) override;
    bool showStandardAimer() override { return false; }
    void killExtra() override;
    void AIProcessing() override;
    void startExtra() override {}
    void updateExtra() override {}
    void fixedUpdateExtra() override;
    void takeControlExtra() override;
    void releaseControlExtra() override;
    float stationaryHeightToGround() override { return STATIONARY_HEIGHT; }
    bool loseBalancingDueToHeight() override { return true; }
    void walk() override;
    void notWalk() override;

    // A jump along direction; the AI stops its path first.
    void jump(const Vector3& direction);
    void turnOffJet();

protected:
    float transformTime() const override { return TRANSFORM_TIME; }
    float deTransformTime() const override { return DETRANSFORM_TIME; }

private:
    void processCharge(Bot* enemy);
    void processAfterJump(Bot* enemy);
    // Runs at the enemy with the legs in legsState, re-planning after a countdown.
    void chargeStep(const Bot& enemy, const char* legsState, int nextSubState);
    void lookAt(const Bot& enemy);
    void setAgentEnabled(bool on);
    void crossFadeLegs(const char* legsState, float fade);
    Routine turnOffJetRoutine();
};

} // namespace kx
