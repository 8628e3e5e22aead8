#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/math/Vector3.h"
#include "units/core/PresetAnim.h"
#include "units/core/PresetBot.h"

#include <array>
#include <string>
#include <vector>

namespace kx {

class Animator;
class AudioSource;
class ControlMenu;
class PlasmaBeam;
class Transform;

// The Luminos's animator states; its template builds them under these names.
struct LuminosAnim : PresetAnim {
    static constexpr const char* SHIELD_REST = "ShieldRest";
    static constexpr const char* SHIELD_CLOSE = "ShieldClose";
    static constexpr const char* SHIELD_OPEN = "ShieldOpen";
    static constexpr const char* FRONT_SHIELD_REST = "FrontShieldRest";
    static constexpr const char* FRONT_SHIELD_OUT1 = "FrontShieldOut1";
    static constexpr const char* FRONT_SHIELD_OUT2 = "FrontShieldOut2";
    static constexpr const char* FRONT_SHIELD_IN = "FrontShieldIn";
    static constexpr const char* FRAME_REST = "FrameRest";
    static constexpr const char* FRAME_OUT = "FrameOut";
    static constexpr const char* FRAME_IN = "FrameIn";
    static constexpr const char* ROTATOR_IDLE = "RotatorIdle";
    static constexpr const char* ROTATOR_SHOOT = "RotatorShoot";
    static constexpr const char* GLOW_REST = "GlowRest";
    static constexpr const char* GLOW_UP = "GlowUp";
    static constexpr const char* GLOW_DOWN = "GlowDown";
};

// A walker with a plasma beam on a rotator that pitches toward the target, behind eight front
// shields and two side shields. To fire it opens in 2 s: the side shields close, the front shields,
// the frame and the glow open out. A shot charges for 1 s, then the beam burns for 2 s; the next
// comes 10 s after. It stands to fire within 10 of a visible enemy and walks up to it otherwise,
// closes 4 s after a shot and reopens once it can fire again.
class Luminos : public PresetBot {
public:
    static constexpr float INIT_HEALTH = 800.0f;
    static constexpr int PRICE = 100;
    static constexpr float STATIONARY_HEIGHT = 0.65f;
    static constexpr Vector3 TPS_CAM_OFFSET{0.0f, 0.0f, -6.0f};
    static constexpr float TRANSFORM_TIME = 2.0f;
    static constexpr float DETRANSFORM_TIME = 2.2f;
    static constexpr float FADE = 0.1f;
    static constexpr float ROTATOR_IDLE_FADE = 0.3f;
    // Transformation timelines.
    static constexpr float FRONT_OUT1_DELAY = 0.3f;
    static constexpr float FRONT_OUT2_DELAY = 0.7f;
    static constexpr float FRAME_OUT_DELAY = 1.0f;
    static constexpr float FRONT_IN_DELAY = 0.7f;
    static constexpr float SHIELD_OPEN_DELAY = 1.8f;
    // A shot: the beam burns from BEAM_ON_DELAY to BEAM_OFF_DELAY after it.
    static constexpr float RELOAD_TIME = 10.0f; // also the scale of the ammunition bar
    static constexpr float STAY_OPEN_TIME = 4.0f;
    static constexpr float BEAM_ON_DELAY = 1.0f;
    static constexpr float BEAM_OFF_DELAY = 3.0f;
    static constexpr float AIM_TOLERANCE = 10.0f;  // degrees
    static constexpr float STAND_DISTANCE = 10.0f; // the AI stands to fire within it
    static constexpr float MOVEMENT_HOLD = 0.5f;
    static constexpr float ARRIVAL_DISTANCE = 0.6f;   // of a move order, horizontal
    static constexpr float ROTATOR_TURN_SPEED = 3.0f; // radians per second
    static constexpr float MAX_PITCH_DOWN = 40.0f;    // local angle of the aim reference, degrees
    static constexpr float MAX_PITCH_UP = 305.0f;     // 55 degrees up
    // Balancing and steering, every physics step.
    static constexpr float BALANCING_FORCE = 10000.0f;
    static constexpr float BALANCING_SPEED = 7.0f;
    static constexpr float DIRECTION_FORCE = 30000.0f;
    static constexpr float DIRECTION_SPEED = 5.0f;
    static constexpr size_t FRONT_SHIELDS = 8;

