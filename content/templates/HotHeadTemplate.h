#pragma once

namespace kx {

// Registers the HotHead and its ghost with Resources under their catalogue paths. It plans its
// paths on the Turtle's navigation mesh.
void registerHotHeadTemplates();

} // namespace kx
