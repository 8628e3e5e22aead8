#pragma once

#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"
#include "units/core/PresetBot.h"

#include <string>

namespace kx {

class Animator;
class Transform;

// A preset walker that fights on the move: while engaged it keeps choosing a walk around its
// enemy by range (straight at it when out of sight, well ahead when out of range, shorter steps in
// range, and close in it may stand and face it), holds each choice for a few seconds, and goes
// idle a moment after it loses the enemy.
class SkirmishBot : public PresetBot {
public:
    // How far a walk goes: ahead (along the bearing to the enemy) and to either side.
    struct Stride {
        float aheadMin;
        float aheadMax;
        float aside;
    };
    struct SkirmishSettings {
        Stride far;   // seen, beyond the shooting range
        Stride mid;   // in range, beyond closeRange
        Stride close; // within closeRange, when it does not stand
        float closeRange;
        float standChance; // within closeRange
        float arrival;     // a walk ends this near its destination
        float holdMin;     // a choice is held this long at most, drawn from [holdMin, holdMax)
        float holdMax;
        float lostWaitMax; // idle again this long after the enemy is lost, drawn from [0, lostWaitMax)
    };
    // The AI states of the skirmishers.
    struct State {
        static constexpr int IDLE = 0;
        static constexpr int ENGAGED = 1;
        static constexpr int MOVE_ORDER = 2;
    };
    // The walk while ENGAGED.
    struct MovementState {
        static constexpr int CHOOSE = 0;
        static constexpr int HOLD = 1; // walking or standing
        static constexpr int ENEMY_LOST = 2;
    };
    // Far from any destination: a unit standing to fight has no walk to arrive at.
    static constexpr Vector3 NO_DESTINATION{1000.0f, 1000.0f, 1000.0f};

    // Set in the template.
    Handle<Animator> legsAnimator;
    // State.
    int movementState = MovementState::CHOOSE;
    float timeInMovementState = 0.0f;
    Vector3 motionDestination;
    std::string legsAnimation; // the legs' last state

    // Only a change of state cross-fades.
    void setLegsAnimation(const std::string& animation, float fade, float offset);

protected:
    // One frame of the ENGAGED walk; IDLE once the enemy is lost for good.
    // dirRef is turned toward the enemy to take bearings; eye is where the enemy must be seen from.
    void processSkirmish(Bot* enemy, Transform* dirRef, const Transform* eye,
                         const SkirmishSettings& settings);
    // Cross-fades the legs and records their state, whatever it was.
    void crossFadeLegs(const std::string& animation, float fade, float offset);
    // The legs of a walk just begun, slow for the strides within the shooting range.
    virtual void skirmishWalk(bool slow) = 0;
    virtual void standStill() = 0;
    // Close in, standing to fight.
    virtual void standToFace(const Bot& /*enemy*/) { standStill(); }

private:
    void chooseSkirmishMove(const Bot& enemy, Transform& dirRef, const Transform* eye,
                            const SkirmishSettings& settings);
};

} // namespace kx
