#pragma once

namespace kx {

// Catalogue indexes of the ElectroSling and of its placement ghost.
struct ElectroSlingTemplates {
    static constexpr int UNIT_INDEX = 24;
    static constexpr int GHOST_INDEX = 25;
};

// Registers the ElectroSling and its ghost with Resources under their catalogue paths. Its sling
// launches the projectile of registerEffectTemplates(), loaded when the unit is first built. It
// plans its paths on the Turtle's navigation mesh.
void registerElectroSlingTemplates();

} // namespace kx