    // Set in the template.
    Handle<Transform> rotatorRef;  // wanted pitch, limited
    Handle<Transform> bodyRotator; // the rotator, following rotatorRef
    Handle<PlasmaBeam> plasmaBeam; // disabled except while burning
    // frontShield1 to frontShield8: "FrontShieldOut1", "FrontShieldOut2", "FrontShieldIn".
    std::array<Handle<Animator>, FRONT_SHIELDS> frontShield;
    Handle<Animator> shield1; // "ShieldClose", "ShieldOpen"
    Handle<Animator> shield2;
    Handle<Animator> frame;        // "FrameOut", "FrameIn"
    Handle<Animator> rotator;      // "RotatorShoot", "RotatorIdle"
    Handle<Animator> glow;         // "GlowUp", "GlowDown"
    Handle<Animator> legsAnimator; // "LegsIdle", "LegsWalk"
    Handle<AudioSource> powerUpSound;

    struct State {
        static constexpr int IDLE = 0;
        static constexpr int ENGAGED = 1;
        static constexpr int MOVE_ORDER = 2;
    };
    // The walk while ENGAGED.
    struct MovementState {
        static constexpr int CHOOSE = 0;
        static constexpr int HOLD = 1; // the choice
    };

    // State.
    int movementState = MovementState::CHOOSE;
    float timeInMovementState = 0.0f;
    float timeNoEnemyToIdle = 0.0f;
    float timeNoEnemy = 0.0f;
    float timeTillCanShoot = 0.0f; // reload countdown; a shot needs it below 0
    float timeForShooting = 0.0f;  // scene time until which it stays open after a shot

    void transformBot() override;
    void deTransformBot() override;
    Vector3 getTPSCamOffset() const override { return TPS_CAM_OFFSET; }
    int price() override { return PRICE; }
    float getAmmoMeter() override;
    float initHealth() override { return INIT_HEALTH; }
    void controlProcessing(Camera& mainCamera, Transform& aimer) override;
    void moveCommand(const Vector3& destinationValue) override;
    void attackCommand(Bot* enemy) override;
    bool showStandardAimer() override { return true; }
    void killExtra() override { stopPlasmaShooting(); }
    void AIProcessing() override;
    void startExtra() override;
    void updateExtra() override;
    void fixedUpdateExtra() override;
    void takeControlExtra() override;
    void releaseControlExtra() override;
    float stationaryHeightToGround() override { return STATIONARY_HEIGHT; }
    bool loseBalancingDueToHeight() override { return true; }
    void walk() override;
    void notWalk() override;

    void shoot();
    void turnOnBeam(float time);
    void turnOffBeam(float time);
    // Cuts a shot off: the beam goes out, its pending steps and the transformation's are cancelled.
    // The unit's other routines (its battle wake-up among them) keep running.
    void stopPlasmaShooting();
    void setRotatorRef(const Vector3& target);
    // The aim reference's local pitch held between 55 degrees up (305) and 40 down.
    static float limitPitch(float localPitch);

protected:
    float transformTime() const override { return TRANSFORM_TIME; }
    float deTransformTime() const override { return DETRANSFORM_TIME; }

private:
    void processEngaged(Bot* enemy);
    void processMovement(const Bot& enemy, float distance);
    bool beamCanFire(const Bot& enemy, float distance) const;
    void drive(const ControlMenu& menu);
    void setBeamEnabled(bool on);
    Routine beamRoutine(float delay, bool on);

    std::vector<RoutineHandle> beamRoutines;
    std::vector<RoutineHandle> timelineRoutines;
};

} // namespace kx
