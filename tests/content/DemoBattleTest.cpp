/*
 * Plays team battles to their end and checks the winner, the totals and that a seed repeats its
 * battle. Where the units themselves must be inspected, a test steps a DemoBattle by hand until it
 * is over; where the outcome is enough, runDemoBattle returns just the result. The last test fills
 * in a result by hand and pins the exact report text without any simulation.
 */
#include "content/DemoBattle.h"
#include "content/templates/EffectTemplates.h"
#include "platform/core/Resources.h"
#include "units/core/Bot.h"
#include "units/presets/Turtle.h"
#include "units/weapons/Bullet.h"

#include <gtest/gtest.h>

#include <utility>

namespace kx {
namespace {

// Sets only team size and seed and leaves the roster at its default. The first test relies on that
// giving Turtles, two a side and four in all.
DemoBattleOptions smallBattle(uint32_t seed) {
    DemoBattleOptions options;
    options.setup.perTeam = 2;
    options.seed = seed;
    return options;
}

TEST(DemoBattleTest, SmallBattleIsWonByFightingAndEveryCountAddsUp) {
    DemoBattle battle(smallBattle(1));
    ASSERT_TRUE(battle.ready());
    ASSERT_EQ(battle.units().size(), 4u);
    // The loop has no limit of its own; the battle has to end itself.
    while (!battle.over())
        battle.step();
    const DemoBattleResult result = battle.result();

    ASSERT_TRUE(result.fought);
    // A draw is reported as -1, so this assertion also guards the use of winner as an index below.
    ASSERT_GE(result.winner, 0) << describeStatus(result);
    EXPECT_LT(result.gameSeconds, 300.0f);
    ASSERT_EQ(result.teams.size(), 2u);
    EXPECT_GT(result.teams[static_cast<size_t>(result.winner)].alive, 0);
    // With teams 0 and 1, 1 - winner is the loser: winner 1 gives 0.
    EXPECT_EQ(result.teams[static_cast<size_t>(1 - result.winner)].alive, 0);

    // Every point of health lost went through a counted hit, and every hit came from a shot.
    float lost = 0.0f;
    // Dead units stay in the list, so the sum covers the losses of both sides.
    for (const Handle<Bot>& unit : battle.units())
        lost += Turtle::INIT_HEALTH - unit->getHealth();
    EXPECT_GT(result.damage, 0.0);
    // The tolerance grows with the total: 2000 health lost allows a difference of 2.
    EXPECT_NEAR(result.damage, lost, 1e-3 * lost);
    const float bulletDamage = Resources::load<Bullet>(EffectPaths::TURTLE_BULLET)->damage;
    // An upper bound, as a hit may take less than the bullet's full damage. At 10 a bullet, 30
    // hits could account for 300 at most.
    EXPECT_LE(result.damage, static_cast<double>(result.hits) * bulletDamage + 1e-3);
    EXPECT_GE(result.shots, result.hits);
}

TEST(DemoBattleTest, TheSeedAloneDecidesTheBattle) {
    const DemoBattleResult first = runDemoBattle(smallBattle(1));
    const DemoBattleResult again = runDemoBattle(smallBattle(1));
    // Only the checksum has to differ for another seed; winner or counts could agree by chance.
    const DemoBattleResult other = runDemoBattle(smallBattle(2));
    EXPECT_EQ(again.checksum, first.checksum);
    EXPECT_EQ(again.winner, first.winner);
    EXPECT_EQ(again.shots, first.shots);
    EXPECT_EQ(again.hits, first.hits);
    EXPECT_EQ(again.gameSeconds, first.gameSeconds);
    EXPECT_NE(other.checksum, first.checksum);
}

// Each side fields one of every preset unit; the battle is decided by their fighting before the time
// limit, and the seed alone decides it.
TEST(DemoBattleTest, AMixedBattleOfEveryPresetUnitIsFoughtToAWin) {
    DemoBattleOptions options;
    options.setup.roster = DemoBattleSetup::mixedRoster();
    options.seed = 1;
    ASSERT_EQ(options.setup.roster.size(), 9u);
    EXPECT_EQ(describeRoster(options.setup),
              "9 (Turtle, Berserker, Ironfist, Forcher, HotHead, Droid, ElectroSling, Luminos, Saudan)");
    // Declared outside the block so that it outlives the battle. The block destroys the first
    // battle before runDemoBattle starts the second.
    DemoBattleResult result;
    {
        DemoBattle battle(options);
        ASSERT_TRUE(battle.ready());
        ASSERT_EQ(battle.units().size(), 18u);
        // The units follow the roster, one side after the other: indices 0 and 9 are both its
        // first entry, 8 and 17 its last.
        for (size_t i = 0; i < battle.units().size(); ++i)
            EXPECT_EQ(battle.units()[i]->prefabIndex, options.setup.roster[i % 9]);
        while (!battle.over())
            battle.step();
        result = battle.result();
        // The losing side alone gives nine dead; losses among the winners raise the count, so it
        // is a minimum.
        int dead = 0;
        for (const Handle<Bot>& unit : battle.units())
            dead += unit->isAlive() ? 0 : 1;
        EXPECT_GE(dead, 9) << "a whole side fell";
    }
    ASSERT_GE(result.winner, 0) << describeStatus(result);
    EXPECT_LT(result.gameSeconds, 300.0f);
    EXPECT_GT(result.hits, 0);
    EXPECT_GE(result.shots, result.hits);

    const DemoBattleResult again = runDemoBattle(options);
    EXPECT_EQ(again.checksum, result.checksum);
    EXPECT_EQ(again.winner, result.winner);
    EXPECT_EQ(again.gameSeconds, result.gameSeconds);
}

TEST(DemoBattleTest, ReportLinesNameTheTeams) {
    DemoBattleResult result;
    result.teams = {{2, 950.0f}, {0, 0.0f}};
    result.shots = 40;
    result.hits = 31;
    result.gameSeconds = 35.0f;
    EXPECT_EQ(describeStatus(result),
              "[ 35.0 s] red: 2 alive, 950 health | blue: 0 alive, 0 health | shots 40, hits 31");
    // Team 3 has no entry in the two-team result yet gets its colour, so the line depends on the
    // winner's number alone.
    for (const auto& [winner, line] :
         {std::pair{0, "winner: team 0 (red)"}, std::pair{1, "winner: team 1 (blue)"},
          std::pair{3, "winner: team 3 (green)"}, std::pair{-1, "draw"}}) {
        result.winner = winner;
        EXPECT_EQ(describeWinner(result), line);
    }
}

} // namespace
} // namespace kx
