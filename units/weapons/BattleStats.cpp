/*
 * Keeps one static set of running totals, shared by all weapons until reset zeroes it.
 */
#include "units/weapons/BattleStats.h"

namespace kx {

BattleStats::Counts BattleStats::counts_;

void BattleStats::reset() {
    counts_ = {};
}

void BattleStats::countShot() {
    ++counts_.shotsFired;
}

void BattleStats::countHit() {
    ++counts_.hits;
}

void BattleStats::addDamage(float damage) {
    counts_.damageDealt += damage;
}

} // namespace kx
