/*
 * Plays a leg's idle and action states on the animator, and looks up the action names by text id.
 * Idle and actions set the speed first and then call playAnimation, which compares with
 * currentAnim and cross-fades only on a change.
 */
#include "robots/motion/CustomKranixLegComponent.h"

#include "foundation/text/TextRepo.h"
#include "platform/animation/Animator.h"
#include "units/core/Bot.h"
#include "units/motion/Footstep.h"

namespace kx {

std::string CustomKranixLegComponent::getMotion1Name() {
    return TextRepo::getTextTranslation(anim1Label);
}

std::string CustomKranixLegComponent::getMotion2Name() {
    return TextRepo::getTextTranslation(anim2Label);
}

std::string CustomKranixLegComponent::getMotion3Name() {
    return TextRepo::getTextTranslation(anim3Label);
}

std::string CustomKranixLegComponent::getMotion4Name() {
    return TextRepo::getTextTranslation(anim4Label);
}

void CustomKranixLegComponent::initExtraExtra(Bot* bot) {
    if (Footstep* foot = footStep.get())
        foot->unit = Handle<Bot>(bot);
}

void CustomKranixLegComponent::idleExecute() {
    if (animationIdle.empty())
        return;
    // An action may have left another speed on the animator, so idling puts it back to 1.
    setSpeed(1.0f);
    playAnimation(animationIdle, 0.0f);
}

void CustomKranixLegComponent::runAction(float speed, const std::string& anim, float offset) {
    // Set outside playAnimation because that returns early for a running state: a repeated action
    // still takes a new speed, while its offset counts only when the state starts.
    setSpeed(speed);
    playAnimation(anim, offset);
}

void CustomKranixLegComponent::setSpeed(float speed) {
    if (Animator* rig = animator.get())
        rig->speed = speed;
}

void CustomKranixLegComponent::playAnimation(const std::string& anim, float offset) {
    if (anim == currentAnim)
        return;
    // Remembered even without an animator.
    currentAnim = anim;
    if (Animator* rig = animator.get())
        rig->crossFade(anim, CROSS_FADE, LAYER, offset);
}

} // namespace kx
