#pragma once

namespace kx {

class GameObject;

// The Forcher and its placement ghost. Its launchers load their projectile when the Forcher is first
// built. It plans its paths on the Turtle's navigation mesh.
void buildForcher(GameObject& root);
void buildForcherGhost(GameObject& root);

} // namespace kx
