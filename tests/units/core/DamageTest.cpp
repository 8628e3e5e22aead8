/*
 * Exercises how units and their parts take damage: whose hits count, when health runs out, and
 * what init and getHealthRatio do with it. Hits enter either through doDamageCheckFriendlyFire,
 * which weighs the attacker's team and the map's setting, or through doDamage, which the tests
 * call when the attacker does not matter. Parts keep health of their own, so a hit on one leaves
 * the unit's total alone. Tests that depend on the friendly fire setting call makeSandbox first;
 * one leaves it out to cover play without a sandbox map.
 */
#include "tests/support/UnitTestKit.h"

#include "platform/core/Engine.h"
#include "units/perception/EnemyDetector.h"
#include "units/presets/ForceShieldBotComponent.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

enum class Attacker { None, OtherTeam, SameTeam };

// One row of the matrix; counts says whether the hit is expected to reduce health.
struct FriendlyFireCase {
    Attacker attacker;
    bool friendlyFire;
    bool counts;
};

class DamageTest : public ::testing::Test {
protected:
    void SetUp() override { Bot::clearRepo(); }

    Engine engine;
};

// Both entries follow the same rule: team mates are spared unless the map allows friendly fire.
TEST_F(DamageTest, FriendlyFireMatrixOfBothEntries) {
    const FriendlyFireCase cases[] = {
        {Attacker::None, false, true},      {Attacker::None, true, true},
        {Attacker::OtherTeam, false, true}, {Attacker::OtherTeam, true, true},
        {Attacker::SameTeam, false, false}, {Attacker::SameTeam, true, true},
    };
    Map& map = makeSandbox();
    TestBot& victim = makeUnit("victim", 1);
    TestPart& part = addPart(victim, "arm");
    TestBot& enemy = makeUnit("enemy", 2);
    TestBot& mate = makeUnit("mate", 1);
    for (const FriendlyFireCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "attacker " << static_cast<int>(c.attacker) << " friendly fire " << c.friendlyFire);
        c.friendlyFire ? map.enableFriendlyFire() : map.disableFriendlyFire();
        Bot* attacker = c.attacker == Attacker::None        ? nullptr
                        : c.attacker == Attacker::OtherTeam ? &enemy
                                                            : &mate;
        // Health and the hit counter are reset by hand because the rows share the same units;
        // otherwise 10 points lost in one row would spoil the exact values of the next.
        victim.health = 100.0f;
        part.health = 50.0f;
        part.extraHits = 0;
        victim.doDamageCheckFriendlyFire(10.0f, attacker);
        part.doDamageCheckFriendlyFire(10.0f, attacker);
        EXPECT_FLOAT_EQ(victim.health, c.counts ? 90.0f : 100.0f);
        EXPECT_FLOAT_EQ(part.health, c.counts ? 40.0f : 50.0f);
        EXPECT_EQ(part.extraHits, c.counts ? 1 : 0);
    }
}

// Accepted hits on the unit and on its parts tell its perception who attacked; a team mate's hit
// under friendly fire counts but does not make it an enemy.
TEST_F(DamageTest, AcceptedHitsReachPerception) {
    Map& map = makeSandbox();
    TestBot& victim = makeUnit("victim", 1);
    TestPart& part = addPart(victim, "arm");
    EnemyDetector& detector = GameObject::create("eyes", victim.gameObject()).addComponent<EnemyDetector>();
    // Detector and unit are linked both ways by hand, so that a hit on the unit or its part can be
    // passed on to the detector.
    detector.myUnit = Handle<Bot>(victim);
    victim.enemyDetector = Handle<EnemyDetector>(detector);
    TestBot& enemy = makeUnit("enemy", 2, {0.0f, 0.0f, 3.0f});
    TestBot& other = makeUnit("other", 3, {0.0f, 0.0f, 4.0f});
    TestBot& mate = makeUnit("mate", 1, {0.0f, 0.0f, 5.0f});
    // Looks for the unit among the detector's entries by address, whatever its distance key.
    auto known = [&](const Bot& unit) {
        for (const auto& [key, entry] : detector.getVisibleEnemiesBySqDist())
            if (entry.get() == &unit)
                return true;
        return false;
    };
    victim.doDamageCheckFriendlyFire(1.0f, &enemy);
    part.doDamageCheckFriendlyFire(1.0f, &other);
    map.enableFriendlyFire();
    victim.doDamageCheckFriendlyFire(1.0f, &mate);
    EXPECT_TRUE(known(enemy));
    EXPECT_TRUE(known(other));
    EXPECT_FALSE(known(mate));
    // 100 minus the hits from enemy and mate, 1 point each; the hit on the arm is not taken from
    // the unit.
    EXPECT_FLOAT_EQ(victim.health, 98.0f);
}

