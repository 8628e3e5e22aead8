/*
 * Checks which health a regeneration module picks to heal and how it trades its store for that
 * health, frame by frame. The fixture makes a fresh robot for each test and mounts a module on it.
 * The healing tests then set health or store by hand, run engine frames of STEP seconds and
 * compare the result with PER_FRAME. The mount tests run no frame, because the target is already
 * chosen when init() returns.
 */
#include "tests/support/UnitTestKit.h"

#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "robots/weapons/RegenerationModule.h"

#include <gtest/gtest.h>

#include <string>

namespace kx::test {
namespace {

constexpr float STEP = 0.02f;
constexpr float RATE = 10.0f; // health per second
constexpr int STORE = 30;
// At 10 health per second and 0.02 s a frame this is 0.2: what a healing frame adds to the target
// and also takes from the store.
constexpr float PER_FRAME = RATE * STEP;
constexpr float FULL = 100.0f; // TestBot's base health at multiplier 1

// A robot at full health carrying a module, optionally under a limb with its own health part.
class RegenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The repo is reached statically and so is not tied to this fixture's lifetime; it is
        // cleared before the new robot is made, not after.
        Bot::clearRepo();
        robot = &makeUnit("robot", 0);
        robot->robot = true;
    }

    // Puts the module on a child of the given object, so a health part on that object counts as
    // above the module. The parent has to be in place before init(), which looks for the target
    // there and then.
    RegenerationModule& mount(GameObject& on, int store = STORE) {
        GameObject& object = GameObject::create("Regen", on);
        RegenerationModule& module = object.addComponent<RegenerationModule>();
        module.anim = Handle<Animator>(
            stateAnimator(object, {RegenerationModuleAnim::INIT, RegenerationModuleAnim::GLOW}));
        // The first argument becomes the healing rate and the sixth the store, which the module
        // keeps as a float.
        module.init(RATE, 0.0f, 0.0f, 0, 0, store, 10, false, nullptr, robot);
        return module;
    }
    static bool glowing(const RegenerationModule& module) {
        return module.anim->isCurrentState(RegenerationModuleAnim::GLOW);
    }
    void frame() { engine.runFrame(STEP); }

    Engine engine;
    TestBot* robot = nullptr;
};

// With no health part between module and robot, botComponent stays empty; the tests below show
// that the robot's own health is healed in that case.
TEST_F(RegenFixture, TakesRateAndStoreFromTheWeaponValues) {
    RegenerationModule& module = mount(robot->gameObject());
    EXPECT_FLOAT_EQ(module.healthRegenPerSecond, RATE);
    EXPECT_FLOAT_EQ(module.healthStore, static_cast<float>(STORE));
    EXPECT_FALSE(module.botComponent);
}

// Where the module sits and which health part it must find above it.
struct MountCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // characters that GoogleTest accepts there.
    const char* name;
    bool partOnLimb;  // the limb between the robot and the module has a health part
    bool partOnMount; // the module's own object carries one
    bool deeper;      // an extra plain object between the limb and the module
    // True expects exactly the limb's part, false expects an empty handle.
    bool findsLimb;
};

const MountCase MOUNT_CASES[] = {
    {.name = "OnALimbPart", .partOnLimb = true, .partOnMount = false, .deeper = false, .findsLimb = true},
    {.name = "BelowALimbPart", .partOnLimb = true, .partOnMount = false, .deeper = true, .findsLimb = true},
    {.name = "OnAPlainLimb", .partOnLimb = false, .partOnMount = false, .deeper = false, .findsLimb = false},
    // The module's own object is not searched.
    {.name = "OwnPartIgnored", .partOnLimb = false, .partOnMount = true, .deeper = false, .findsLimb = false},
};

class RegenMountTest : public RegenFixture, public ::testing::WithParamInterface<MountCase> {};

// Builds the chain by hand instead of calling mount(), because the holder may need a part of its
// own before init() runs.
TEST_P(RegenMountTest, FindsTheNearestHealthPartAboveItself) {
    const MountCase& c = GetParam();
    GameObject& limb = GameObject::create("Limb", robot->gameObject());
    TestPart* limbPart = nullptr;
    if (c.partOnLimb) {
        limbPart = &limb.addComponent<TestPart>();
        limbPart->bot = Handle<Bot>(*robot);
    }
    // In the deeper case the chain is robot, Limb, Bracket, Holder, so the search has to climb
    // past an object without a part instead of stopping at the direct parent.
    GameObject& mountPoint = c.deeper ? GameObject::create("Bracket", limb) : limb;
    GameObject& holder = GameObject::create("Holder", mountPoint);
    RegenerationModule& module = holder.addComponent<RegenerationModule>();
    // Added before init(), so the search could find it if it started at the module's own object.
    if (c.partOnMount)
        holder.addComponent<TestPart>();
    module.init(RATE, 0.0f, 0.0f, 0, 0, STORE, 10, false, nullptr, robot);
    // In OwnPartIgnored the holder's part is the only one in the chain, so a search that included
    // it would give a non-null handle and fail here.
    EXPECT_EQ(module.botComponent.get(), c.findsLimb ? limbPart : nullptr);
}

