#include "robots/parts/CustomKranixBodyComponent.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"

namespace kx {

void CustomKranixBodyComponent::copyProps(CustomKranixComponent& other) {
    if (const auto* body = dynamic_cast<const CustomKranixBodyComponent*>(&other))
        collision = body->collision;
}

void CustomKranixBodyComponent::kill() {
    // An object takes one rigid body; a part that already has one keeps it.
    if (gameObject().getComponent<Rigidbody>() == nullptr)
        gameObject().addComponent<Rigidbody>();
}

} // namespace kx