TEST_F(DamageTest, AnAttackerBeingDestroyedCountsAsNone) {
    makeSandbox();
    TestBot& victim = makeUnit("victim", 1);
    TestBot& mate = makeUnit("mate", 1);
    // Without friendly fire a live team mate's hit would be spared, so the loss of 10 shows that
    // an attacker on its way out is treated like nullptr.
    Object::destroy(mate.gameObject());
    victim.doDamageCheckFriendlyFire(10.0f, &mate);
    EXPECT_FLOAT_EQ(victim.health, 90.0f);
}

TEST_F(DamageTest, OutsideTheSandboxTeamMatesAreSpared) {
    TestBot& victim = makeUnit("victim", 1);
    TestBot& mate = makeUnit("mate", 1);
    victim.doDamageCheckFriendlyFire(10.0f, &mate);
    // The mate's hit costs nothing and the one without an attacker costs 10, which gives 90.
    victim.doDamageCheckFriendlyFire(10.0f, nullptr);
    EXPECT_FLOAT_EQ(victim.health, 90.0f);
}

TEST_F(DamageTest, HealthExactlyZeroKillsAndTheDeadIgnoreHits) {
    TestBot& unit = makeUnit("unit", 0);
    TestPart& part = addPart(unit, "arm");
    // Exactly the arm's full 50 points, so health lands on 0 and not below it.
    part.doDamage(50.0f, nullptr);
    EXPECT_FALSE(part.alive);
    EXPECT_EQ(part.kills, 1);
    EXPECT_EQ(part.extraHits, 1); // the killing hit too
    part.doDamage(5.0f, nullptr);
    EXPECT_FLOAT_EQ(part.health, 0.0f);
    EXPECT_EQ(part.extraHits, 1);
    EXPECT_TRUE(unit.alive); // a part's death leaves its unit whole
    EXPECT_FLOAT_EQ(unit.health, 100.0f);

    unit.doDamage(100.0f, nullptr);
    EXPECT_FALSE(unit.alive);
    unit.doDamage(10.0f, nullptr);
    EXPECT_FLOAT_EQ(unit.health, 0.0f);
    EXPECT_EQ(unit.kills, 1);
}

TEST_F(DamageTest, InitRestoresFullHealthOfUnitAndParts) {
    TestBot& unit = makeUnit("unit", 0);
    TestPart& part = addPart(unit, "arm");
    unit.doDamage(30.0f, nullptr);
    part.doDamage(30.0f, nullptr);
    // The third argument multiplies health: 100 becomes 200 for the unit and 50 becomes 100 for
    // the arm, whatever was lost before.
    unit.init(3, 1.0f, 2.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f, AIMode::PATROL);
    EXPECT_FLOAT_EQ(unit.health, 200.0f);
    EXPECT_FLOAT_EQ(part.health, 100.0f);
    EXPECT_FLOAT_EQ(part.getInitHealth(), 100.0f);
    EXPECT_EQ(unit.team, 3);
}

TEST_F(DamageTest, HealthRatioNeverDividesByZero) {
    TestBot& unit = makeUnit("unit", 0);
    TestPart& part = addPart(unit, "arm");
    EXPECT_FLOAT_EQ(unit.getHealthRatio(), 1.0f);
    unit.addHealth(50.0f);
    EXPECT_FLOAT_EQ(unit.getHealthRatio(), 1.5f); // no upper bound
    unit.health = -5.0f;
    EXPECT_EQ(unit.getHealthRatio(), 0.0f);

    // A base health of zero gives ratio 0 even though health is 10; the part shows the same for a
    // negative base.
    unit.baseHealth = 0.0f;
    unit.health = 10.0f;
    EXPECT_EQ(unit.getHealthRatio(), 0.0f);
    part.baseHealth = 0.0f;
    EXPECT_EQ(part.getHealthRatio(), 0.0f);
    part.baseHealth = -1.0f;
    EXPECT_EQ(part.getHealthRatio(), 0.0f);
}

class ShieldedBot : public TestBot {
public:
    int shieldHits = 0;
    void processForceFieldDamage(ForceShieldBotComponent&) override { ++shieldHits; }
};

TEST_F(DamageTest, ForceFieldPassesEveryAcceptedHitToItsUnit) {
    GameObject& root = GameObject::create("unit");
    ShieldedBot& unit = root.addComponent<ShieldedBot>();
    ForceShieldBotComponent& shield =
        GameObject::create("shield", root).addComponent<ForceShieldBotComponent>();
    shield.bot = Handle<Bot>(unit);
    shield.initialHealth = 20.0f;
    // The shield joins botComponents before init, so that init can give it its health: 20 times
    // the multiplier 1, which the second hit of 10 uses up.
    unit.botComponents.emplace_back(shield);
    unit.init(0, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f, AIMode::GUARD);
    shield.doDamage(10.0f, nullptr);
    shield.doDamage(10.0f, nullptr); // the killing hit
    shield.doDamage(10.0f, nullptr); // dead: ignored
    EXPECT_EQ(unit.shieldHits, 2);
    EXPECT_FALSE(shield.alive);
}

} // namespace
} // namespace kx::test
