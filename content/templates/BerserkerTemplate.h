#pragma once

namespace kx {

// Registers the Berserker and its ghost with Resources under their catalogue paths. Its guns and
// interceptors load the effects of registerEffectTemplates() when the Berserker is first built; it
// plans its paths on the Turtle's navigation mesh.
void registerBerserkerTemplates();

} // namespace kx
