#include "InputTest.h"

#include "platform/base/Log.h"

#include <string>
#include <vector>

namespace kx {
namespace {

struct KeyFrame {
    enum Feed { Nothing, Press, Release } feed;
    bool down, held, up;
};

TEST_F(InputTest, KeyGoesDownIsHeldAndGoesUpFrameByFrame) {
    const std::vector<KeyFrame> frames{
        {KeyFrame::Press, true, true, false},    // 1
        {KeyFrame::Nothing, false, true, false}, // 2
        {KeyFrame::Nothing, false, true, false}, // 3
        {KeyFrame::Release, false, false, true}, // 4
        {KeyFrame::Nothing, false, false, false} // 5
    };
    for (size_t i = 0; i < frames.size(); ++i) {
        const KeyFrame& f = frames[i];
        if (f.feed == KeyFrame::Press)
            driver.pressKey(Space);
        if (f.feed == KeyFrame::Release)
            driver.releaseKey(Space);
        // Fed events wait for the next frame.
        EXPECT_EQ(Input::getKey(Space), i >= 1 && i <= 3) << "before frame " << i + 1;
        frame();
        EXPECT_EQ(Input::getKeyDown(Space), f.down) << "frame " << i + 1;
        EXPECT_EQ(Input::getKey(Space), f.held) << "frame " << i + 1;
        EXPECT_EQ(Input::getKeyUp(Space), f.up) << "frame " << i + 1;
        EXPECT_EQ(Input::getKey("space"), f.held) << "frame " << i + 1;
        EXPECT_FALSE(Input::getKey(Return));
    }
}

TEST_F(InputTest, PressAndReleaseBeforeOneFrameCountBothButNotHeld) {
    driver.pressKey(E);
    driver.releaseKey(E);
    frame();
    EXPECT_TRUE(Input::getKeyDown(E));
    EXPECT_TRUE(Input::getKeyUp(E));
    EXPECT_FALSE(Input::getKey(E));
    frame();
    EXPECT_FALSE(Input::getKeyDown(E) || Input::getKeyUp(E) || Input::getKey(E));

    // The other way round on a held key: up, down again, and still held.
    driver.pressKey(Q);
    frame();
    driver.releaseKey(Q);
    driver.pressKey(Q);
    frame();
    EXPECT_TRUE(Input::getKeyUp(Q));
    EXPECT_TRUE(Input::getKeyDown(Q));
    EXPECT_TRUE(Input::getKey(Q));
}

TEST_F(InputTest, RepeatedPressAndStrayReleaseChangeNothing) {
    driver.pressKey(W);
    frame();
    driver.pressKey(W);
    driver.releaseKey(S);
    frame();
    EXPECT_FALSE(Input::getKeyDown(W));
    EXPECT_TRUE(Input::getKey(W));
    EXPECT_FALSE(Input::getKeyUp(S));
}

TEST_F(InputTest, TapIsDownInTheNextFrameAndUpInTheOneAfter) {
    driver.tap(Alpha1);
    frame();
    EXPECT_TRUE(Input::getKeyDown(Alpha1));
    EXPECT_TRUE(Input::getKey(Alpha1));
    EXPECT_FALSE(Input::getKeyUp(Alpha1));
    frame();
    EXPECT_FALSE(Input::getKeyDown(Alpha1));
    EXPECT_FALSE(Input::getKey(Alpha1));
    EXPECT_TRUE(Input::getKeyUp(Alpha1));
    frame();
    EXPECT_FALSE(Input::getKeyUp(Alpha1));
}

TEST_F(InputTest, AnyKeyCountsMouseButtonsToo) {
    EXPECT_FALSE(Input::anyKey());
    driver.pressMouseButton(0);
    frame();
    EXPECT_TRUE(Input::anyKey());
    EXPECT_TRUE(Input::anyKeyDown());
    frame();
    EXPECT_TRUE(Input::anyKey());
    EXPECT_FALSE(Input::anyKeyDown());
    driver.releaseMouseButton(0);
    frame();
    EXPECT_FALSE(Input::anyKey());
}

TEST(KeyNames, MapToKeyCodes) {
    const std::vector<std::pair<std::string, KeyCode>> cases{
        {"a", A},
        {"z", Z},
        {"0", Alpha0},
        {"9", Alpha9},
        {"space", Space},
        {"return", Return},
        {"tab", Tab},
        {"escape", Escape},
        {"backspace", Backspace},
        {"delete", Delete},
        {"up", UpArrow},
        {"down", DownArrow},
        {"left", LeftArrow},
        {"right", RightArrow},
        {"left shift", LeftShift},
        {"right shift", RightShift},
        {"left ctrl", LeftControl},
        {"right ctrl", RightControl},
        {"left alt", LeftAlt},
        {"right alt", RightAlt},
        {"mouse 0", Mouse0},
        {"mouse 2", Mouse2},
        // Not engine names.
        {"", None},
        {"A", None},
        {"enter", None},
        {"shift", None},
        {"leftshift", None},
        {"mouse 3", None},
        {"aa", None},
        {"/", None},
    };
    for (const auto& [name, key] : cases)
        EXPECT_EQ(Input::keyCodeFromName(name), key) << "'" << name << "'";
}

TEST_F(InputTest, NamedKeysFollowTheirCodesAndUnknownNamesWarnOnce) {
    driver.pressKey(LeftShift);
    driver.pressMouseButton(1);
    frame();
    EXPECT_TRUE(Input::getKeyDown("left shift"));
    EXPECT_TRUE(Input::getKey("mouse 1"));
    EXPECT_FALSE(Input::getKeyUp("left shift"));

    LogCapture log;
    EXPECT_FALSE(Input::getKey("enter"));
    EXPECT_FALSE(Input::getKeyDown("enter"));
    EXPECT_FALSE(Input::getKeyUp("enter"));
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.contains("enter"));
    EXPECT_FALSE(Input::getKey("Shift"));
    EXPECT_EQ(log.count(LogLevel::Warning), 2);
}

TEST(InputPerEngine, StartsAtRestInEachEngine) {
    {
        Engine engine;
        InputDriver::get().pressKey(A);
        InputDriver::get().setScreenSize(640, 480);
        Input::setCursorLockState(CursorLockMode::Locked);
        engine.runFrame(0.02f);
        ASSERT_TRUE(Input::getKey(A));
        LogCapture log;
        Input::getKey("nope");
        ASSERT_EQ(log.count(LogLevel::Warning), 1);
    }
    Engine engine;
    engine.runFrame(0.02f);
    EXPECT_FALSE(Input::getKey(A));
    EXPECT_EQ(Input::screenWidth(), 1280);
    EXPECT_EQ(Input::cursorLockState(), CursorLockMode::None);
    LogCapture log;
    Input::getKey("nope");
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
}

} // namespace
} // namespace kx
