#pragma once

namespace kx {

class GameObject;

// The Berserker and its placement ghost. Its guns and interceptors load their effects when the
// Berserker is first built; it plans its paths on the Turtle's navigation mesh.
void buildBerserker(GameObject& root);
void buildBerserkerGhost(GameObject& root);

} // namespace kx
