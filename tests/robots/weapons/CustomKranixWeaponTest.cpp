/*
 * Checks what the weapon base does around a kind's own attack: the gate that lets a shot through,
 * the reload and its bars, init and copyProps, and the search for the nearest enemy. TestWeapon
 * stands in for the kind, counting its attacks and updates, recording each init and answering as
 * told. The tests set the weapon's fields directly, call attack() or step the engine, and compare
 * the fields afterwards. Where a value is drawn at random, a second generator with the same seed
 * foretells it, so the number and order of draws matter.
 */
#include "tests/robots/weapons/TestWeapons.h"
#include "tests/support/UnitTestKit.h"

#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "robots/files/CustomKranixRecord.h"
#include "units/core/TeamColourSetter.h"
#include "units/perception/EnemyDetector.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace kx::test {
namespace {

constexpr float STEP = 0.02f;
constexpr int RANGE = 10;
constexpr uint32_t SEED = 1234;

// A test weapon at the origin on a robot standing there, started and enabled, ready to fire.
class WeaponFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Bot::clearRepo();
        robot = &makeUnit("robot", 0);
        weapon = &addWeapon(*robot, "Weapon");
        // Equal reload times make each reload exactly 1 second until a test changes them. The
        // weapon has 3 rounds and a range of 10.
        weapon->init(5.0f, 1.0f, 1.0f, 0, 3, 2, RANGE, true, nullptr, robot);
        // Besides starting the weapon, this moves the clock past 0. A reload end of 0, which tests
        // use to mean "not reloading", is over only when now() is later than it.
        engine.runFrame(STEP);
    }

    static TestWeapon& addWeapon(TestBot& on, const char* name) {
        return GameObject::create(name, on.gameObject()).addComponent<TestWeapon>();
    }
    void frame() { engine.runFrame(STEP); }
    // 9 units away with a range of 10.
    static Vector3 inRange() { return {RANGE - 1.0f, 0.0f, 0.0f}; }

    Engine engine;
    TestBot* robot = nullptr;
    TestWeapon* weapon = nullptr;
};

// One attack from a prepared weapon and what it must leave behind.
struct GateCase {
    // The defaults describe a weapon that may fire, so each case names only what it changes and
    // the outcome it expects.
    const char* name;
    bool enabled = true;
    bool usesAmmo = true;
    int ammo = 3;
    bool reloading = false;
    float distance = RANGE - 1.0f;
    bool answer = true; // attackExtra's
    bool fired;
    int ammoAfter;
    // Tells the two kinds of refusal apart: 0 when the gate stops the attack before the kind is
    // asked, 1 when the kind itself says no.
    int extraCalls;
};

// The range is exclusive: a target at 10 is refused, one at 9.99 is hit. A kind that needs no
// ammunition still counts down, from 0 to -1, and a kind's refusal costs neither a round nor a
// reload.
const GateCase GATE_CASES[] = {
    {.name = "Ready", .fired = true, .ammoAfter = 2, .extraCalls = 1},
    {.name = "Disabled", .enabled = false, .fired = false, .ammoAfter = 3, .extraCalls = 0},
    {.name = "NoAmmo", .ammo = 0, .fired = false, .ammoAfter = 0, .extraCalls = 0},
    {.name = "NegativeAmmo", .ammo = -2, .fired = false, .ammoAfter = -2, .extraCalls = 0},
    {.name = "NoAmmoNeeded", .usesAmmo = false, .ammo = 0, .fired = true, .ammoAfter = -1, .extraCalls = 1},
    // A count read from a file may sit at the bottom already; it must not wrap to the top.
    {.name = "NoAmmoNeededAtBottom",
     .usesAmmo = false,
     .ammo = INT_MIN,
     .fired = true,
     .ammoAfter = INT_MIN,
     .extraCalls = 1},
    {.name = "Reloading", .reloading = true, .fired = false, .ammoAfter = 3, .extraCalls = 0},
    {.name = "ExactlyAtRange", .distance = RANGE, .fired = false, .ammoAfter = 3, .extraCalls = 0},
    {.name = "JustInsideRange", .distance = RANGE - 0.01f, .fired = true, .ammoAfter = 2, .extraCalls = 1},
    {.name = "OutOfRange", .distance = RANGE + 5.0f, .fired = false, .ammoAfter = 3, .extraCalls = 0},
    {.name = "KindRefuses", .answer = false, .fired = false, .ammoAfter = 3, .extraCalls = 1},
};

