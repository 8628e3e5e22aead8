/*
 * Starts punch animations through the rig's animator and looks up the four action names by their
 * text ids.
 */
#include "robots/motion/CustomKranixPhysicalPuncherComponent.h"

#include "foundation/text/TextRepo.h"
#include "platform/animation/Animator.h"

namespace kx {

std::string CustomKranixPhysicalPuncherComponent::getMotion1Name() {
    return TextRepo::getTextTranslation(anim1Label);
}

std::string CustomKranixPhysicalPuncherComponent::getMotion2Name() {
    return TextRepo::getTextTranslation(anim2Label);
}

std::string CustomKranixPhysicalPuncherComponent::getMotion3Name() {
    return TextRepo::getTextTranslation(anim3Label);
}

std::string CustomKranixPhysicalPuncherComponent::getMotion4Name() {
    return TextRepo::getTextTranslation(anim4Label);
}

void CustomKranixPhysicalPuncherComponent::punch(float speed, const std::string& anim, float offset) {
    Animator* rig = animator.get();
    if (!rig)
        return;
    // Set ahead of the idle check, so an action that is on while a punch is under way still
    // changes the animator's speed, though it starts no new animation.
    rig->speed = speed;
    if (rig->isCurrentState(animationIdle, LAYER))
        rig->play(anim, LAYER, offset);
}

} // namespace kx
