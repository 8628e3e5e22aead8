/*
 * Heals in place of shooting: initExtra fixes the rate, the store and the target, then updateExtra
 * spends the store through heal and lets its result choose the animation. Until initExtra has run
 * the store is 0, so heal gives nothing.
 */
#include "robots/weapons/RegenerationModule.h"

#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "units/core/Bot.h"
#include "units/core/BotComponent.h"

namespace kx {

void RegenerationModule::initExtra(float damage_, float, float, int, int, int mass_, int, bool, Bot*) {
    healthRegenPerSecond = damage_;
    healthStore = static_cast<float>(mass_);
    Transform* above = transform().parent();
    BotComponent* part = above ? above->gameObject().getComponentInParent<BotComponent>() : nullptr;
    botComponent = Handle<BotComponent>(part);
}

template <typename Target>
bool RegenerationModule::heal(Target& target) {
    // A target at 0 health is refused, so the module cannot bring back what is already destroyed.
    if (target.getHealth() <= 0.0f || target.getHealthRatio() >= 1.0f || healthStore <= 0.0f)
        return false;
    // A rate of 20 over a 0.05 second frame gives 1 health. A store of 0.5 still pays that whole 1
    // and ends at -0.5, which the test above treats as empty.
    const float amount = healthRegenPerSecond * Time::deltaTime();
    target.addHealth(amount);
    healthStore -= amount;
    return true;
}

void RegenerationModule::updateExtra() {
    bool healing = false;
    if (BotComponent* part = botComponent.get())
        healing = heal(*part);
    else if (Bot* robot = getBot())
        healing = heal(*robot);
    playAnim(healing ? RegenerationModuleAnim::GLOW : RegenerationModuleAnim::INIT);
}

void RegenerationModule::playAnim(const char* state) {
    // Asked every frame: only a change of state restarts the clip.
    Animator* look = anim.get();
    if (look && !look->isCurrentState(state))
        look->play(state);
}

} // namespace kx
