/*
 * Feeds key and mouse-button events into the input driver and checks what Input answers frame by
 * frame. A fed event waits in the driver until the next frame() call, so the fixture tests feed
 * first, then run a frame, then query. Down and up answers describe that one frame only, while
 * held answers last from press to release. The later tests check the table of key names, the
 * single warning for an unknown name, and that input state belongs to one Engine and starts afresh
 * in the next.
 */
#include "InputTest.h"

#include "platform/base/Log.h"

#include <string>
#include <vector>

namespace kx {
namespace {

// The feed goes in before the frame; the three flags are the answers expected after it.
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
    // The check ahead of frame() sees the state the previous frame left. The press fed at i = 0 is
    // not yet visible there, and the release fed at i = 3 still reads as held, hence the range 1
    // to 3.
    for (size_t i = 0; i < frames.size(); ++i) {
        const KeyFrame& f = frames[i];
        if (f.feed == KeyFrame::Press)
            driver.pressKey(KeyCode::Space);
        if (f.feed == KeyFrame::Release)
            driver.releaseKey(KeyCode::Space);
        // Fed events wait for the next frame.
        EXPECT_EQ(Input::getKey(KeyCode::Space), i >= 1 && i <= 3) << "before frame " << i + 1;
        frame();
        EXPECT_EQ(Input::getKeyDown(KeyCode::Space), f.down) << "frame " << i + 1;
        EXPECT_EQ(Input::getKey(KeyCode::Space), f.held) << "frame " << i + 1;
        EXPECT_EQ(Input::getKeyUp(KeyCode::Space), f.up) << "frame " << i + 1;
        EXPECT_EQ(Input::getKey("space"), f.held) << "frame " << i + 1;
        EXPECT_FALSE(Input::getKey(KeyCode::Return));
    }
}

// Comparing only the key's state at the end of each frame would miss this press, because the key
// is up both before and after. Both edges must therefore be recorded as the events are applied.
TEST_F(InputTest, PressAndReleaseBeforeOneFrameCountBothButNotHeld) {
    driver.pressKey(KeyCode::E);
    driver.releaseKey(KeyCode::E);
    frame();
    EXPECT_TRUE(Input::getKeyDown(KeyCode::E));
    EXPECT_TRUE(Input::getKeyUp(KeyCode::E));
    EXPECT_FALSE(Input::getKey(KeyCode::E));
    frame();
    EXPECT_FALSE(Input::getKeyDown(KeyCode::E) || Input::getKeyUp(KeyCode::E) || Input::getKey(KeyCode::E));

    // The other way round on a held key: up, down again, and still held.
    driver.pressKey(KeyCode::Q);
    // This frame makes Q held, so the release that follows is a real edge and not a stray one.
    frame();
    driver.releaseKey(KeyCode::Q);
    driver.pressKey(KeyCode::Q);
    frame();
    EXPECT_TRUE(Input::getKeyUp(KeyCode::Q));
    EXPECT_TRUE(Input::getKeyDown(KeyCode::Q));
    EXPECT_TRUE(Input::getKey(KeyCode::Q));
}

TEST_F(InputTest, RepeatedPressAndStrayReleaseChangeNothing) {
    driver.pressKey(KeyCode::W);
    frame();
    // W is already down and S never was, so neither event changes a key's state and no edge may be
    // reported.
    driver.pressKey(KeyCode::W);
    driver.releaseKey(KeyCode::S);
    frame();
    EXPECT_FALSE(Input::getKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::getKey(KeyCode::W));
    EXPECT_FALSE(Input::getKeyUp(KeyCode::S));
}

TEST_F(InputTest, TapIsDownInTheNextFrameAndUpInTheOneAfter) {
    // Unlike a press and release fed together, a tap spreads over two frames, so getKey is true
    // for one frame.
    driver.tap(KeyCode::Alpha1);
    frame();
    EXPECT_TRUE(Input::getKeyDown(KeyCode::Alpha1));
    EXPECT_TRUE(Input::getKey(KeyCode::Alpha1));
    EXPECT_FALSE(Input::getKeyUp(KeyCode::Alpha1));
    frame();
    EXPECT_FALSE(Input::getKeyDown(KeyCode::Alpha1));
    EXPECT_FALSE(Input::getKey(KeyCode::Alpha1));
    EXPECT_TRUE(Input::getKeyUp(KeyCode::Alpha1));
    frame();
    EXPECT_FALSE(Input::getKeyUp(KeyCode::Alpha1));
}

TEST_F(InputTest, AnyKeyCountsMouseButtonsToo) {
    EXPECT_FALSE(Input::anyKey());
    driver.pressMouseButton(0);
    frame();
    EXPECT_TRUE(Input::anyKey());
    EXPECT_TRUE(Input::anyKeyDown());
    // With no new event the held button still counts for anyKey, but its down edge has passed.
    frame();
    EXPECT_TRUE(Input::anyKey());
    EXPECT_FALSE(Input::anyKeyDown());
    driver.releaseMouseButton(0);
    frame();
    EXPECT_FALSE(Input::anyKey());
}

TEST(KeyNames, MapToKeyCodes) {
    // Names must match exactly, including case and the space in "left shift". Near misses give
    // None, and so does "mouse 3".
    const std::vector<std::pair<std::string, KeyCode>> cases{
        {"a", KeyCode::A},
        {"z", KeyCode::Z},
        {"0", KeyCode::Alpha0},
        {"9", KeyCode::Alpha9},
        {"space", KeyCode::Space},
        {"return", KeyCode::Return},
        {"tab", KeyCode::Tab},
        {"escape", KeyCode::Escape},
        {"backspace", KeyCode::Backspace},
        {"delete", KeyCode::Delete},
        {"up", KeyCode::UpArrow},
        {"down", KeyCode::DownArrow},
        {"left", KeyCode::LeftArrow},
        {"right", KeyCode::RightArrow},
        {"left shift", KeyCode::LeftShift},
        {"right shift", KeyCode::RightShift},
        {"left ctrl", KeyCode::LeftControl},
        {"right ctrl", KeyCode::RightControl},
        {"left alt", KeyCode::LeftAlt},
        {"right alt", KeyCode::RightAlt},
        {"mouse 0", KeyCode::Mouse0},
        {"mouse 2", KeyCode::Mouse2},
        // Not engine names.
        {"", KeyCode::None},
        {"A", KeyCode::None},
        {"enter", KeyCode::None},
        {"shift", KeyCode::None},
        {"leftshift", KeyCode::None},
        {"mouse 3", KeyCode::None},
        {"aa", KeyCode::None},
        {"/", KeyCode::None},
    };
    for (const auto& [name, key] : cases)
        EXPECT_EQ(Input::keyCodeFromName(name), key) << "'" << name << "'";
}

TEST_F(InputTest, NamedKeysFollowTheirCodesAndUnknownNamesWarnOnce) {
    driver.pressKey(KeyCode::LeftShift);
    driver.pressMouseButton(1);
    frame();
    EXPECT_TRUE(Input::getKeyDown("left shift"));
    EXPECT_TRUE(Input::getKey("mouse 1"));
    EXPECT_FALSE(Input::getKeyUp("left shift"));

    LogCapture log;
    // An unknown name reads as false. The three queries share one warning because the name is
    // remembered across functions; "Shift" is a different name and brings the count to 2.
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
        // The inner block destroys this engine before the second is built, so a key, screen size,
        // cursor mode or warned name kept in static state would show up below.
        Engine engine;
        InputDriver::get().pressKey(KeyCode::A);
        InputDriver::get().setScreenSize(640, 480);
        Input::setCursorLockState(CursorLockMode::Locked);
        engine.runFrame(0.02f);
        ASSERT_TRUE(Input::getKey(KeyCode::A));
        LogCapture log;
        Input::getKey("nope");
        ASSERT_EQ(log.count(LogLevel::Warning), 1);
    }
    Engine engine;
    engine.runFrame(0.02f);
    EXPECT_FALSE(Input::getKey(KeyCode::A));
    EXPECT_EQ(Input::screenWidth(), 1280);
    EXPECT_EQ(Input::cursorLockState(), CursorLockMode::None);
    LogCapture log;
    // The first engine already warned about this name, so a second warning shows that the record
    // of warned names was also reset.
    Input::getKey("nope");
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
}

} // namespace
} // namespace kx
