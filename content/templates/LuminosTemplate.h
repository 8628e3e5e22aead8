#pragma once

namespace kx {

// Catalogue indexes of the Luminos and of its placement ghost.
struct LuminosTemplates {
    static constexpr int UNIT_INDEX = 39;
    static constexpr int GHOST_INDEX = 40;
};

// Registers the Luminos and its ghost with Resources under their catalogue paths. It plans its
// paths on the Turtle's navigation mesh.
void registerLuminosTemplates();

} // namespace kx
