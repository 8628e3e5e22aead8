#pragma once

#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"
#include "robots/parts/CustomKranixComponent.h"

#include <algorithm>
#include <array>
#include <vector>

namespace kx {

class Bot;
class BotDamageTaker;
class TeamColourSetter;

// Base of the parts that move the robot or a piece of it. Each of its four actions is linked to
// one of the robot's ten motions or to none. The robot clears the action states at the start of
// every AI or control tick and switches on those its motions ask for; each kind then runs its
// active actions, or its idle behaviour when none is on, every frame and every physics step.
class CustomKranixMotionComponent : public CustomKranixComponent {
public:
    static constexpr int NO_MOTION = -1; // the menu writes 0 for an empty link, which is none too
    static constexpr int FIRST_MOTION = 1;
    static constexpr int LAST_MOTION = 10;
    static constexpr int ACTION_COUNT = 4;

    std::vector<Handle<BotDamageTaker>> damageTakers; // hit markers of the part's colliders
    Handle<TeamColourSetter> teamColourSetter;        // optional: the part's team-coloured looks
    int action1 = NO_MOTION;
    int action2 = NO_MOTION;
    int action3 = NO_MOTION;
    int action4 = NO_MOTION;
    bool action1State = false, action2State = false, action3State = false, action4State = false;
    bool alive = true;
    Vector3 hitTarget; // the robot's aim point of the current tick

    // From the robot builder and the motion menus, after the part's values are set: the hit
    // markers learn their robot, the part's team colours join the robot's, then the kind sets
    // itself up.
    void init(Bot* bot);

    // Whether one of the four actions runs with robot motion n (1 to 10); never for other n.
    bool isActionLinked(int n) const;
    void setHitTarget(const Vector3& point) { hitTarget = point; }
    void resetActionStates();
    // Switches on the first of the four actions linked to motion n; none when none is.
    void setActionStates(int n);
    bool anyActionState() const { return action1State || action2State || action3State || action4State; }
    bool IsAlive() const { return alive; }
    void kill() override { alive = false; }
    // The links of another motion part (any other part gives nothing), then the kind's values.
    void copyProps(CustomKranixComponent& other) override;

    void update() override;
    void fixedUpdate() override;

protected:
    virtual void copyPropsExtra(CustomKranixMotionComponent&) {}
    virtual void initExtra(Bot*) {}
    // Per frame.
    virtual void idleExecute() {}
    virtual void action1Execute() {}
    virtual void action2Execute() {}
    virtual void action3Execute() {}
    virtual void action4Execute() {}
    // Per physics step.
    virtual void idleExecutePhysics() {}
    virtual void action1ExecutePhysics() {}
    virtual void action2ExecutePhysics() {}
    virtual void action3ExecutePhysics() {}
    virtual void action4ExecutePhysics() {}

private:
    using Operation = void (CustomKranixMotionComponent::*)();
    using Operations = std::array<Operation, ACTION_COUNT>;
    static const Operations FRAME_ACTIONS;
    static const Operations STEP_ACTIONS;

    // Idle when no action is on, then every action that is on, in action order; nothing once dead.
    void dispatch(Operation idle, const Operations& actions);

    std::array<int*, ACTION_COUNT> links() { return {&action1, &action2, &action3, &action4}; }
    std::array<bool*, ACTION_COUNT> states() {
        return {&action1State, &action2State, &action3State, &action4State};
    }
};

} // namespace kx
