/*
 * On death, gives the part's visible object a rigid body of the set mass and hangs it under the
 * unit's root.
 */
#include "units/core/NoRgBodyBotComponent.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "units/core/Bot.h"

namespace kx {

void NoRgBodyBotComponent::killExtra() {
    // Without a visible object, only the part kind's own step runs.
    if (GameObject* visible = botComponent.get()) {
        visible->addComponent<Rigidbody>().setMass(newRgBodyMass);
        if (const Bot* owner = bot.get())
            visible->transform().setParent(&owner->transform());
    }
    killExtraExtra();
}

} // namespace kx
