#pragma once

namespace kx {

class GameObject;

// The Saudan and its placement ghost. Its launchers load the guided missile when the Saudan is first
// built. It plans its paths on the Turtle's navigation mesh.
void buildSaudan(GameObject& root);
void buildSaudanGhost(GameObject& root);

} // namespace kx