INSTANTIATE_TEST_SUITE_P(Mounts, RegenMountTest, ::testing::ValuesIn(MOUNT_CASES),
                         [](const auto& test) { return std::string(test.param.name); });

// Two frames at full health leave the store at 30. At health 50, one frame gives 50.2 and leaves
// 29.8 in the store.
TEST_F(RegenFixture, FullHealthKeepsTheStoreUntilTheRobotIsHurt) {
    RegenerationModule& module = mount(robot->gameObject());
    frame();
    frame();
    EXPECT_FLOAT_EQ(module.healthStore, static_cast<float>(STORE));
    EXPECT_FLOAT_EQ(robot->getHealth(), FULL);
    EXPECT_FALSE(glowing(module));

    robot->health = FULL / 2.0f;
    frame();
    EXPECT_FLOAT_EQ(robot->getHealth(), FULL / 2.0f + PER_FRAME);
    EXPECT_FLOAT_EQ(module.healthStore, STORE - PER_FRAME);
    EXPECT_TRUE(glowing(module));
}

// Both limb and robot are hurt, so healing the wrong one, or both, would show: the limb goes from
// 10 to 10.2 and the robot stays at 10.
TEST_F(RegenFixture, UnderALimbHealsTheLimbNotTheRobot) {
    TestPart& limb = addPart(*robot, "Limb");
    RegenerationModule& module = mount(limb.gameObject());
    limb.health = 10.0f;
    robot->health = 10.0f;
    frame();
    EXPECT_FLOAT_EQ(limb.getHealth(), 10.0f + PER_FRAME);
    EXPECT_FLOAT_EQ(robot->getHealth(), 10.0f);
    EXPECT_TRUE(glowing(module));
}

// Zero health is the lowest ratio there is, yet it must not count as hurt: nothing is healed, the
// store stays whole and the glow stays off.
TEST_F(RegenFixture, DeadTargetIsNotRevived) {
    RegenerationModule& module = mount(robot->gameObject());
    robot->health = 0.0f;
    frame();
    EXPECT_FLOAT_EQ(robot->getHealth(), 0.0f);
    EXPECT_FLOAT_EQ(module.healthStore, static_cast<float>(STORE));
    EXPECT_FALSE(glowing(module));
}

// The ratio is tested before the health is added: the last frame may overshoot full.
TEST_F(RegenFixture, LastFrameMayLiftHealthSlightlyPastFull) {
    RegenerationModule& module = mount(robot->gameObject());
    // Starts at 99.9: the first frame still heals and gives 100.1, the second finds the robot
    // full, so health stays there, only 0.2 has left the store and the glow is off.
    robot->health = FULL - PER_FRAME / 2.0f;
    frame();
    EXPECT_FLOAT_EQ(robot->getHealth(), FULL + PER_FRAME / 2.0f);
    frame();
    EXPECT_FLOAT_EQ(robot->getHealth(), FULL + PER_FRAME / 2.0f);
    EXPECT_FLOAT_EQ(module.healthStore, STORE - PER_FRAME);
    EXPECT_FALSE(glowing(module));
}

// The last frame may take the store below zero; after that it never heals again.
TEST_F(RegenFixture, StoreRunsOutForGood) {
    constexpr int FRAMES_TO_EMPTY = 3;
    RegenerationModule& module = mount(robot->gameObject());
    // Two and a half frames' worth, 0.5: the store goes to 0.3, 0.1 and then -0.1, each of the
    // three frames healing the full 0.2, so health ends at 10.6.
    module.healthStore = (FRAMES_TO_EMPTY - 0.5f) * PER_FRAME;
    robot->health = 10.0f;
    // The three extra frames would change health or store if a negative store still healed.
    for (int i = 0; i < FRAMES_TO_EMPTY + 3; ++i)
        frame();
    EXPECT_FLOAT_EQ(robot->getHealth(), 10.0f + FRAMES_TO_EMPTY * PER_FRAME);
    EXPECT_FLOAT_EQ(module.healthStore, -0.5f * PER_FRAME);
    EXPECT_FALSE(glowing(module));
}

// The count is set to 3 so that a spent round would show, and nextTimeCanAttack staying at 0 shows
// that a refused attack starts no reload.
TEST_F(RegenFixture, AttackGateNeverSpendsOrReloads) {
    RegenerationModule& module = mount(robot->gameObject());
    module.ammoCount = 3;
    frame();
    EXPECT_FALSE(module.attack({1.0f, 0.0f, 0.0f}, true));
    EXPECT_EQ(module.ammoCount, 3);
    EXPECT_FLOAT_EQ(module.nextTimeCanAttack, 0.0f);
    EXPECT_FALSE(module.usesAmmo());
    EXPECT_FALSE(module.grabbing());
}

} // namespace
} // namespace kx::test
