#pragma once

namespace kx {

// Registers the Forcher and its ghost with Resources under their catalogue paths. Its launchers load
// the projectile of registerEffectTemplates() when the Forcher is first built. It plans its paths
// on the Turtle's navigation mesh.
void registerForcherTemplates();

} // namespace kx
