#pragma once

#include "platform/core/Resources.h"
#include "units/presets/Droid.h"

namespace kx {

// A droid of one of the three types (one builder for all, each type a row of its guns and folding
// parts), and the ghost they share. The guns load the droid bullet when a droid is first built.
Resources::Builder droidTemplate(Droid::DroidType type);
void buildDroidGhost(GameObject& root);

} // namespace kx
