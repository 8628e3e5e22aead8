#pragma once

#include "units/presets/Droid.h"

namespace kx {

// Registers the three droids and their ghosts with Resources under their catalogue paths. The guns
// load the droid bullet of registerEffectTemplates() when a droid is first built.
void registerDroidTemplates();

} // namespace kx
