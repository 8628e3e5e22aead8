#pragma once

namespace kx {

// Registers the Saudan and its ghost with Resources under their catalogue paths. Its launchers load
// the guided missile of registerEffectTemplates() when the Saudan is first built. It plans its
// paths on the Turtle's navigation mesh.
void registerSaudanTemplates();

} // namespace kx
