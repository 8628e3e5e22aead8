#pragma once

namespace kx {

// Registers the ElectroSling and its ghost with Resources under their catalogue paths. Its sling
// launches the projectile of registerEffectTemplates(), loaded when the unit is first built. It
// plans its paths on the Turtle's navigation mesh.
void registerElectroSlingTemplates();

} // namespace kx
