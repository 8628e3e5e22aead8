#pragma once

#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"
#include "robots/core/CustomKranix.h"

namespace kx {

class Animator;
class AudioSource;
class Camera;
class Transform;

// A robot base with a walking drive of its own, which each kind starts and stops its own way. It
// holds itself upright with fixed forces, whatever the robot's balancing levels, and wakes for
// battle as any robot does before it draws its first rest; the engagement and driving routines
// serve its kinds.
class GroundCustomKranix : public CustomKranix {
public:
    static constexpr float BALANCING_FORCE = 10000.0f;
    static constexpr float BALANCING_SPEED = 7.0f;
    static constexpr float DIRECTION_FORCE = 50000.0f;
    static constexpr float DIRECTION_SPEED = 4.0f;
    static constexpr const char* VROOM_ON = "VRoomOn05";
    static constexpr const char* VROOM_OFF = "VRoomOff2";

    enum State { IDLE = 1, ENGAGING = 2 };
    enum MovementState { DECIDE = 1, APPROACH = 2, REPOSITION = 3 };
    enum IdleMotionState { RESTING = 0, WALKING = 1 };

    // Set in the base template.
    Handle<Transform> dirRef;             // turned toward the enemy; its axes give the strafing directions
    Handle<AudioSource> vroomAudioSource; // optional: engine sound under direct control
    Handle<Animator> vroomAnimator;       // optional: engine sound level

    // State.
    int state = IDLE;
    int movementState = DECIDE;
    float timeInMovementState = 0.0f; // seconds left in the step
    Vector3 motionDestination;
    int idleMotionState = RESTING;
    float idleMotionStateIdleTime = 0.0f; // scene time the next walk may start
    float idleMotionStateMoveTime = 0.0f; // scene time the walk ends at the latest
    Vector3 idleMoveDestination;

    // Replace the robot's own versions, which they do not call.
    void fixedUpdateExtra() override;
    void takeControlExtra() override;
    void releaseControlExtra() override;
    // The robot's own battle wake-up, then the first idle rest: without the wake-up its parts
    // would stay as the editor left them (snap surfaces up, joints, wheels and weapons asleep).
    void activateForBattleExtra() override;

    virtual void walk() = 0;
    virtual void notWalk() = 0;

protected:
    // Idle behaviour by the AI mode: GUARD stands, PATROL wanders and rests.
    void idleMotion();
    // One frame of engagement; enemy is null when none is seen.
    void AIProcessingExtraMelee(Bot* enemy);
    void AIProcessingExtraRanged(Bot* enemy);
    void moveCommandExtra(const Vector3& destination);
    // One frame of manual driving by the camera movement keys.
    void controlProcessingExtra(const Camera& mainCamera, const Transform& aimer);

private:
    void idleWalkStart();
    void idleWalkEnd();
    // State 1 idles until an enemy is seen, state 2 without an enemy returns to it; true when
    // the frame is left to the engagement step.
    bool engage(Bot* enemy);
    void walkTo(const Vector3& destinationValue, bool pathFindingValue);
    void decideRanged(const Bot& enemy);
    void repositionRanged(const Bot& enemy);
    void chooseRangedMove(float distance);
    void approach(const Vector3& destinationValue, float seconds, MovementState next);
    // Counts the step's time down by the frame; true once it is used up.
    bool stepExpired();
    void setVroom(const char* animatorState);
};

} // namespace kx
