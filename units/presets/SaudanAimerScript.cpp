/*
 * Finds what the Saudan's aimer points at and shows whether it is a unit. Each update casts a ray
 * from the main camera through the aimer's place on the screen, stores the point and unit found,
 * then plays the matching animation. The static getters hand this stored result to the firing
 * code.
 */
#include "units/presets/SaudanAimerScript.h"

#include "foundation/core/Utils.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "sandbox/SandboxMainScript.h"
#include "units/core/Bot.h"

namespace kx {

// The zero vector stands for no aimer, so callers that need a real point check Instance() first,
// as Saudan::aimedTarget() does.
Vector3 SaudanAimerScript::getTargetPoint() {
    const SaudanAimerScript* aimer = Instance();
    return aimer ? aimer->shootTarget : Vector3::zero();
}

Bot* SaudanAimerScript::getHitBot() {
    const SaudanAimerScript* aimer = Instance();
    return aimer ? aimer->hitBot.get() : nullptr;
}

void SaudanAimerScript::update() {
    look();
    showChange();
}

void SaudanAimerScript::look() {
    // Cleared first, so a unit from the last update doesn't linger when there is no camera or no
    // hit.
    hitBot = {};
    const Camera* camera = Camera::main();
    if (!camera)
        return;
    const RectTransform* rect = getComponent<RectTransform>();
    const Vector2 screen =
        rect ? rect->rect().center() : Vector2(transform().position().x, transform().position().y);
    const Ray ray = camera->screenPointToRay(screen);
    // The point for a ray that hits nothing: RAY_LENGTH out along it.
    shootTarget = ray.origin + ray.direction.normalized() * RAY_LENGTH;
    // Nearest first: the controlled unit's own colliders (and its missiles) are looked through.
    for (const RaycastHit& h : Physics::raycastAll(ray.origin, ray.direction, RAY_LENGTH,
                                                   SandboxMainScript::getShootIgnoreForceFieldLayers(),
                                                   QueryTriggerInteraction::Ignore)) {
        Bot* unit = Utils::getBotScript(h.collider->transform());
        if (unit && unit->isControlled())
            continue;
        // The first other collider ends the search even if it belongs to no unit; hitBot is then
        // empty and a unit behind it isn't picked.
        hit = h;
        shootTarget = h.point;
        hitBot = Handle<Bot>(unit);
        return;
    }
}

// Fades only when hit and miss change over, so a steady aim doesn't restart the animation.
void SaudanAimerScript::showChange() {
    Animator* animator = aimerAnimator.get();
    if (state == State::SHOWING_MISS && hitBot) {
        if (animator)
            animator->crossFade(SaudanAimerAnim::HIT, FADE);
        state = State::SHOWING_HIT;
    } else if (state == State::SHOWING_HIT && !hitBot) {
        if (animator)
            animator->crossFade(SaudanAimerAnim::MISS, FADE);
        state = State::SHOWING_MISS;
    }
}

} // namespace kx
