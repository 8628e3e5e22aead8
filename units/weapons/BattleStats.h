#pragma once

#include <cstdint>

namespace kx {

// What the weapons of the running battle have done, for battle reports and benchmarks: shots let
// go, shots that struck a unit or unit part (team mates only where the map allows friendly fire),
// and the health those hits took. One battle runs at a time; whoever starts a battle resets it.
class BattleStats {
public:
    struct Counts {
        int64_t shotsFired = 0;
        int64_t hits = 0;
        double damageDealt = 0.0; // overkill included: a unit's health may end below zero
    };

    static void reset();
    static void countShot();
    static void countHit();
    static void addDamage(float damage);

    static const Counts& counts() { return counts_; }

private:
    static Counts counts_;
};

} // namespace kx
