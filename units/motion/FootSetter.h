#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/physics/PhysicMaterial.h"

#include <vector>

namespace kx {

class Collider;

// Switches the feet's friction with the walk animation: collR while its object is on, collS
// while it is off.
class FootSetter : public Component {
public:
    std::vector<Handle<Collider>> colliders;
    PhysicMaterialRef collR;
    PhysicMaterialRef collS;

    void onEnable() override;
    void onDisable() override;

private:
    void setMaterial(const PhysicMaterialRef& material) const;
};

} // namespace kx
