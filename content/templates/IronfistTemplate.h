#pragma once

namespace kx {

class GameObject;

struct IronfistTemplates {
    // The punch's fire explosion, loaded when the Ironfist is first built.
    static constexpr const char* FIRE_EXPLOSION = "Effects/Explosions/IronfistFireExplosion";
};

// The Ironfist, its placement ghost and its punch's fire explosion. Its turret loads its shell when
// the Ironfist is first built. It plans its paths on the Turtle's navigation mesh.
void buildIronfist(GameObject& root);
void buildIronfistGhost(GameObject& root);
void buildIronfistFireExplosion(GameObject& root);

} // namespace kx
