#pragma once

namespace kx {

struct IronfistTemplates {
    // The punch's fire explosion, loaded when the Ironfist is first built.
    static constexpr const char* FIRE_EXPLOSION = "Effects/Explosions/IronfistFireExplosion";
};

// Registers the Ironfist, its ghost and its fire explosion with Resources. Its turret loads the
// shell of registerEffectTemplates() when the Ironfist is first built. It plans its paths on the
// Turtle's navigation mesh.
void registerIronfistTemplates();

} // namespace kx
