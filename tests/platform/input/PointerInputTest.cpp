/*
 * Checks pointer input: mouse motion, buttons, the named axes, scrolling, touches, screen size and
 * cursor. Motion, scroll and touch events are fed to the driver and take effect together at the
 * next frame(), which merges several events of one kind into one result. Motion and scroll fall
 * back to zero in a frame without events, while positions and held buttons persist. Touches are
 * polled by index and carry a phase that advances frame by frame.
 */
#include "InputTest.h"

#include "platform/base/Log.h"

#include <vector>

namespace kx {
namespace {

TEST_F(InputTest, MouseMotionIsPerFrameAndDrivesTheMouseAxes) {
    // Gives the pointer a known starting place; the motion this causes is used up by the frame
    // below.
    driver.setMousePosition({100, 50});
    frame();
    EXPECT_EQ(Input::mousePosition(), Vector2(100, 50));

    driver.moveMouse({3, -4});
    driver.moveMouse({2, 0});
    // The two moves add up to (5, -4), taking the pointer from (100, 50) to (105, 46). The axes
    // report a tenth of the motion, so 0.5 and -0.4.
    frame();
    EXPECT_EQ(Input::mousePosition(), Vector2(105, 46));
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 0.5f);
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse Y"), -0.4f);
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Mouse X"), 0.5f);

    // Setting the position counts as motion from where the pointer was.
    driver.setMousePosition({95, 46});
    // From 105 to 95 is -10, which reads as -1.0 on the axis.
    frame();
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), -1.0f);
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse Y"), 0.0f);

    frame();
    EXPECT_EQ(Input::mousePosition(), Vector2(95, 46));
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 0.0f);
}

TEST_F(InputTest, MouseButtonsAreTheMouseKeys) {
    driver.pressMouseButton(2);
    frame();
    EXPECT_TRUE(Input::getMouseButtonDown(2));
    EXPECT_TRUE(Input::getMouseButton(2));
    EXPECT_TRUE(Input::getKey(KeyCode::Mouse2));
    EXPECT_FALSE(Input::getMouseButton(0));
    // Pressed as a button and released as a key: both ways act on the same state.
    driver.releaseKey(KeyCode::Mouse2);
    frame();
    EXPECT_TRUE(Input::getMouseButtonUp(2));
    EXPECT_FALSE(Input::getMouseButton(2));

    LogCapture log;
    // There is no key for button 3, so the press is dropped with a warning and anyKey stays false.
    driver.pressMouseButton(3);
    frame();
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_FALSE(Input::anyKey());
    EXPECT_FALSE(Input::getMouseButton(-1) || Input::getMouseButton(3));
}

TEST_F(InputTest, HorizontalAndVerticalFollowArrowsAndWasd) {
    struct Case {
        std::vector<KeyCode> keys;
        float horizontal, vertical;
    };
    // Opposite keys cancel even across the two sets, as LeftArrow with D does, and two keys for
    // the same direction still give 1, not 2.
    const std::vector<Case> cases{
        {{}, 0, 0},
        {{KeyCode::A}, -1, 0},
        {{KeyCode::D}, 1, 0},
        {{KeyCode::A, KeyCode::D}, 0, 0},
        {{KeyCode::LeftArrow}, -1, 0},
        {{KeyCode::RightArrow, KeyCode::D}, 1, 0},
        {{KeyCode::LeftArrow, KeyCode::D}, 0, 0},
        {{KeyCode::W}, 0, 1},
        {{KeyCode::S}, 0, -1},
        {{KeyCode::UpArrow, KeyCode::DownArrow}, 0, 0},
        {{KeyCode::DownArrow, KeyCode::A}, -1, -1},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        for (KeyCode k : cases[i].keys)
            driver.pressKey(k);
        frame();
        // Exact comparison works because the axis reaches its full value in the first frame, with
        // no ramp.
        EXPECT_EQ(Input::getAxis("Horizontal"), cases[i].horizontal) << "case " << i;
        EXPECT_EQ(Input::getAxis("Vertical"), cases[i].vertical) << "case " << i;
        EXPECT_EQ(Input::getAxisRaw("Horizontal"), cases[i].horizontal) << "case " << i;
        // Releasing the keys and running a frame brings the axes back to rest before the next
        // case.
        for (KeyCode k : cases[i].keys)
            driver.releaseKey(k);
        frame();
    }
}

TEST_F(InputTest, UnknownAxisReadsZeroAndWarnsOnce) {
    // With this motion "Mouse X" would read 1, so the zeros below show that axis names are
    // case-sensitive.
    driver.moveMouse({10, 10});
    frame();
    LogCapture log;
    EXPECT_EQ(Input::getAxis("mouse x"), 0.0f);
    EXPECT_EQ(Input::getAxisRaw("mouse x"), 0.0f);
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_EQ(Input::getAxis("Jump"), 0.0f);
    EXPECT_EQ(log.count(LogLevel::Warning), 2);
}

