#pragma once

namespace kx {

// Catalogue indexes of the Saudan and of its placement ghost.
struct SaudanTemplates {
    static constexpr int UNIT_INDEX = 20;
    static constexpr int GHOST_INDEX = 21;
};

// Registers the Saudan and its ghost with Resources under their catalogue paths. Its launchers load
// the guided missile of registerEffectTemplates() when the Saudan is first built. It plans its
// paths on the Turtle's navigation mesh.
void registerSaudanTemplates();

} // namespace kx
