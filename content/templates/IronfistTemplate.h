#pragma once

namespace kx {

// Catalogue indexes of the Ironfist and of its placement ghost.
struct IronfistTemplates {
    static constexpr int UNIT_INDEX = 22;
    static constexpr int GHOST_INDEX = 23;
    // The punch's fire explosion, loaded when the Ironfist is first built.
    static constexpr const char* FIRE_EXPLOSION = "Effects/Explosions/IronfistFireExplosion";
};

// Registers the Ironfist, its ghost and its fire explosion with Resources. Its turret loads the
// shell of registerEffectTemplates() when the Ironfist is first built. It plans its paths on the
// Turtle's navigation mesh.
void registerIronfistTemplates();

} // namespace kx