TEST_F(InputTest, ScrollAddsUpWithinAFrameAndClearsAfter) {
    driver.scroll({0, 1});
    driver.scroll({0.5f, 2});
    frame();
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0.5f, 3));
    frame();
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2::zero());
}

TEST_F(InputTest, TouchesMoveThroughTheirPhases) {
    // Touches are listed in the order they began, not by finger id, so finger 7 comes before
    // finger 3.
    driver.beginTouch(7, {10, 10});
    driver.beginTouch(3, {100, 100});
    frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(0).fingerId, 7);
    EXPECT_EQ(Input::getTouch(0).phase, Touch::Began);
    EXPECT_EQ(Input::getTouch(1).fingerId, 3);

    driver.moveTouch(7, {15, 12});
    driver.moveTouch(7, {16, 14});
    // Both moves merge into one: from (10, 10) to (16, 14) gives a delta of (6, 4).
    frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(0).phase, Touch::Moved);
    EXPECT_EQ(Input::getTouch(0).position, Vector2(16, 14));
    EXPECT_EQ(Input::getTouch(0).deltaPosition, Vector2(6, 4));
    EXPECT_EQ(Input::getTouch(1).phase, Touch::Stationary);

    driver.endTouch(7);
    driver.cancelTouch(3);
    // A finished touch stays listed for one more frame at its last position, so code that polls
    // can see how it ended.
    frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(0).phase, Touch::Ended);
    EXPECT_EQ(Input::getTouch(0).position, Vector2(16, 14));
    EXPECT_EQ(Input::getTouch(0).deltaPosition, Vector2::zero());
    EXPECT_EQ(Input::getTouch(1).phase, Touch::Canceled);

    frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::getTouch(0).phase, Touch::Began); // out of range: a blank touch
}

TEST_F(InputTest, QuickTouchIsSeenBeginningThenEnding) {
    driver.beginTouch(1, {5, 5});
    driver.moveTouch(1, {6, 5});
    driver.endTouch(1);
    driver.beginTouch(2, {50, 50});
    // Finger 1 begins, moves and ends within one frame. It is shown as Began, already at the moved
    // position and with no delta, and its end is held over to the next frame.
    frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(0).phase, Touch::Began);
    EXPECT_EQ(Input::getTouch(0).position, Vector2(6, 5));
    EXPECT_EQ(Input::getTouch(0).deltaPosition, Vector2::zero());
    EXPECT_EQ(Input::getTouch(1).phase, Touch::Began);

    // The same finger touching again right away is a new touch after the old one's end.
    driver.beginTouch(1, {8, 8});
    // The old touch's end is still waiting, so this frame shows Ended and the new touch waits one
    // more frame. It then joins the list behind finger 2.
    frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(0).phase, Touch::Ended);
    EXPECT_EQ(Input::getTouch(1).phase, Touch::Stationary);

    frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(0).fingerId, 2);
    EXPECT_EQ(Input::getTouch(1).fingerId, 1);
    EXPECT_EQ(Input::getTouch(1).phase, Touch::Began);
    EXPECT_EQ(Input::getTouch(1).position, Vector2(8, 8));
}

TEST_F(InputTest, TouchEventsForFingersNotDownWarn) {
    LogCapture log;
    driver.moveTouch(4, {1, 1});
    driver.endTouch(4);
    driver.beginTouch(5, {0, 0});
    driver.beginTouch(5, {9, 9});
    frame();
    // One warning each for moving and ending finger 4, and one for beginning finger 5 again, which
    // leaves that touch where it was.
    EXPECT_EQ(log.count(LogLevel::Warning), 3);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).position, Vector2(0, 0));
}

TEST_F(InputTest, ScreenSizeAndCursorAreRecordedAtOnce) {
    EXPECT_EQ(Input::screenWidth(), 1280);
    EXPECT_EQ(Input::screenHeight(), 720);
    // No frame() runs in this test: screen size and cursor settings take effect without one.
    driver.setScreenSize(800, 600);
    EXPECT_EQ(Input::screenWidth(), 800);
    EXPECT_EQ(Input::screenHeight(), 600);
    LogCapture log;
    // A zero width is refused with a warning, and the previous size stays.
    driver.setScreenSize(0, 600);
    EXPECT_EQ(Input::screenWidth(), 800);
    EXPECT_EQ(log.count(LogLevel::Warning), 1);

    EXPECT_TRUE(Input::cursorVisible());
    Input::setCursorVisible(false);
    Input::setCursorLockState(CursorLockMode::Confined);
    EXPECT_FALSE(driver.cursorVisible);
    EXPECT_EQ(Input::cursorLockState(), CursorLockMode::Confined);
}

} // namespace
} // namespace kx
