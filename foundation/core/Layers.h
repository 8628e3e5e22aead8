#pragma once

namespace kx {

// The physics layers that game code tests by number, in one place. Their names and which of them
// collide are set at start-up (registerPhysicsLayers). Layer 31 is the engine's own.
struct Layers {
    static constexpr int DEFAULT = 0;
    static constexpr int IGNORE_RAYCAST = 2;
    // The ground: spent shots stay with their shooter, a harpoon stays where it hit, feet sound.
    static constexpr int GROUND = 6;
    // A unit's strength colliders, removed half a second after it dies.
    static constexpr int UNIT_STRENGTH = 7;
    // Force fields: they stop what the shoot layers hit; the rays that ignore force fields pass.
    static constexpr int FORCE_FIELD = 8;
    // Solid colliders of units and robot parts: what a saved robot counts and doors open for.
    static constexpr int UNIT_PARTS = 9;
    // The selection circles under units.
    static constexpr int SELECTION_CIRCLE = 10;
    // Map surfaces that feet sound on and harpoons stick in (and move with).
    static constexpr int BLOCKS = 11;
    static constexpr int MAP_OBJECTS = 12;
    // Plasma beams neither damage nor push what lies here.
    static constexpr int PLASMA_PROOF = 17;

    static constexpr int mask(int layer) { return 1 << layer; }
};

} // namespace kx
