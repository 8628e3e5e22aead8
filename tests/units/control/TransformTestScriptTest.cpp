/*
 * Checks that a TransformTest script turns a press of T into one transform of its unit and a press
 * of Y into one reverse, counted by a stub bot.
 */
#include "tests/support/UnitTestKit.h"

#include "platform/core/Engine.h"
#include "platform/input/InputDriver.h"
#include "units/control/TransformTest.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

class Transformer : public test::TestBot {
public:
    int transforms = 0, reverses = 0;
    void transformBot() override { ++transforms; }
    void deTransformBot() override { ++reverses; }
};

TEST(TransformTestScript, TAndYTransformAndReverseTheUnitOncePerPress) {
    Engine engine;
    InputDriver& input = engine.system<InputDriver>();
    Transformer& unit = GameObject::create("unit").addComponent<Transformer>();
    GameObject::create("script").addComponent<TransformTest>().bot = Handle<Bot>(unit);

    input.pressKey(KeyCode::T);
    engine.runFrame(0.02f);
    engine.runFrame(0.02f); // held: no second transform
    input.releaseKey(KeyCode::T);
    // T comes up and Y goes down before the same frame, so the counts also show that releasing T
    // triggers nothing.
    input.pressKey(KeyCode::Y);
    engine.runFrame(0.02f);
    EXPECT_EQ(unit.transforms, 1);
    EXPECT_EQ(unit.reverses, 1);
}

} // namespace
} // namespace kx
