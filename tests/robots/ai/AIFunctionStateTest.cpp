/*
 * Checks how a function object keeps its current state and the time it was entered: which indices
 * setState accepts, when the entry time moves, and what is left after a trip through RecordStream.
 * The caller passes every clock reading in, so the expected times are literals from the test
 * itself.
 */
#include "robots/ai/CustomKranixAIFunction.h"

#include "platform/serialization/RecordStream.h"

#include <gtest/gtest.h>

#include <memory>

namespace kx {
namespace {

TEST(AIFunctionStateTest, StatesPastTheTenAreNeverStored) {
    CustomKranixAIFunction f;
    f.setState(4, 2.0f);
    for (const int32_t bad : {10, 11, 1000, INT32_MAX}) {
        f.setState(bad, 9.0f);
        EXPECT_EQ(f.getState(), 4) << bad;
        EXPECT_EQ(f.TimeEnteredState(), 2.0f) << bad;
        EXPECT_EQ(f.getCurrentState(), f.states[4]) << bad;
    }
    f.setState(9, 9.0f);
    EXPECT_EQ(f.getState(), 9);
}

TEST(AIFunctionStateTest, ClockReadingStampsTheEntry) {
    CustomKranixAIFunction f;
    f.init(1.5f);
    EXPECT_EQ(f.getState(), 0);
    EXPECT_EQ(f.TimeEnteredState(), 1.5f);
    // Setting the state that is already current is no new entry, so the 1.5 given to init stays.
    f.setState(0, 4.0f);
    EXPECT_EQ(f.TimeEnteredState(), 1.5f);
    f.setState(-7, 4.0f);
    EXPECT_EQ(f.TimeEnteredState(), 1.5f); // still state 0
    f.setState(2, 4.0f);
    EXPECT_EQ(f.TimeEnteredState(), 4.0f);
    f.init(6.0f);
    EXPECT_EQ(f.getState(), 0);
    EXPECT_EQ(f.TimeEnteredState(), 6.0f);
}

TEST(AIFunctionStateTest, ReadFunctionStartsInStateZeroAtTimeZero) {
    auto f = std::make_shared<CustomKranixAIFunction>();
    f->setState(3, 7.5f);
    // Neither value survives the round trip: state 3 entered at 7.5 reads back as state 0 at 0.
    auto back = RecordStream::read<CustomKranixAIFunction>(RecordStream::write(f).value());
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back.value()->getState(), 0);
    EXPECT_EQ(back.value()->TimeEnteredState(), 0.0f);
    EXPECT_EQ(back.value()->states.size(), 10u);
}

} // namespace
} // namespace kx
