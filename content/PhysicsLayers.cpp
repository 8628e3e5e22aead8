#include "content/PhysicsLayers.h"

#include "foundation/core/Layers.h"
#include "platform/physics/Physics.h"

#include <utility>

namespace kx {
namespace {

constexpr std::pair<int, std::string_view> layerNames[] = {
    {Layers::DEFAULT, "Default"},
    {Layers::IGNORE_RAYCAST, "Ignore Raycast"},
    {Layers::GROUND, "Ground"},
    {Layers::UNIT_STRENGTH, "UnitStrength"},
    {Layers::FORCE_FIELD, "ForceField"},
    {Layers::UNIT_PARTS, "UnitParts"},
    {Layers::SELECTION_CIRCLE, "SelectionCircle"},
    {Layers::BLOCKS, "Blocks"},
    {Layers::MAP_OBJECTS, "MapObjects"},
    {Layers::PLASMA_PROOF, "PlasmaProof"},
};

// A force field is there for shots and explosions, not as a wall: bodies pass through it.
constexpr int forceFieldPassers[] = {Layers::GROUND,     Layers::UNIT_STRENGTH, Layers::FORCE_FIELD,
                                     Layers::UNIT_PARTS, Layers::BLOCKS,        Layers::MAP_OBJECTS};

} // namespace

void registerPhysicsLayers() {
    // Selection circles are only hit by the selection ray; rays ignore the matrix.
    for (int layer = 0; layer < 32; ++layer)
        Physics::ignoreLayerCollision(Layers::SELECTION_CIRCLE, layer);
    for (int layer : forceFieldPassers)
        Physics::ignoreLayerCollision(Layers::FORCE_FIELD, layer);
}

std::string_view physicsLayerName(int layer) {
    for (const auto& [number, name] : layerNames)
        if (number == layer)
            return name;
    return "";
}

int physicsLayerFromName(std::string_view name) {
    for (const auto& [number, layerName] : layerNames)
        if (layerName == name)
            return number;
    return -1;
}

} // namespace kx
