#pragma once

#include "platform/math/Vector3.h"
#include "units/core/Bot.h"

namespace kx {

class ControlMenu;

// A walking unit, the base of every preset unit type. Before it has an enemy it stands guard or
// patrols by its AI mode: the unit type calls idleMotion from its AI while it has no target.
class GroundBot : public Bot {
public:
    // Turns t about the vertical to face target, as if the target stood at t's own height.
    static void lookAtLevel(Transform& t, const Vector3& target);
    // A patrol alternates rests and walks toward a point 5 to 10 units away on each horizontal
    // axis; a walk ends within 1 unit of it or after 10 s.
    static constexpr float FIRST_REST_MIN = 1.0f;
    static constexpr float FIRST_REST_MAX = 3.0f;
    static constexpr float REST_MIN = 1.0f;
    static constexpr float REST_MAX = 4.0f;
    static constexpr float PATROL_STEP_MIN = 5.0f;
    static constexpr float PATROL_STEP_MAX = 10.0f;
    static constexpr float PATROL_WALK_TIMEOUT = 10.0f;
    static constexpr float PATROL_ARRIVAL_DISTANCE = 1.0f;

    struct IdleMotionState {
        static constexpr int RESTING = 0;
        static constexpr int WALKING = 1; // to idleMoveDestination
    };

    // State.
    int idleMotionState = IdleMotionState::RESTING;
    float idleMotionStateIdleTime = 0.0f; // scene time at which resting ends
    float idleMotionStateMoveTime = 0.0f; // scene time at which a walk is given up
    Vector3 idleMoveDestination;

    // The first rest ends 1 to 3 s after waking; then the unit type's own part.
    void activateForBattleExtra() override;
    virtual void activateForBattleExtraExtra() {}
    // Legs to walking or to standing.
    virtual void walk() = 0;
    virtual void notWalk() = 0;

protected:
    // Scene time.
    static float now();
    // Runs a countdown one frame; true once it has fallen below zero.
    static bool expired(float& countdown);
    // An ammunition bar from 0 to 1: full once scene time passes readyAt, filling over the gap
    // before it; and the same for a countdown that is ready at 0.
    static float refillMeter(float readyAt, float gap);
    static float countdownMeter(float countdown, float gap);
    template <class T>
    static void destroyComponent(const Handle<T>& component) {
        if (T* c = component.get())
            Object::destroy(*c);
    }

    // What the unit's eyes tell: the closest visible living enemy, or none.
    Bot* closestEnemy() const;
    // An attack order: the eyes keep to this enemy.
    void overrideEnemy(Bot* enemy);
    // Direct control: the motion target ahead of the main body by the pad's motion.
    void steerFromPad(const ControlMenu& menu);

    // One frame of idle behaviour.
    void idleMotion();

private:
    void patrolRest();
    void patrolWalk();
};

} // namespace kx
