/*
 * Checks the typed getters and setters of robot and part records against the number-to-text
 * property tables beneath them, then how an AI function moves between its states. Most tests fill
 * a table by hand, or leave keys out, and read it through the getters, or write through the
 * setters and compare the raw entries, which pins both the key numbers and the text forms. The
 * last test runs an Engine between state changes so that entry times can differ.
 */
#include "platform/core/Engine.h"
#include "robots/files/CustomKranixRecord.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace {

using Part = CustomKranixComponentRecord;

Props table(std::initializer_list<std::pair<int32_t, const char*>> entries) {
    Props props;
    for (const auto& [key, text] : entries)
        props.set(key, text);
    return props;
}

TEST(RobotAccessorTest, WeaponsFromBeforeRangeAndSelfAimGetTheOldBehaviour) {
    Part gun;
    // Keys 6 and 7 are left out, so the range falls back to 1000 and self-aim to on.
    gun.props = table({{0, "12.5"}, {1, "0.1"}, {2, "1"}, {3, "30"}, {4, "8"}, {5, "0.3"}});
    EXPECT_EQ(gun.getShootingRange(), 1000);
    EXPECT_TRUE(gun.getSelfAim());
    EXPECT_EQ(gun.getDamage(), 12.5f);
    EXPECT_EQ(gun.getAmmoCount(), 30);

    gun.setShootingRange(250);
    gun.setSelfAim(false);
    EXPECT_EQ(gun.getShootingRange(), 250);
    EXPECT_FALSE(gun.getSelfAim());
    // Setting a missing key appends it, so self-aim, set last, is the final entry, with off stored
    // as "0".
    EXPECT_EQ(gun.props.entries().back(), (Props::Entry{7, "0"}));
}

TEST(RobotAccessorTest, FlagsAreOnOnlyForOne) {
    Part body;
    EXPECT_FALSE(body.getCollisionEnabled());
    // The text "true" counts as off. The flag is on for "1", which is also what the setter writes.
    body.props.set(0, "true");
    EXPECT_FALSE(body.getCollisionEnabled());
    body.setCollisionEnabled(true);
    EXPECT_TRUE(body.getCollisionEnabled());
    EXPECT_EQ(*body.props.find(0), "1");
}

TEST(RobotAccessorTest, RobotDefaultsForKeysOlderFilesLack) {
    CustomKranixRecord r;
    // Key 3 is missing while 4 and 5 hold the other two coordinates of the target position, and
    // the getter still gives zeros for all three: a partly stored position is not used.
    r.props = table({{0, "100"}, {1, "250"}, {2, "5"}, {4, "1"}, {5, "2"}});
    EXPECT_TRUE(r.getDamageTargetPos().exactlyEquals({0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(r.getAttack1Key(), "LMC");
    EXPECT_EQ(r.getAttack2Key(), "RMC");
    EXPECT_EQ(r.getEasyModeMotionSpeed(), 3);
    EXPECT_EQ(r.getEasyModeAI(), 0);

    r.setDamageTargetPos(0.5f, -1.0f, 2.0f);
    EXPECT_TRUE(r.getDamageTargetPos().exactlyEquals({0.5f, -1.0f, 2.0f}));
    r.setAttack1Key("Q");
    EXPECT_EQ(r.getAttack1Key(), "Q");
}

TEST(RobotAccessorTest, SettersReplaceInPlace) {
    CustomKranixRecord r;
    r.props = table({{0, "100"}, {1, "250"}, {2, "5"}});
    r.setPrice(300);
    r.setInitHealth(0.1f);
    const std::vector<Props::Entry> expected = {{0, "0.1"}, {1, "300"}, {2, "5"}};
    EXPECT_EQ(r.props.entries(), expected);

    Part limb;
    limb.setAction(1, 4);
    limb.setSpeed(2, 1.5f);
    limb.setOffset(4, -0.25f);
    limb.setAction1(6);
    // setAction(1, 4) and setAction1(6) share key 0, so the 6 replaces the 4 in its place at the
    // front. Speed 2 lands on key 7 and offset 4 on key 13.
    const std::vector<Props::Entry> limbExpected = {{0, "6"}, {7, "1.5"}, {13, "-0.25"}};
    EXPECT_EQ(limb.props.entries(), limbExpected);
    EXPECT_EQ(limb.getSpeed2(), 1.5f);
    EXPECT_EQ(limb.getOffset4(), -0.25f);
}

TEST(RobotAIFunctionTest, NewFunctionHasTenEmptyStatesInStateZero) {
    CustomKranixAIFunction f;
    ASSERT_EQ(f.states.size(), 10u);
    for (const auto& s : f.states) {
        ASSERT_TRUE(s);
        EXPECT_TRUE(s->logicStatements.empty());
    }
    // Ten pointers to one shared state would pass the loop above, so two of them are compared for
    // identity.
    EXPECT_NE(f.states[0], f.states[1]);
    EXPECT_EQ(f.getState(), 0);
    EXPECT_EQ(f.getCurrentState(), f.states[0]);
}

TEST(RobotAIFunctionTest, EntryTimeRestartsOnlyWhenTheStateChanges) {
    Engine engine;
    CustomKranixAIFunction f;
    // Time has to pass before init(), or its entry time could not be told from zero.
    engine.run(0.5f, 0.1f);
    f.init();
    const float start = f.TimeEnteredState();
    EXPECT_GT(start, 0.0f);

    engine.run(0.5f, 0.1f);
    f.setState(0);
    EXPECT_EQ(f.TimeEnteredState(), start);
    f.setState(3);
    EXPECT_EQ(f.getState(), 3);
    EXPECT_EQ(f.getCurrentState(), f.states[3]);
    const float entered = f.TimeEnteredState();
    EXPECT_GT(entered, start);

    engine.run(0.5f, 0.1f);
    f.setState(3);
    EXPECT_EQ(f.TimeEnteredState(), entered);
    // A negative state lands in state 0. As the function was in state 3, that is a change and
    // takes a new entry time.
    f.setState(-3);
    EXPECT_EQ(f.getState(), 0);
    EXPECT_GT(f.TimeEnteredState(), entered);

    f.setState(12); // past the ten states: ignored
    EXPECT_EQ(f.getState(), 0);
    EXPECT_EQ(f.getCurrentState(), f.states[0]);
}

} // namespace
} // namespace kx
