#pragma once

#include "units/presets/Droid.h"

namespace kx {

// Catalogue indexes of the three droid types, each followed by its placement ghost.
struct DroidTemplates {
    static constexpr int B_INDEX = 14;
    static constexpr int B_GHOST_INDEX = 15;
    static constexpr int C_INDEX = 16;
    static constexpr int C_GHOST_INDEX = 17;
    static constexpr int D_INDEX = 18;
    static constexpr int D_GHOST_INDEX = 19;
};

// Registers the three droids and their ghosts with Resources under their catalogue paths. The guns
// load the droid bullet of registerEffectTemplates() when a droid is first built.
void registerDroidTemplates();

} // namespace kx