class AttackGateTest : public WeaponFixture, public ::testing::WithParamInterface<GateCase> {};

TEST_P(AttackGateTest, FiresOnlyWhenEveryStepPassesAndSpendsOnlyThen) {
    const GateCase& c = GetParam();
    weapon->setEnabled(c.enabled);
    weapon->ammoLimited = c.usesAmmo;
    weapon->ammoCount = c.ammo;
    weapon->answer = c.answer;
    // Kept for the check at the end: a refused attack must leave the reload end exactly as it was,
    // whether 5 seconds ahead or 0.
    const float reloadEnd = c.reloading ? now() + 5.0f : 0.0f;
    weapon->nextTimeCanAttack = reloadEnd;
    // The target is straight above the weapon, so height has to count towards the distance.
    const Vector3 target(0.0f, c.distance, 0.0f);

    EXPECT_EQ(weapon->attack(target, true), c.fired);
    EXPECT_EQ(weapon->ammoCount, c.ammoAfter);
    EXPECT_EQ(weapon->attacks, c.extraCalls);
    if (c.fired) {
        // Both reload times are 1 second, so the next shot is due exactly 1 second from now.
        EXPECT_FLOAT_EQ(weapon->nextTimeCanAttack, now() + 1.0f);
    } else {
        EXPECT_EQ(weapon->nextTimeCanAttack, reloadEnd);
    }
}

