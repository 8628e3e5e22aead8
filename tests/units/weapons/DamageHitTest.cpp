/*
 * Sends strikes through Damage::hit and measures what they take from a unit, a part and a block
 * that share one fixture. Each row of the table names a struck target and an attacker, which
 * collider() and pick() turn into the real objects that SetUp made. The health values and the
 * map's friendly-fire switch outlive a row, so the loop sets them anew before every strike. The
 * second test reads the damage total in BattleStats instead, which SetUp has reset after its own
 * setup damage.
 */
#include "tests/support/UnitTestKit.h"

#include "platform/core/Engine.h"
#include "sandbox/Block.h"
#include "units/core/BotComponentDamageTaker.h"
#include "units/core/BotDamageTaker.h"
#include "units/weapons/BattleStats.h"
#include "units/weapons/Damage.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

constexpr float BASE = 10.0f;
constexpr float MULTIPLIER = 2.0f;

enum class Struck { Unit, Part, Block, Plate };
enum class Attacker { Enemy, DeadEnemy, Mate, DyingMate, None };

// Expected losses of health. A field left out of a row stays 0, so a row that names only the unit
// also demands that the part and the block are unharmed.
struct Taken {
    float unit = 0.0f;
    float part = 0.0f;
    float block = 0.0f;
};

struct HitCase {
    const char* name;
    Struck struck;
    Attacker attacker;
    bool friendlyFire = false;
    DamageOptions options = {};
    Taken taken;
};

// A victim unit (team 1) with a part, a block, and a collider for each that a shot could strike,
// plus a plate that is the block's and marks the unit and the part at once. Every attacker fires
// with a multiplier of 2.
class DamageHitTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The repos are cleared before anything is made, so that this cannot drop the objects
        // built below.
        Bot::clearRepo();
        IObject::clearRepo();
        map = &makeSandbox();
        victim = &makeUnit("victim", 1);
        victim->gameObject().addComponent<BotDamageTaker>().bot = Handle<Bot>(*victim);
        part = &addPart(*victim, "arm");
        part->gameObject().addComponent<BotComponentDamageTaker>().botComponent = Handle<BotComponent>(*part);
        GameObject& blockObject = GameObject::create("block");
        blockObject.addComponent<BoxCollider>();
        block = &blockObject.addComponent<Block>();
        block->setDestructable(true);
        // The plate has no Block of its own. It is a child of the block's object, and the block's
        // loss in the plate rows depends on that parent link, while the unit and the part are
        // named by the two takers on the plate itself.
        GameObject& plateObject = GameObject::create("plate", blockObject);
        plate = &plateObject.addComponent<BoxCollider>();
        plateObject.addComponent<BotDamageTaker>().bot = Handle<Bot>(*victim);
        plateObject.addComponent<BotComponentDamageTaker>().botComponent = Handle<BotComponent>(*part);
        enemy = &attacker("enemy", 2);
        dead = &attacker("dead enemy", 2);
        // The object stays in place after the lethal damage, so the pointer can still be passed as
        // an attacker.
        dead->doDamage(1.0e6f, nullptr);
        mate = &attacker("mate", 1);
        dying = &attacker("dying mate", 1);
        // No test in this fixture runs a frame, and pick() still hands this pointer out, so the
        // mate must stay in the state between being marked for destruction and being removed.
        // Running the engine before the strike would end that state.
        Object::destroy(dying->gameObject());
        // This has to follow the killing of the dead enemy, so that nothing recorded by it can
        // enter the total that the second test compares exactly.
        BattleStats::reset();
    }

    TestBot& attacker(const char* name, int team) {
        TestBot& unit = makeUnit(name, team, {10.0f, 0.0f, 0.0f});
        unit.damageMultiplier = MULTIPLIER;
        return unit;
    }

    Bot* pick(Attacker a) const {
        switch (a) {
        case Attacker::Enemy:
            return enemy;
        case Attacker::DeadEnemy:
            return dead;
        case Attacker::Mate:
            return mate;
        case Attacker::DyingMate:
            return dying;
        // None leaves the switch and ends in the null return. With no default label, a compiler
        // that checks enum switches can point out an enumerator added later.
        case Attacker::None:
            break;
        }
        return nullptr;
    }

    // The results of getComponent are dereferenced unchecked, so this relies on makeUnit and
    // addPart giving their objects a BoxCollider.
    const Collider& collider(Struck s) const {
        switch (s) {
        case Struck::Unit:
            return *victim->getComponent<BoxCollider>();
        case Struck::Part:
            return *part->getComponent<BoxCollider>();
        case Struck::Block:
            return *block->getComponent<BoxCollider>();
        case Struck::Plate:
            break;
        }
        return *plate;
    }

    // As a member, the engine exists before SetUp makes the first object and lasts until the test
    // is over. The pointers below own nothing.
    Engine engine;
    Map* map = nullptr;
    TestBot* victim = nullptr;
    TestPart* part = nullptr;
    Block* block = nullptr;
    BoxCollider* plate = nullptr;
    TestBot* enemy = nullptr;
    TestBot* dead = nullptr;
    TestBot* mate = nullptr;
    TestBot* dying = nullptr;
};

