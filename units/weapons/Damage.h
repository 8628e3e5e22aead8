#pragma once

#include <variant>

namespace kx {

class Block;
class Bot;
class BotComponent;
class Collider;

// How one hit reads the weapon's damage figure, and whom it spares.
struct DamageOptions {
    // This hit's share of the weapon's figure: a blast's fall-off, a beam's physics step.
    float scale = 1.0f;
    // The figure is final as the weapon carries it: scaled by its attacker when it was launched
    // (Damage::scaled), or set outright by its launcher.
    bool scaledAtLaunch = false;
    // Team mates are hurt whatever the map says (a blast made to ignore teams).
    bool ignoreTeams = false;
};

// The one road from a weapon to what it hurts. The attacker's damage multiplier is applied here and
// nowhere else, once per hit, and the hit then lands by its target's own rule: a block just loses
// health, a unit or a unit part spares team mates unless the map allows friendly fire.
class Damage {
public:
    // What a hit lands on; a null target takes nothing.
    using Target = std::variant<Block*, Bot*, BotComponent*>;

    // The target takes damage times the attacker's multiplier, then times the scale. The attacker
    // may be null (or already gone): it then deals its damage unscaled, and hurts anyone.
    static void hit(Target target, float damage, Bot* attacker, const DamageOptions& options = {});
    // The block the struck collider belongs to, then the unit and the unit part its object marks.
    static void hit(const Collider& struck, float damage, Bot* attacker, const DamageOptions& options = {});

    // For weapons that carry their damage from launch on: base times the firing unit's multiplier.
    static float scaled(float base, float multiplier) { return base * multiplier; }
    // The attacker's multiplier; 1 without an attacker.
    static float multiplier(const Bot* attacker);
};

} // namespace kx
