#pragma once

namespace kx {

// Catalogue indexes of the HotHead and of its placement ghost.
struct HotHeadTemplates {
    static constexpr int UNIT_INDEX = 26;
    static constexpr int GHOST_INDEX = 27;
};

// Registers the HotHead and its ghost with Resources under their catalogue paths. It plans its
// paths on the Turtle's navigation mesh.
void registerHotHeadTemplates();

} // namespace kx
