#pragma once

namespace kx {

class GameObject;

// The ElectroSling and its placement ghost. Its sling loads its projectile when the unit is first
// built. It plans its paths on the Turtle's navigation mesh.
void buildElectroSling(GameObject& root);
void buildElectroSlingGhost(GameObject& root);

} // namespace kx