// Each case runs as a test of its own, named after the case. GoogleTest wants these names unique
// and made of letters and digits, without spaces.
INSTANTIATE_TEST_SUITE_P(Gate, AttackGateTest, ::testing::ValuesIn(GATE_CASES),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(WeaponFixture, PassesTheTargetAndWhoIsShootingToTheKind) {
    // About 3.7 units away, so the gate lets it through, and its three different coordinates would
    // show a swapped axis.
    const Vector3 target(1.0f, 2.0f, 3.0f);
    ASSERT_TRUE(weapon->attack(target, false));
    EXPECT_EQ(weapon->lastTarget, target);
    EXPECT_FALSE(weapon->lastAIShooting);
}

TEST_F(WeaponFixture, RangeIsTheKindsEffectiveRange) {
    struct LongReach : TestWeapon {
        // The weapon is given a range of 10 below, but its kind answers 100, so a target at 50 is
        // accepted.
        int effectiveShootingRange() const override { return 100; }
    };
    LongReach& far = GameObject::create("Far", robot->gameObject()).addComponent<LongReach>();
    far.init(1.0f, 1.0f, 1.0f, 0, 3, 1, RANGE, false, nullptr, robot);
    frame();
    EXPECT_TRUE(far.attack({50.0f, 0.0f, 0.0f}, true));
}

TEST_F(WeaponFixture, RefusedUntilTheReloadEndsThenAcceptedOnTheNextFrame) {
    ASSERT_TRUE(weapon->attack(inRange(), true));
    const float reloadEnd = weapon->nextTimeCanAttack;
    int refusedFrames = 0;
    // The end of the reload itself still counts as reloading, hence <= here. A reload of 1 second
    // in steps of 0.02 gives at least 50 refused frames.
    while (now() <= reloadEnd) {
        EXPECT_FALSE(weapon->attack(inRange(), true)) << "at " << now();
        ++refusedFrames;
        frame();
    }
    EXPECT_TRUE(weapon->attack(inRange(), true));
    // Two shots of the three rounds were accepted; the refusals in between cost nothing.
    EXPECT_EQ(weapon->ammoCount, 1);
    EXPECT_GE(refusedFrames, static_cast<int>(1.0f / STEP));
}

TEST_F(WeaponFixture, ReloadIsDrawnBetweenTheTwoTimesFromTheGameRandom) {
    weapon->reloadTimeMin = 1.0f;
    weapon->reloadTimeMax = 3.0f;
    weapon->ammoCount = 100;
    Random::global().seed(SEED);
    // The twin starts from the same seed, so it foretells each reload as long as a shot takes
    // exactly one draw from the game's generator. An additional draw in attack() would put the two
    // out of step.
    Random twin(SEED);
    for (int shot = 0; shot < 5; ++shot) {
        // Lets the five shots follow each other without waiting out the reloads.
        weapon->nextTimeCanAttack = 0.0f;
        const float start = now();
        ASSERT_TRUE(weapon->attack(inRange(), true));
        const float drawn = twin.range(1.0f, 3.0f);
        EXPECT_FLOAT_EQ(weapon->actualReloadTime, drawn);
        EXPECT_GE(weapon->actualReloadTime, 1.0f);
        EXPECT_LE(weapon->actualReloadTime, 3.0f);
        EXPECT_FLOAT_EQ(weapon->nextTimeCanAttack, start + drawn);
    }
}

// Two reload bars under the weapon.
class ReloadBarTest : public WeaponFixture {
protected:
    void SetUp() override {
        WeaponFixture::SetUp();
        for (const char* name : {"Bar1", "Bar2"})
            weapon->reloadBars.emplace_back(childAt(weapon->gameObject(), name, {}));
    }
    // Only the height may change; a bar that also grew in width or depth would fail.
    void expectBars(float height) const {
        for (const Handle<Transform>& bar : weapon->reloadBars) {
            const Vector3 scale = bar->localScale();
            EXPECT_FLOAT_EQ(scale.x, 1.0f);
            EXPECT_NEAR(scale.y, height, 1e-4f);
            EXPECT_FLOAT_EQ(scale.z, 1.0f);
        }
    }
};

TEST_F(ReloadBarTest, GrowFromEmptyToFullOverTheReloadThenRunTheKind) {
    // No reload is running yet, so the bars must stand full.
    frame();
    expectBars(1.0f);
    weapon->reloadTimeMin = weapon->reloadTimeMax = 2.0f;
    ASSERT_TRUE(weapon->attack(inRange(), true));
    const int updates = weapon->updates;
    frame();
    // The height is 1 minus the share of the reload still to go. One frame after the shot 1.98 of
    // 2 seconds remain, so the bars stand at 1 - 0.99 = 0.01.
    expectBars(1.0f - (weapon->nextTimeCanAttack - now()) / 2.0f);
    // The kind's own update must still run, once a frame, besides the drawing of the bars.
    EXPECT_EQ(weapon->updates, updates + 1);
    while (now() <= weapon->nextTimeCanAttack)
        frame();
    // One more frame makes sure that an update has run with the reload over.
    frame();
    expectBars(1.0f);
}

TEST_F(ReloadBarTest, StandStillWhileTheWeaponIsDisabled) {
    weapon->reloadTimeMin = weapon->reloadTimeMax = 2.0f;
    ASSERT_TRUE(weapon->attack(inRange(), true));
    frame();
    // About 0.01 at this point. Each further frame would add 0.02 / 2 = 0.01, far above the
    // tolerance of 1e-4, so even one unwanted update would show.
    const float height = weapon->reloadBars.front()->localScale().y;
    const int updates = weapon->updates;
    weapon->setEnabled(false);
    frame();
    frame();
    expectBars(height);
    EXPECT_EQ(weapon->updates, updates);
}

TEST_F(ReloadBarTest, AReloadOfNoLengthShowsFull) {
    // Fired and shown in the same frame, as when the robot fires before the weapon's own update:
    // no time has passed and the reload has no length.
    weapon->reloadTimeMin = weapon->reloadTimeMax = 0.0f;
    // Half-grown from an earlier reload: a height the engine refuses would leave them so.
    for (const Handle<Transform>& bar : weapon->reloadBars)
        bar->setLocalScale({1.0f, 0.5f, 1.0f});
    ASSERT_TRUE(weapon->attack(inRange(), true));
    // Called by hand so that no time passes: by the formula of a growing bar the height would be 1
    // - 0 / 0, which is not a number.
    weapon->update();
    expectBars(1.0f);
}

TEST_F(ReloadBarTest, ANewInitDuringALongReloadKeepsTheBarsInside) {
    weapon->reloadTimeMin = weapon->reloadTimeMax = 5.0f;
    ASSERT_TRUE(weapon->attack(inRange(), true));
    // The new init brings the reload length down to 1 second but leaves the running reload's end
    // almost 5 seconds ahead. A frame later the plain formula gives 1 - 4.98 / 1 = -3.98, so the
    // height has to be held at 0.
    weapon->init(5.0f, 1.0f, 1.0f, 0, 3, 2, RANGE, true, nullptr, robot);
    frame();
    expectBars(0.0f);
}

TEST_F(WeaponFixture, WeaponEnabledFollowsTheComponentAndItsObject) {
    EXPECT_TRUE(weapon->weaponEnabled);
    weapon->setEnabled(false);
    EXPECT_FALSE(weapon->weaponEnabled);
    weapon->setEnabled(true);
    EXPECT_TRUE(weapon->weaponEnabled);
    // The component stays enabled here; switching off its object alone must be enough to stop the
    // weapon, and switching it on again enough to bring it back.
    weapon->gameObject().setActive(false);
    EXPECT_FALSE(weapon->weaponEnabled);
    EXPECT_FALSE(weapon->attack(inRange(), true));
    weapon->gameObject().setActive(true);
    EXPECT_TRUE(weapon->weaponEnabled);
    EXPECT_TRUE(weapon->attack(inRange(), true));
}

TEST_F(WeaponFixture, StartKeepsTheCollidersForBattle) {
    EXPECT_TRUE(weapon->collision);
}

TEST_F(WeaponFixture, InitStoresTheValuesAndHandsThemToTheKind) {
    auto spawn = std::make_shared<CustomKranixRecord>();
    // Each number and the self-aim flag differ from those the fixture gave, so a value left over
    // from the first init would show.
    weapon->init(7.5f, 0.5f, 2.5f, 3, 9, 4, 250, false, spawn, robot);
    EXPECT_FLOAT_EQ(weapon->getDamage(), 7.5f);
    EXPECT_FLOAT_EQ(weapon->getReloadTimeMin(), 0.5f);
    EXPECT_FLOAT_EQ(weapon->getReloadTimeMax(), 2.5f);
    EXPECT_EQ(weapon->getWeaponSlot(), 3);
    EXPECT_EQ(weapon->getAmmoCount(), 9);
    EXPECT_EQ(weapon->getMass(), 4);
    EXPECT_EQ(weapon->getShootingRange(), 250);
    EXPECT_FALSE(weapon->getSelfAim());
    EXPECT_EQ(weapon->getSpawnCustomKranixRecord(), spawn);
    EXPECT_EQ(weapon->getBot(), robot);
    // Until a first shot draws one, the reload length is the shorter of the two times.
    EXPECT_FLOAT_EQ(weapon->actualReloadTime, 0.5f);
    const InitValues expected{.damage = 7.5f,
                              .reloadTimeMin = 0.5f,
                              .reloadTimeMax = 2.5f,
                              .weaponSlot = 3,
                              .ammoCount = 9,
                              .mass = 4,
                              .shootingRange = 250,
                              .selfAim = false,
                              .bot = robot};
    // The fixture's own init is recorded first, so the last entry is the one to compare.
    EXPECT_EQ(weapon->inits.back(), expected);
}

TEST_F(WeaponFixture, InitPutsTheColourSetterOnTheRobotEachTime) {
    TeamColourSetter& setter = weapon->gameObject().addComponent<TeamColourSetter>();
    weapon->teamColourSetter = Handle<TeamColourSetter>(setter);
    const size_t before = robot->teamColourSetters.size();
    weapon->init(1.0f, 1.0f, 1.0f, 0, 1, 1, RANGE, true, nullptr, robot);
    weapon->init(1.0f, 1.0f, 1.0f, 0, 1, 1, RANGE, true, nullptr, robot);
    // Init does not look whether the setter is already listed, so two calls on the same robot add
    // it twice.
    ASSERT_EQ(robot->teamColourSetters.size(), before + 2);
    EXPECT_EQ(robot->teamColourSetters.back().get(), &setter);
    // Without a robot there is no list to join.
    weapon->init(1.0f, 1.0f, 1.0f, 0, 1, 1, RANGE, true, nullptr, nullptr);
    EXPECT_EQ(robot->teamColourSetters.size(), before + 2);
    EXPECT_EQ(weapon->getBot(), nullptr);
}

TEST_F(WeaponFixture, CopyPropsTakesEveryValueAndTheOtherRobot) {
    TestBot& other = makeUnit("other", 1, {20.0f, 0.0f, 0.0f});
    TestWeapon& source = addWeapon(other, "Source");
    auto spawn = std::make_shared<CustomKranixRecord>();
    source.init(3.0f, 0.25f, 0.75f, 4, 6, 8, 40, false, spawn, &other);

    // The copy goes through the weapon's own init, so the kind sees the new values too, and the
    // robot changes from the fixture's to the source's.
    weapon->copyProps(source);
    const InitValues expected{.damage = 3.0f,
                              .reloadTimeMin = 0.25f,
                              .reloadTimeMax = 0.75f,
                              .weaponSlot = 4,
                              .ammoCount = 6,
                              .mass = 8,
                              .shootingRange = 40,
                              .selfAim = false,
                              .bot = &other};
    EXPECT_EQ(weapon->inits.back(), expected);
    EXPECT_EQ(weapon->getBot(), &other);
    // Duplicates of a spawner share one record; the robot writer keeps the sharing.
    EXPECT_EQ(weapon->getSpawnCustomKranixRecord(), spawn);
}

TEST_F(WeaponFixture, CopyPropsFromAPlainBlockChangesNothing) {
    CustomKranixBodyComponent& block =
        GameObject::create("Block", robot->gameObject()).addComponent<CustomKranixBodyComponent>();
    // A plain block has no weapon values to give, so the copy must end without running init; the 3
    // rounds from the fixture stay.
    const size_t inits = weapon->inits.size();
    weapon->copyProps(block);
    EXPECT_EQ(weapon->inits.size(), inits);
    EXPECT_EQ(weapon->getAmmoCount(), 3);
}

// One enemy the robot knows of: where it stands, under which key the detector lists it, whether
// it lives and has an aim point.
struct Known {
    Vector3 at;
    // Kept apart from the position so that a case can list enemies in an order that disagrees with
    // their real distance.
    float key;
    bool alive = true;
    bool aimPoint = true;
};

struct NearestCase {
    const char* name;
    std::vector<Known> enemies;
    int expected; // index into enemies; -1 for none
};

// The limit of 1000 is exclusive: an enemy at 999.9 is found, one at 1000 is not. In "Nearest" the
// enemy at 30 is listed before the one at 20, so taking the first entry would fail; on equal
// distance the earlier entry stays.
const NearestCase NEAREST_CASES[] = {
    {.name = "NoneKnown", .enemies = {}, .expected = -1},
    {.name = "Nearest",
     .enemies = {{.at = {0, 0, 30}, .key = 1}, {.at = {0, 0, 20}, .key = 2}},
     .expected = 1},
    // The list is sorted by distance from the robot's body; the weapon's own distance decides.
    {.name = "SameDistanceFirstListedWins",
     .enemies = {{.at = {0, 0, 20}, .key = 1}, {.at = {0, 0, -20}, .key = 2}},
     .expected = 0},
    {.name = "DeadSkipped",
     .enemies = {{.at = {0, 0, 5}, .key = 1, .alive = false}, {.at = {0, 0, 20}, .key = 2}},
     .expected = 1},
    {.name = "OnlyDead", .enemies = {{.at = {0, 0, 5}, .key = 1, .alive = false}}, .expected = -1},
    {.name = "NoAimPointSkipped",
     .enemies = {{.at = {0, 0, 5}, .key = 1, .aimPoint = false}, {.at = {0, 0, 20}, .key = 2}},
     .expected = 1},
    {.name = "RememberedOneNearer",
     .enemies = {{.at = {0, 0, 30}, .key = 1}, {.at = {0, 0, 10}, .key = 1 + EnemyDetector::MEMORY_OFFSET}},
     .expected = 1},
    {.name = "AtAThousandNever", .enemies = {{.at = {0, 0, 1000}, .key = 1}}, .expected = -1},
    {.name = "FartherNever", .enemies = {{.at = {0, 0, 1500}, .key = 1}}, .expected = -1},
    {.name = "JustInsideAThousand", .enemies = {{.at = {0, 0, 999.9f}, .key = 1}}, .expected = 0},
};

// The robot's detector, listing enemies the test places.
class NearestEnemyFixture : public WeaponFixture {
protected:
    void SetUp() override {
        WeaponFixture::SetUp();
        detector = &robot->gameObject().addComponent<EnemyDetector>();
        detector->myUnit = Handle<Bot>(robot);
        // The link is needed from both sides: the detector knows its unit, and the weapon reaches
        // the detector through the robot.
        robot->enemyDetector = Handle<EnemyDetector>(*detector);
    }
    TestBot& know(const Known& k, const std::string& name) {
        // A unit from makeUnit has no aim point; makeTarget builds one that does.
        TestBot& enemy = k.aimPoint ? makeTarget(name, 1, k.at) : makeUnit(name, 1, k.at);
        // Only the flag is changed, so a dead enemy is still listed by the detector and the weapon
        // has to skip it itself.
        enemy.alive = k.alive;
        // Enemies are listed by key, so a second one under the same key would take the first one's
        // place. The cases give each enemy its own.
        detector->visibleEnemiesBySqDist[k.key] = Handle<Bot>(enemy);
        return enemy;
    }

    EnemyDetector* detector = nullptr;
};

class NearestEnemyTest : public NearestEnemyFixture, public ::testing::WithParamInterface<NearestCase> {};

TEST_P(NearestEnemyTest, PicksTheLivingEnemyNearestTheWeapon) {
    const NearestCase& c = GetParam();
    std::vector<Bot*> enemies;
    for (size_t i = 0; i < c.enemies.size(); ++i)
        enemies.push_back(&know(c.enemies[i], "enemy" + std::to_string(i)));
    // The enemies were added in the order of the case, so the expected index picks the same one
    // here.
    Bot* expected = c.expected < 0 ? nullptr : enemies[static_cast<size_t>(c.expected)];
    EXPECT_EQ(weapon->getNearestEnemy(), expected);
}

INSTANTIATE_TEST_SUITE_P(Scan, NearestEnemyTest, ::testing::ValuesIn(NEAREST_CASES),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(NearestEnemyFixture, MeasuresFromTheWeaponNotTheRobot) {
    // From z = -30 the enemy at 10 is 40 away and the one at -20 only 10. Measured from the robot
    // at the origin the first would win, 10 against 20.
    weapon->transform().setPosition({0.0f, 0.0f, -30.0f});
    know({.at = {0, 0, 10}, .key = 1}, "ahead");
    TestBot& behind = know({.at = {0, 0, -20}, .key = 2}, "behind");
    EXPECT_EQ(weapon->getNearestEnemy(), &behind);
}

TEST_F(NearestEnemyFixture, NoRobotOrNoDetectorMeansNone) {
    know({.at = {0, 0, 10}, .key = 1}, "enemy");
    // An enemy stays listed, so the null answers come from the missing links: first a robot
    // without a detector, then a weapon without a robot.
    robot->enemyDetector = {};
    EXPECT_EQ(weapon->getNearestEnemy(), nullptr);
    weapon->bot = {};
    EXPECT_EQ(weapon->getNearestEnemy(), nullptr);
}

TEST_F(NearestEnemyFixture, ScanRemembersTheAnswerUntilTheNextScanIsDue) {
    Random::global().seed(SEED);
    // The scan's interval must be the first draw after seeding, or the twin's value would not
    // match.
    Random twin(SEED);
    TestBot& first = know({.at = {0, 0, 20}, .key = 2}, "first");
    const float start = now();
    weapon->scanForNearestEnemy();
    EXPECT_EQ(weapon->nearestBot.get(), &first);
    EXPECT_FLOAT_EQ(
        weapon->nextTimeToScanForNearestEnemy,
        start + twin.range(CustomKranixWeapon::SCAN_INTERVAL_MIN, CustomKranixWeapon::SCAN_INTERVAL_MAX));
    EXPECT_GE(weapon->nextTimeToScanForNearestEnemy, start + CustomKranixWeapon::SCAN_INTERVAL_MIN);
    EXPECT_LE(weapon->nextTimeToScanForNearestEnemy, start + CustomKranixWeapon::SCAN_INTERVAL_MAX);

    // Now nearer than the remembered one, 5 against 20, and listed first, so any fresh search
    // would pick it.
    TestBot& nearer = know({.at = {0, 0, 5}, .key = 1}, "nearer");
    // A scan is due only once now() is later than the stored time, so calls up to and including
    // that moment must keep the old answer.
    while (now() <= weapon->nextTimeToScanForNearestEnemy) {
        weapon->scanForNearestEnemy();
        EXPECT_EQ(weapon->nearestBot.get(), &first) << "at " << now();
        frame();
    }
    weapon->scanForNearestEnemy();
    EXPECT_EQ(weapon->nearestBot.get(), &nearer);
}

} // namespace
} // namespace kx::test
