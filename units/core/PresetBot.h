#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/math/Vector3.h"
#include "units/core/GroundBot.h"

#include <vector>

namespace kx {

class Animator;
class ControlMenu;
class Transform;

// The shape every preset unit shares: an AI state with a step and its countdown, a transformation
// requested through needToTransform and carried out by a four-state machine, which the unit's AI
// and direct control both step. Each unit type gives the machine its times and its gates.
class PresetBot : public GroundBot {
public:
    // A state on layer 0, unless it already is the current one.
    static void playUnlessCurrent(Animator* animator, const char* state);
    // Where shots at a unit go: its first target point.
    static Transform* aimPoint(const Bot& unit);
    // The approach stops this near, or this far inside the shooting range, and re-plans its path
    // every APPROACH_REPLAN seconds; a move order ends within ORDER_ARRIVAL_DISTANCE.
    static constexpr float APPROACH_NEAR = 5.0f;
    static constexpr float APPROACH_REPLAN = 0.5f;
    static constexpr float ORDER_ARRIVAL_DISTANCE = 1.0f;

    // The AI states the shared steps below move between; a unit type with other states declares
    // its own State.
    struct State {
        static constexpr int IDLE = 0;
        static constexpr int APPROACH = 1;
        static constexpr int FIGHT = 2;
        static constexpr int TAKING_ORDER_FORM = 5; // a move order waits for its form
        static constexpr int FOLLOWING_ORDER = 6;
    };
    // Every state starts at its first step; each unit type numbers the steps of its own states.
    struct Step {
        static constexpr int FIRST = 0;
    };
    // The closed approach of processApproach.
    struct ApproachStep {
        static constexpr int DECIDE = Step::FIRST;
        static constexpr int ON_THE_WAY = 1; // re-planned when the countdown runs out
    };
    // The AI's wish to be transformed.
    struct TransformControlState {
        static constexpr int CLOSED = 0;
        static constexpr int ABOUT_TO_OPEN = 1;
        static constexpr int OPEN = 2;
        static constexpr int ABOUT_TO_CLOSE = 3;
    };
    struct TransformState {
        static constexpr int NORMAL = 0;
        static constexpr int TRANSFORMING = 1;
        static constexpr int TRANSFORMED = 2;
        static constexpr int RETURNING = 3;
    };

    // AI state.
    int state = State::IDLE;
    int subState = Step::FIRST; // step within the state
    float timeInState = 0.0f;   // countdown of the step
    Vector3 moveCommandDestination;
    // Transformation.
    bool needToTransform = false;
    int transformControlState = TransformControlState::CLOSED;
    float timeInTransformControlState = 0.0f;
    int transformState = TransformState::NORMAL;
    float timeInTransformState = 0.0f;

    // One step of the transformation machine.
    void processTransformation();
    // Direct control's request: the pad's detransform clears it, then its transform sets it.
    void takeFormRequest(const ControlMenu& menu);
    // The AI's wish to be transformed: it follows the sight of an enemy after a delay drawn up to
    // openDelayMax, and its loss after one drawn up to closeDelayMax.
    void processTransformControl(bool enemySeen, float openDelayMax, float closeDelayMax);

    // One step of a transformation's timeline: a cross-fade after a delay.
    struct AnimationStep {
        float delay;
        Handle<Animator> animator;
        const char* state;
        float fade;
    };

protected:
    virtual float transformTime() const = 0;
    virtual float deTransformTime() const = 0;
    // What holds a change back, e.g. a burst or a re-arm in progress.
    virtual bool canStartTransforming() const { return true; }
    virtual bool canStartDeTransforming() const { return true; }

    // Idle closed, until an enemy is seen (APPROACH).
    void processIdle(Bot* enemy);
    // The closed approach of the units that fight standing (APPROACH): drive at the enemy until it
    // is near enough and seen from eye, then stop and FIGHT.
    void processApproach(Bot* enemy, const Transform& eye);
    // A move order for the units that close first: ignored while changing form, else
    // TAKING_ORDER_FORM.
    void orderMove(const Vector3& destinationValue);
    // TAKING_ORDER_FORM takes the order's form (transformed or not); FOLLOWING_ORDER follows the
    // order until within arrival of its destination, then idles.
    void processMoveOrder(bool transformed = false, float arrival = ORDER_ARRIVAL_DISTANCE);
    // On the way (every frame) and at the end of a move order.
    virtual void followOrder() { walk(); }
    virtual void arriveAtOrder() {
        notWalk();
        stop();
    }
    // Steps at delay 0 start this frame, the others as timed routines of the unit, whose handles
    // it returns so a cut-off can stop them.
    std::vector<RoutineHandle> playTimeline(const std::vector<AnimationStep>& steps);

    // Turns the forward of `moving` toward that of `wanted` by at most maxRadians, world up kept.
    static void turnToward(Transform& moving, const Transform& wanted, float maxRadians);

    // How far ahead of a unit to aim, for a shot whose way to it is distance long.
    static Vector3 leadOffset(const Bot& unit, float distance);
};

} // namespace kx
