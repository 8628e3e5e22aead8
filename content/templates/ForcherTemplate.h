#pragma once

namespace kx {

// Catalogue indexes of the Forcher and of its placement ghost.
struct ForcherTemplates {
    static constexpr int UNIT_INDEX = 30;
    static constexpr int GHOST_INDEX = 31;
};

// Registers the Forcher and its ghost with Resources under their catalogue paths. Its launchers load
// the projectile of registerEffectTemplates() when the Forcher is first built. It plans its paths
// on the Turtle's navigation mesh.
void registerForcherTemplates();

} // namespace kx
