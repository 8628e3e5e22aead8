#pragma once

namespace kx {

class GameObject;

// The HotHead and its placement ghost. It plans its paths on the Turtle's navigation mesh.
void buildHotHead(GameObject& root);
void buildHotHeadGhost(GameObject& root);

} // namespace kx
