#pragma once

namespace kx {

class GameObject;

// The Luminos and its placement ghost. It plans its paths on the Turtle's navigation mesh.
void buildLuminos(GameObject& root);
void buildLuminosGhost(GameObject& root);

} // namespace kx