// One strike of a base 10 lands on what the struck collider stands for, multiplied once by the
// attacker, and on nothing else. Blocks know no teams; a null attacker deals its base and hurts
// anyone; a dead or dying attacker still hits with its multiplier.
TEST_F(DamageHitTest, EachTargetTakesItsStrikeOnceScaledByTheAttacker) {
    // Worked through: an enemy's plain strike is 10 x 2 = 20. With scaledAtLaunch the multiplier
    // is left out, so a scale of 0.5 gives 10 x 0.5 = 5, while the beam's step keeps it and gives
    // 10 x 2 x 0.25 = 5.
    const HitCase cases[] = {
        {.name = "unit", .struck = Struck::Unit, .attacker = Attacker::Enemy, .taken = {.unit = 20.0f}},
        {.name = "part", .struck = Struck::Part, .attacker = Attacker::Enemy, .taken = {.part = 20.0f}},
        {.name = "block", .struck = Struck::Block, .attacker = Attacker::Enemy, .taken = {.block = 20.0f}},
        {.name = "plate",
         .struck = Struck::Plate,
         .attacker = Attacker::Enemy,
         .taken = {.unit = 20.0f, .part = 20.0f, .block = 20.0f}},
        {.name = "dead attacker",
         .struck = Struck::Unit,
         .attacker = Attacker::DeadEnemy,
         .taken = {.unit = 20.0f}},
        {.name = "no attacker, unit",
         .struck = Struck::Unit,
         .attacker = Attacker::None,
         .taken = {.unit = 10.0f}},
        {.name = "no attacker, part",
         .struck = Struck::Part,
         .attacker = Attacker::None,
         .taken = {.part = 10.0f}},
        {.name = "no attacker, block",
         .struck = Struck::Block,
         .attacker = Attacker::None,
         .taken = {.block = 10.0f}},
        {.name = "mate, unit", .struck = Struck::Unit, .attacker = Attacker::Mate, .taken = {}},
        {.name = "mate, part", .struck = Struck::Part, .attacker = Attacker::Mate, .taken = {}},
        {.name = "mate, plate",
         .struck = Struck::Plate,
         .attacker = Attacker::Mate,
         .taken = {.block = 20.0f}},
        {.name = "mate, friendly fire",
         .struck = Struck::Plate,
         .attacker = Attacker::Mate,
         .friendlyFire = true,
         .taken = {.unit = 20.0f, .part = 20.0f, .block = 20.0f}},
        {.name = "dying mate counts as none for teams",
         .struck = Struck::Plate,
         .attacker = Attacker::DyingMate,
         .taken = {.unit = 20.0f, .part = 20.0f, .block = 20.0f}},
        {.name = "mate, teams ignored",
         .struck = Struck::Plate,
         .attacker = Attacker::Mate,
         .options = {.ignoreTeams = true},
         .taken = {.unit = 20.0f, .part = 20.0f, .block = 20.0f}},
        {.name = "scaled at launch is taken as carried",
         .struck = Struck::Plate,
         .attacker = Attacker::Enemy,
         .options = {.scaledAtLaunch = true},
         .taken = {.unit = 10.0f, .part = 10.0f, .block = 10.0f}},
        {.name = "fall-off of a carried blast",
         .struck = Struck::Part,
         .attacker = Attacker::Enemy,
         .options = {.scale = 0.5f, .scaledAtLaunch = true},
         .taken = {.part = 5.0f}},
        {.name = "a beam's step",
         .struck = Struck::Block,
         .attacker = Attacker::Enemy,
         .options = {.scale = 0.25f},
         .taken = {.block = 5.0f}},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The switch is set in both directions on every row, because a value left on by an earlier
        // row would let later mates do damage.
        c.friendlyFire ? map->enableFriendlyFire() : map->disableFriendlyFire();
        // Starting from full values makes each difference below the loss from this strike alone.
        // The largest expected loss is 20, so neither the unit's 100 nor the part's 50 can run
        // out.
        victim->health = 100.0f;
        part->health = 50.0f;
        block->setHealth(100.0f);
        Damage::hit(collider(c.struck), BASE, pick(c.attacker), c.options);
        EXPECT_FLOAT_EQ(100.0f - victim->health, c.taken.unit);
        EXPECT_FLOAT_EQ(50.0f - part->health, c.taken.part);
        EXPECT_FLOAT_EQ(100.0f - block->getHealth(), c.taken.block);
        EXPECT_TRUE(victim->isAlive());
    }
}

// The battle's figures depend on the order of the product: the weapon's damage times the
// multiplier first, then the hit's scale, bit for bit as the weapons have always multiplied.
TEST_F(DamageHitTest, TheScaleMultipliesTheScaledDamage) {
    constexpr float damage = 100.0f, multiplier = 1.7f, step = 0.02f;
    constexpr float expected = damage * multiplier * step;
    // In exact arithmetic every order gives 3.4, and only the rounding of float differs. If
    // someone picks constants for which the orders agree, the test would prove nothing, so the
    // build stops here.
    static_assert(expected != damage * (multiplier * step) && expected != damage * step * multiplier,
                  "the case tells the orders apart");
    enemy->damageMultiplier = multiplier;
    // This call passes the unit itself rather than a collider, so no lookup of the struck target
    // is involved.
    Damage::hit(victim, damage, enemy, {.scale = step});
    // The comparison is exact on purpose: EXPECT_FLOAT_EQ accepts neighbouring values and could
    // pass a product taken in another order.
    EXPECT_EQ(static_cast<float>(BattleStats::counts().damageDealt), expected);
}

} // namespace
} // namespace kx::test
