/*
 * Keeps the links between four actions and the robot's motions, and turns the action states into
 * calls on the derived kind. Resetting and then setting the states decides what runs; update and
 * fixedUpdate both read those same flags through dispatch, each with its own table of member
 * functions. A state stays as set until the next reset, so an action can repeat over several
 * frames and physics steps.
 */
#include "robots/motion/CustomKranixMotionComponent.h"

#include "robots/parts/RobotPhysicsLists.h"
#include "units/core/Bot.h"
#include "units/core/BotDamageTaker.h"
#include "units/core/TeamColourSetter.h"

namespace kx {

// Entry i must belong to the same action as entry i of links() and states(). The members are
// virtual, so a call through these pointers reaches the derived kind's override.
const CustomKranixMotionComponent::Operations CustomKranixMotionComponent::FRAME_ACTIONS = {
    &CustomKranixMotionComponent::action1Execute, &CustomKranixMotionComponent::action2Execute,
    &CustomKranixMotionComponent::action3Execute, &CustomKranixMotionComponent::action4Execute};
const CustomKranixMotionComponent::Operations CustomKranixMotionComponent::STEP_ACTIONS = {
    &CustomKranixMotionComponent::action1ExecutePhysics, &CustomKranixMotionComponent::action2ExecutePhysics,
    &CustomKranixMotionComponent::action3ExecutePhysics, &CustomKranixMotionComponent::action4ExecutePhysics};

void CustomKranixMotionComponent::init(Bot* bot) {
    for (const Handle<BotDamageTaker>& marker : damageTakers)
        if (BotDamageTaker* taker = marker.get())
            taker->bot = Handle<Bot>(bot);
    // The robot sorts only its body parts' colours; a motion part's would keep the template's
    // look in every team.
    if (bot)
        appendOnce(bot->teamColourSetters, teamColourSetter);
    initExtra(bot);
}

bool CustomKranixMotionComponent::isActionLinked(int n) const {
    // Unused links hold -1 or 0, so without this range check n = 0 would match an empty link.
    if (n < FIRST_MOTION || n > LAST_MOTION)
        return false;
    return action1 == n || action2 == n || action3 == n || action4 == n;
}

void CustomKranixMotionComponent::resetActionStates() {
    for (bool* state : states())
        *state = false;
}

void CustomKranixMotionComponent::setActionStates(int n) {
    if (n < FIRST_MOTION || n > LAST_MOTION)
        return;
    const auto linked = links();
    const auto on = states();
    // With action1 and action3 both linked to motion 4, setting 4 turns on action1 alone.
    for (int i = 0; i < ACTION_COUNT; ++i) {
        if (*linked[i] == n) {
            *on[i] = true;
            return;
        }
    }
}

void CustomKranixMotionComponent::copyProps(CustomKranixComponent& other) {
    auto* twin = dynamic_cast<CustomKranixMotionComponent*>(&other);
    if (!twin)
        return;
    const auto from = twin->links();
    const auto to = links();
    for (int i = 0; i < ACTION_COUNT; ++i)
        *to[i] = *from[i];
    copyPropsExtra(*twin);
}

void CustomKranixMotionComponent::update() {
    dispatch(&CustomKranixMotionComponent::idleExecute, FRAME_ACTIONS);
}

void CustomKranixMotionComponent::fixedUpdate() {
    dispatch(&CustomKranixMotionComponent::idleExecutePhysics, STEP_ACTIONS);
}

void CustomKranixMotionComponent::dispatch(Operation idle, const Operations& actions) {
    if (!alive)
        return;
    if (!anyActionState())
        (this->*idle)();
    const auto on = states();
    for (int i = 0; i < ACTION_COUNT; ++i)
        if (*on[i])
            (this->*actions[static_cast<size_t>(i)])();
}

} // namespace kx
