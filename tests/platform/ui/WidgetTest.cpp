/*
 * Drives buttons, toggles, sliders, input fields, dropdowns and a joystick through pointer and key
 * events, and checks both their state and what their listeners are told. Each test builds its
 * widgets on the fixture's canvas at known rects, so the coordinates passed to the pointer calls
 * decide which widget is hit. Listeners append to local logs or bump a Counter, and the logs are
 * compared whole, so a missing, extra or reordered notification fails. State carries over from
 * step to step within a test, so the order of statements matters.
 */
#include "UiTestScene.h"

#include "platform/core/SceneManager.h"
#include "platform/input/InputDriver.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/VirtualJoystick.h"

namespace kx::test {
namespace {

// A target for listeners wired by reference.
class Counter : public Component {
public:
    void hit() { ++hits; }
    void add(int n) { hits += n; }
    int hits = 0;
};

using WidgetTest = UiTest;

TEST_F(WidgetTest, ButtonActionsFireInListenerOrderOnlyWhileInteractable) {
    auto& button = panel("button", 0, 0, 100, 40).addComponent<Button>();
    std::vector<std::string> log;
    button.onDown.addListener([&] { log.push_back("down 1"); });
    button.onDown.addListener([&] { log.push_back("down 2"); });
    button.onClick.addListener([&] { log.push_back("click 1"); });
    button.onClick.addListener([&] { log.push_back("click 2"); });
    // One click is a move, a press and a release at the same point, so both down listeners log
    // before the first click listener.
    click({50, 20});
    EXPECT_EQ(log, (std::vector<std::string>{"down 1", "down 2", "click 1", "click 2"}));
    EXPECT_EQ(button.onClick.listenerCount(), 2u);

    log.clear();
    // Both routes have to stay silent while the button is not interactable: the pointer click,
    // including its press, and the direct call to click().
    button.setInteractable(false);
    click({50, 20});
    button.click();
    EXPECT_TRUE(log.empty());
    button.setInteractable(true);
    // Clearing onClick must leave onDown alone, so the next pointer click still logs the two down
    // entries.
    button.onClick.removeAllListeners();
    click({50, 20});
    EXPECT_EQ(log, (std::vector<std::string>{"down 1", "down 2"}));
}

TEST_F(WidgetTest, WiredListenersFollowTemplateCopiesButCapturesDoNot) {
    // The template has to outlive the click below, because the lambda keeps a reference to one of
    // its counters.
    auto tpl = GameObject::createDormant("ButtonTemplate");
    place(*tpl, 0, 0, 100, 40).addComponent<UiImage>();
    // Two counters tell the two kinds of listener apart. In the copy, index 0 matches `original`
    // and index 1 matches `captured`.
    auto& original = tpl->addComponent<Counter>();
    auto& captured = tpl->addComponent<Counter>();
    auto& button = tpl->addComponent<Button>();
    // A listener given as an object and a member function is retargeted to the matching component
    // of the copy. The lambda on the next line is opaque to the copying, so its reference still
    // leads to the template's counter.
    button.onClick.addListener(original, &Counter::hit);
    button.onClick.addListener([&captured] { captured.hit(); });

    GameObject& copy = Object::instantiate(*tpl, canvas.transform());
    click({50, 20});
    // The single click gives copy counter 0 one hit through the wired listener and the template's
    // `captured` one hit through the lambda. The other two counters stay at 0.
    const auto counters = copy.getComponents<Counter>();
    EXPECT_EQ(counters[0]->hits, 1);
    EXPECT_EQ(original.hits, 0);
    EXPECT_EQ(counters[1]->hits, 0);
    EXPECT_EQ(captured.hits, 1);
}

TEST_F(WidgetTest, WiredListenersRunWhileDisabledAndAreSkippedOnceDestroyed) {
    GameObject& o = GameObject::create("target");
    auto& counter = o.addComponent<Counter>();
    UiAction<int> action;
    action.addListener(counter, &Counter::add);
    counter.setEnabled(false);
    action.invoke(2);
    EXPECT_EQ(counter.hits, 2);
    // Destruction is deferred, so `counter` can still be read until the next frame, yet the action
    // already skips it and hits stays at 2.
    Object::destroy(counter);
    action.invoke(3);
    EXPECT_EQ(counter.hits, 2);
    // Running a frame frees the component. `counter` dangles from here on, so the last check looks
    // at the action alone.
    engine.runFrame(0.02f);
    action.invoke(4); // freed: must not touch it
    // The dead listener is skipped but its entry stays in the list, so the count is still 1.
    EXPECT_EQ(action.listenerCount(), 1u);
}

TEST_F(WidgetTest, ToggleGroupKeepsOneOn) {
    auto& group = canvas.addComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> log;
    for (int i = 0; i < 3; ++i) {
        // The toggles start at x 0, 100 and 200 and are 50 wide, so a click at (125, 25) hits
        // toggles[1].
        auto& t = panel("t" + std::to_string(i), 100.0f * i, 0, 50, 50).addComponent<Toggle>();
        t.setGroup(&group);
        t.onValueChanged.addListener(
            [&log, i](bool on) { log.push_back(std::to_string(i) + (on ? " on" : " off")); });
        toggles.push_back(&t);
    }
    toggles[0]->setIsOn(true);
    click({125, 25});
    // Turning 1 on first turns 0 off, and both changes are told, the one going off before the one
    // going on.
    EXPECT_EQ(log, (std::vector<std::string>{"0 on", "0 off", "1 on"}));
    EXPECT_EQ(group.activeToggles(), std::vector<Toggle*>{toggles[1]});

    // The one on cannot be clicked (or set) off until the group allows it.
    click({125, 25});
    // The refusal covers code as well as clicks: after both attempts toggles[1] is still on.
    toggles[1]->setIsOn(false);
    EXPECT_TRUE(toggles[1]->isOn());
    group.setAllowSwitchOff(true);
    click({125, 25});
    EXPECT_FALSE(group.anyTogglesOn());

    // Outside a group a toggle just flips; without notify nothing is told.
    toggles[2]->setGroup(nullptr);
    // Clearing the log here leaves room for one entry alone, "1 on": the silent set of toggles[2]
    // adds nothing, and toggles[1] coming on does not switch off a toggle that has left the group.
    log.clear();
    toggles[2]->setIsOnWithoutNotify(true);
    toggles[1]->setIsOn(true);
    EXPECT_TRUE(toggles[2]->isOn());
    EXPECT_EQ(log, (std::vector<std::string>{"1 on"}));
}

TEST_F(WidgetTest, SliderClampsRoundsAndNotifiesOnlyOnChange) {
    auto& slider = panel("slider", 100, 0, 200, 20).addComponent<Slider>();
    slider.setMinValue(-10);
    slider.setMaxValue(10);
    std::vector<float> told;
    slider.onValueChanged.addListener([&](float v) { told.push_back(v); });
    struct Case {
        bool whole;
        float set;
        float expect;
    };
    // The cases run on one slider in this order. Clamping gives 99 to 10 and -99 to -10, and
    // rounding gives 2.6 to 3 and -2.4 to -2. The last case leaves the value at 10 with whole
    // numbers on, and the steps below rely on both.
    for (const Case& c : {Case{false, 3.25f, 3.25f}, Case{false, 99, 10}, Case{false, -99, -10},
                          Case{true, 2.6f, 3}, Case{true, -2.4f, -2}, Case{true, 10.7f, 10}}) {
        slider.setWholeNumbers(c.whole);
        slider.setValue(c.set);
        EXPECT_FLOAT_EQ(slider.value(), c.expect) << c.set;
    }
    // The value is already 10, so setting 10 again tells nothing, and the silent setter moves it
    // to 4 without a call either.
    const size_t calls = told.size();
    slider.setValue(10);
    slider.setValueWithoutNotify(4);
    EXPECT_EQ(told.size(), calls);
    EXPECT_FLOAT_EQ(slider.value(), 4);
    // Narrowing the range pulls the value in, and tells.
    slider.setMaxValue(1);
    EXPECT_FLOAT_EQ(told.back(), 1);
    // Dragging across the rect: a quarter of the way from -10 to 1 rounds to -7.
    events().pointerDown({150, 10});
    // x 150 is 50 into a 200 wide rect that starts at 100, so the fraction is 0.25. -10 + 0.25 *
    // 11 is -7.25, which rounds to -7.
    EXPECT_FLOAT_EQ(slider.value(), -7);
    // The rect ends at x 300, but the drag goes on outside it and clamps to the maximum of 1.
    events().pointerMove({400, 10});
    EXPECT_FLOAT_EQ(slider.value(), 1);
    events().pointerUp({400, 10});
}

class InputFieldTest : public UiTest {
protected:
    // The listeners capture `this`, so both logs belong to the fixture and record just this field,
    // not others a test adds.
    InputFieldTest() : field(panel("field", 0, 0, 300, 40).addComponent<InputField>()) {
        field.onValueChanged.addListener([this](const std::string& s) { changes.push_back(s); });
        field.onEndEdit.addListener([this](const std::string& s) { ends.push_back(s); });
    }
    InputField& field;
    std::vector<std::string> changes;
    std::vector<std::string> ends;
};

TEST_F(InputFieldTest, TypingFiltersLimitsAndEndsTheEdit) {
    struct Case {
        InputField::ContentType type;
        int limit;
        std::string typed;
        std::string expect;
    };
    using T = InputField::ContentType;
    // A limit of 0 means no limit. Integers keep a leading minus and drop later ones, so
    // "-1a2-3.4" gives "-1234". Decimals keep the first point only. In the last case \b removes
    // the c and the tab is dropped, which leaves "abdz".
    for (const Case& c :
         {Case{T::Standard, 5, "robot wars", "robot"}, Case{T::IntegerNumber, 0, "-1a2-3.4", "-1234"},
          Case{T::IntegerNumber, 3, "12345", "123"}, Case{T::DecimalNumber, 0, "1.2.3x", "1.23"},
          Case{T::Standard, 0, "abc\bd\tz", "abdz"}}) {
        // The silent setter keeps this reset out of `changes`, which is later expected to hold one
        // entry for each typeText call.
        field.setTextWithoutNotify("");
        field.setContentType(c.type);
        field.setCharacterLimit(c.limit);
        field.select();
        field.typeText(c.typed);
        EXPECT_EQ(field.text(), c.expect) << c.typed;
        // Ending the edit reports the final text to `ends` and leaves the field unfocused, which
        // the check after the loop needs.
        field.deactivate();
    }
    EXPECT_EQ(changes.size(), 5u); // one change a typing call
    EXPECT_EQ(ends.back(), "abdz");

    // Not focused: typing is ignored. Return ends the edit.
    changes.clear();
    ends.clear();
    field.typeText("x");
    EXPECT_EQ(field.text(), "abdz");
    field.select();
    EXPECT_TRUE(InputField::anyFocused());
    // The text reaches the field through the event system because it has the focus. The "!" is
    // added, the newline ends the edit, and "lost" arrives too late to be typed.
    events().typeText("!\nlost");
    EXPECT_EQ(field.text(), "abdz!");
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(ends, std::vector<std::string>{"abdz!"});
    field.setTextWithoutNotify("quiet");
    EXPECT_EQ(changes, std::vector<std::string>{"abdz!"});
}

TEST_F(InputFieldTest, KeysTypeIntoTheFocusedField) {
    InputDriver& input = InputDriver::get();
    input.tap(KeyCode::A); // nobody focused: lost
    engine.run(0.1f, 0.02f);
    field.select();
    // Shift is held across the tap of R and released before B, which gives a capital R and a small
    // b.
    input.pressKey(KeyCode::LeftShift);
    input.tap(KeyCode::R);
    engine.run(0.1f, 0.02f);
    input.releaseKey(KeyCode::LeftShift);
    // The engine runs after each tap, so the keys are handled one by one. Z is typed and then
    // erased by Backspace, leaving "Rb2 " with its trailing space, and Return ends the edit.
    for (KeyCode k :
         {KeyCode::B, KeyCode::Alpha2, KeyCode::Space, KeyCode::Z, KeyCode::Backspace, KeyCode::Return}) {
        input.tap(k);
        engine.run(0.1f, 0.02f);
    }
    EXPECT_EQ(field.text(), "Rb2 ");
    EXPECT_EQ(ends, std::vector<std::string>{"Rb2 "});
}

TEST_F(InputFieldTest, PressesFocusAndUnfocus) {
    auto& other = panel("other", 0, 100, 300, 40).addComponent<InputField>();
    click({10, 10});
    EXPECT_TRUE(field.isFocused());
    click({10, 110});
    EXPECT_TRUE(other.isFocused());
    // Moving the focus to `other` ended the first field's edit, and that is the single entry here.
    EXPECT_EQ(ends.size(), 1u);
    click({900, 600}); // nothing there
    EXPECT_FALSE(InputField::anyFocused());
    field.setInteractable(false);
    click({10, 10});
    EXPECT_FALSE(InputField::anyFocused());
}

TEST_F(InputFieldTest, FocusClearsWhenTheFieldGoesAway) {
    field.select();
    // The object is gone once the frame has run, so `field` must not be used after it. The test
    // goes on with a new field.
    Object::destroy(field.gameObject());
    engine.runFrame(0.02f);
    EXPECT_FALSE(InputField::anyFocused());

    auto& again = panel("again", 0, 0, 300, 40).addComponent<InputField>();
    again.select();
    // Disabling drops the focus at once, with no frame in between.
    again.setEnabled(false);
    EXPECT_FALSE(InputField::anyFocused());
    again.setEnabled(true);
    EXPECT_FALSE(InputField::anyFocused()); // enabling does not give the focus back

    again.select();
    SceneManager::registerScene("ui-test-empty", [] {});
    // A failed load would make the next check meaningless, so the test stops here in that case.
    ASSERT_TRUE(SceneManager::loadScene("ui-test-empty"));
    EXPECT_FALSE(InputField::anyFocused());
}

TEST_F(WidgetTest, DropdownValueCaptionAndNotification) {
    GameObject& o = panel("dropdown", 0, 0, 200, 30);
    auto& dropdown = o.addComponent<Dropdown>();
    auto& caption = place(GameObject::create("caption", o), 0, 0, 200, 30).addComponent<Text>();
    dropdown.setCaptionText(&caption);
    std::vector<int> told;
    dropdown.onValueChanged.addListener([&](int v) { told.push_back(v); });

    dropdown.addOptions({"Easy", "Normal"});
    // Options are appended, so "Hard" gets index 2. Filling the list shows option 0 in the caption
    // but tells no listener.
    dropdown.addOptions({"Hard"});
    EXPECT_EQ(caption.text(), "Easy");
    dropdown.setValue(2);
    dropdown.setValue(2);
    dropdown.setValue(7); // clamped to the last option: no change
    // The silent setter still refreshes the caption to "Normal"; it skips just the listeners, so
    // `told` keeps its single 2.
    dropdown.setValueWithoutNotify(1);
    EXPECT_EQ(told, std::vector<int>{2});
    EXPECT_EQ(caption.text(), "Normal");

    click({10, 10});
    EXPECT_TRUE(dropdown.isExpanded());
    // Choosing an option sets the value, tells the listeners and closes the list in one call.
    dropdown.chooseOption(0);
    EXPECT_FALSE(dropdown.isExpanded());
    EXPECT_EQ(told, (std::vector<int>{2, 0}));

    dropdown.clearOptions();
    EXPECT_EQ(dropdown.value(), 0);
    EXPECT_EQ(caption.text(), "");
}

TEST_F(WidgetTest, JoystickAxesDeadZoneSnappingAndRelease) {
    // Centre (200, 200), half-size 100.
    auto& stick = panel("stick", 100, 100, 200, 200).addComponent<VirtualJoystick>();
    // The dead zone is compared with the offset divided by the half-size. (210, 210) gives (0.1,
    // 0.1), whose length of about 0.14 is below 0.2, so it reads as zero.
    stick.setDeadZone(0.2f);
    struct Case {
        Vector2 at;
        bool snap;
        Vector2 expect;
    };
    // With snapping on, (260, 230) is an offset of (0.6, 0.3) and reads (1, 0), while (140, 140)
    // is (-0.6, -0.6) and reads (-1, -1). (215, 200) is 0.15 from the centre, so the dead zone
    // still wins over snapping.
    for (const Case& c :
         {Case{{250, 200}, false, {0.5f, 0}}, Case{{200, 100}, false, {0, -1}},
          Case{{210, 210}, false, {0, 0}},             // inside the dead zone
          Case{{300, 300}, false, {0.7071f, 0.7071f}}, // corner: held in the circle
          Case{{260, 230}, true, {1, 0}}, Case{{140, 140}, true, {-1, -1}}, Case{{215, 200}, true, {0, 0}}}) {
        stick.setSnapHorizontal(c.snap);
        stick.setSnapVertical(c.snap);
        // The press at the centre grabs the stick, and the move then sets the tilt.
        events().pointerDown({200, 200});
        events().pointerMove(c.at);
        EXPECT_NEAR(stick.horizontal(), c.expect.x, 1e-3f) << c.at.toString();
        EXPECT_NEAR(stick.vertical(), c.expect.y, 1e-3f) << c.at.toString();
        events().pointerUp(c.at);
        EXPECT_EQ(stick.value(), Vector2::zero());
    }
    // Dragged far outside the rect it still reads full tilt.
    events().pointerDown({200, 200});
    events().pointerMove({900, 200});
    EXPECT_NEAR(stick.horizontal(), 1.0f, 1e-5f);
    // The stick is still held here. Disabling it has to let go and zero the axes without a
    // pointerUp.
    stick.setEnabled(false);
    EXPECT_FALSE(stick.isHeld());
    EXPECT_EQ(stick.value(), Vector2::zero());
}

} // namespace
} // namespace kx::test
