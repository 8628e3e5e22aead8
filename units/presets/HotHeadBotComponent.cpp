/*
 * Turns the head into a loose physics body when this part dies and removes its hit triggers.
 */
#include "units/presets/HotHeadBotComponent.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "units/core/Bot.h"
#include "units/presets/HotHeadHitTrigger.h"

namespace kx {

void HotHeadBotComponent::killExtra() {
    GameObject* head = botComponent.get();
    Bot* unit = bot.get();
    // A head that already has a Rigidbody is left alone, so neither the body nor the reparenting
    // is applied twice.
    if (head && !head->getComponent<Rigidbody>()) {
        head->addComponent<Rigidbody>().setMass(newRgBodyMass);
        if (unit)
            head->transform().setParent(&unit->transform(), true);
    }
    for (const Handle<HotHeadHitTrigger>& trigger : hitTriggers)
        if (HotHeadHitTrigger* t = trigger.get())
            Object::destroy(*t);
}

} // namespace kx
