/*
 * Enabling and disabling both go through setMaterial, which gives one material to each listed
 * collider whose handle still resolves and skips the rest.
 */
#include "units/motion/FootSetter.h"

#include "platform/physics/Collider.h"

namespace kx {

void FootSetter::onEnable() {
    setMaterial(collR);
}

void FootSetter::onDisable() {
    setMaterial(collS);
}

void FootSetter::setMaterial(const PhysicMaterialRef& material) const {
    for (const Handle<Collider>& collider : colliders)
        if (Collider* c = collider.get())
            c->setMaterial(material);
}

} // namespace kx
