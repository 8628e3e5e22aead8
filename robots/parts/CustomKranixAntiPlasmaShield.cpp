/*
 * Ends the shield's look through one shared function, to which the part's kill passes its own
 * three handles. A missing animator skips the fade alone; both shield objects are still switched
 * off.
 */
#include "robots/parts/CustomKranixAntiPlasmaShield.h"

#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"

namespace kx {

void switchOffAntiPlasmaShield(const Handle<GameObject>& shitShield, const Handle<Animator>& lightAnimator,
                               const Handle<GameObject>& shield) {
    if (Animator* light = lightAnimator.get())
        light->crossFade(CustomKranixAntiPlasmaShield::DIE_STATE, CustomKranixAntiPlasmaShield::DIE_FADE);
    GameObject::setActive(shitShield, false);
    GameObject::setActive(shield, false);
}

void CustomKranixAntiPlasmaShield::kill() {
    switchOffAntiPlasmaShield(shitShield, lightAnimator, shield);
}

} // namespace kx
