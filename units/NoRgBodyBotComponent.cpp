/*
 * When the part is killed, its visible object gets a Rigidbody of its own and moves directly under
 * the bot's transform.
 */
#include "units/NoRgBodyBotComponent.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "units/Bot.h"

namespace kx {

void NoRgBodyBotComponent::killExtra() {
    if (GameObject* visible = botComponent.get()) {
        visible->addComponent<Rigidbody>().setMass(newRgBodyMass);
        if (const Bot* owner = bot.get())
            visible->transform().setParent(&owner->transform());
    }
    // Runs even when there is no visible object.
    killExtraExtra();
}

} // namespace kx
