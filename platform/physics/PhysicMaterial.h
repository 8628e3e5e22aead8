#pragma once

#include <memory>
#include <string>

namespace kx {

enum class PhysicMaterialCombine { Average, Minimum, Multiply, Maximum };

// Surface properties shared by colliders (an asset: copies of a collider share it). When two
// materials meet, the combine mode with the higher rank (Average < Minimum < Multiply < Maximum) wins.
struct PhysicMaterial {
    std::string name;
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;
};

using PhysicMaterialRef = std::shared_ptr<const PhysicMaterial>;

} // namespace kx
