#pragma once

namespace kx {

// Catalogue indexes of the Berserker and of its placement ghost.
struct BerserkerTemplates {
    static constexpr int UNIT_INDEX = 32;
    static constexpr int GHOST_INDEX = 33;
};

// Registers the Berserker and its ghost with Resources under their catalogue paths. Its guns and
// interceptors load the effects of registerEffectTemplates() when the Berserker is first built; it
// plans its paths on the Turtle's navigation mesh.
void registerBerserkerTemplates();

} // namespace kx
