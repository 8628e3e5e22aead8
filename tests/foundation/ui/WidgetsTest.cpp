/*
 * Drives small interface components the way a player would and checks which objects end up shown.
 * Pointer events act at once, while key taps, component starts and timers need engine frames, so
 * the tests run frames where something has to start, elapse or be destroyed. Two kinds of state
 * outlast a component: the preferences, which the remembered panels write and read back, and the
 * static typing flag, which is lowered before each test. The typing tests extend the common
 * fixture with an input field that carries the flag component on the same object.
 */
#include "tests/platform/ui/UiTestScene.h"
#include "tests/support/PersistentFolder.h"

#include "foundation/core/DestroyOnEnable.h"
#include "foundation/core/TimedDeactivator.h"
#include "foundation/core/TimedDestroyer.h"
#include "foundation/ui/ButtonAnimationSimple.h"
#include "foundation/ui/CloseOnHover.h"
#include "foundation/ui/EnableOnDisableAndViceVersa.h"
#include "foundation/ui/IrregularButton.h"
#include "foundation/ui/IsAnyTextBoxSelected.h"
#include "foundation/ui/PanelButton.h"
#include "foundation/ui/QuickReference.h"
#include "foundation/ui/ShowLabelOnHoover.h"
#include "foundation/ui/StateCopier.h"
#include "foundation/ui/TabOpenCloseMenu.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputDriver.h"
#include "platform/io/FileSystem.h"
#include "platform/io/Preferences.h"
#include "platform/ui/InputField.h"

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kx {
namespace {

namespace fs = std::filesystem;

class WidgetsTest : public test::UiTest {
protected:
    void SetUp() override { IsAnyTextBoxSelected::isAnyTextBoxSelected = false; }
    void TearDown() override {}

    // Passing false gives an object that is off, so components can be added and configured before
    // their first enable.
    GameObject& object(const std::string& name, bool active = true) {
        GameObject& o = GameObject::create(name);
        o.setActive(active);
        return o;
    }
    // The source does not play by itself, so a playing sound means that a widget started it. The
    // tests look right after the action, well within the half second of the clip.
    AudioSource& clickSound() {
        auto& ping = GameObject::create("Ping").addComponent<AudioSource>();
        ping.setPlayOnAwake(false);
        ping.setClip(AudioClip::create("ping", 0.5f));
        return ping;
    }
    // Down only: the widgets act at the press.
    void press(Vector2 at = {50, 20}, int button = 0) {
        // The pointer moves first so that the press lands on whatever lies under that point. The
        // default is the centre of a panel 100 by 40 at the origin, where most buttons here are
        // placed.
        events().pointerMove(at);
        events().pointerDown(at, button);
    }
    void release(Vector2 at = {50, 20}, int button = 0) { events().pointerUp(at, button); }
    void tapTab() {
        // Two frames pass per tap, and the tests rely on the menu having switched exactly once by
        // then.
        InputDriver::get().tap(KeyCode::Tab);
        engine.runFrame(0.02f);
        engine.runFrame(0.02f);
    }

    test::PersistentFolder folder;

    // Must stay below folder: members are built in the order of their declaration, and this one
    // refers to the path inside it.
    const std::string& root = folder.path();
};

// ---- buttons ----

struct ButtonCase {
    const char* name;
    // Adds the configured button to the host; a and b are the targets.
    std::function<void(GameObject& host, GameObject& a, GameObject& b)> make;
    // The state after two presses tells a toggle from a one-way switch: for a alone the toggle
    // goes shown, hidden, shown, whereas the deactivating button leaves it hidden.
    std::vector<bool> before, afterOne, afterTwo; // a and b shown
};

TEST_F(WidgetsTest, PanelButtonsSwitchTheirTargetsAtThePress) {
    const std::vector<ButtonCase> cases = {
        {"toggle",
         [](GameObject& host, GameObject& a, GameObject&) {
             host.addComponent<ActivateDeactivateButton>().toActivate = &a;
         },
         {true, true},
         {false, true},
         {true, true}},
        {"deactivate",
         [](GameObject& host, GameObject& a, GameObject&) {
             // One-way: the second press finds the object hidden already and changes nothing.
             host.addComponent<DeactivateButton>().toDeactivate = &a;
         },
         {true, true},
         {false, true},
         {false, true}},
        {"deactivate many",
         [](GameObject& host, GameObject& a, GameObject& b) {
             host.addComponent<DeactivateManyButton>().toDeactivates = {&a, &b};
         },
         {true, true},
         {false, false},
         {false, false}},
        {"flip",
         [](GameObject& host, GameObject& a, GameObject& b) {
             // Both start hidden, so turning each one over would show both. The expected result is
             // flip1 alone after the first press and flip2 alone after the second.
             auto& flip = host.addComponent<FlipBlocksButton>();
             flip.flip1 = &a;
             flip.flip2 = &b;
         },
         {false, false},
         {true, false},
         {false, true}},
        {"transition",
         [](GameObject& host, GameObject& a, GameObject& b) {
             auto& t = host.addComponent<TransitionButton>();
             t.toActivate = &a;
             t.toDeactivate = &b;
         },
         {false, true},
         {true, false},
         {true, false}},
        {"transition, one object both ways ends shown",
         [](GameObject& host, GameObject& a, GameObject&) {
             // With the same object on both sides the order of the two steps shows: activation has
             // the last word, so the object ends shown.
             auto& t = host.addComponent<TransitionButton>();
             t.toActivate = &a;
             t.toDeactivate = &a;
         },
         {false, true},
         {true, true},
         {true, true}},
        {"transition lists, an object in both ends hidden",
         [](GameObject& host, GameObject& a, GameObject& b) {
             // The list form settles it the other way round: a is in both lists and ends hidden,
             // so deactivation has the last word here, while b, listed once, is shown.
             auto& t = host.addComponent<TransitionButton2>();
             t.toActivates = {&a, &b};
             t.toDeactivates = {&a};
         },
         {false, false},
         {false, true},
         {false, true}},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& a = object("a", c.before[0]);
        GameObject& b = object("b", c.before[1]);
        GameObject& host = panel("button", 0, 0, 100, 40);
        c.make(host, a, b);
        press();
        EXPECT_EQ((std::vector<bool>{a.activeSelf(), b.activeSelf()}), c.afterOne);
        release();
        // The release must change nothing; a toggle that also acted on it would be back at its
        // first state.
        EXPECT_EQ((std::vector<bool>{a.activeSelf(), b.activeSelf()}), c.afterOne);
        press();
        release();
        EXPECT_EQ((std::vector<bool>{a.activeSelf(), b.activeSelf()}), c.afterTwo);
        // Each case puts its button on the same spot, so the old one has to be gone before the
        // next case presses there.
        for (GameObject* o : {&a, &b, &host})
            Object::destroy(*o);
        engine.runFrame(0.02f);
    }
}

TEST_F(WidgetsTest, AButtonClicksWhenItHasASoundAndActsSilentlyWithout) {
    GameObject& menu = object("menu");
    auto& button = panel("button", 0, 0, 100, 40).addComponent<DeactivateButton>();
    button.toDeactivate = &menu;
    // No sound is assigned yet, and the button must still do its work.
    press();
    EXPECT_FALSE(menu.activeSelf());
    release();

    AudioSource& ping = clickSound();
    button.buttonPing = &ping;
    menu.setActive(true);
    press();
    EXPECT_TRUE(ping.isPlaying());
    EXPECT_FALSE(menu.activeSelf());

    // Wired in the scene, a versatile button runs whatever it was given.
    auto& versatile = panel("versatile", 200, 0, 100, 40).addComponent<VersatileButton>();
    int runs = 0;
    versatile.function.addListener([&runs] { ++runs; });
    // Ends the press that is still held on the first button, so the next one starts fresh on the
    // versatile button, whose centre is at 250, 20.
    release();
    press({250, 20});
    EXPECT_EQ(runs, 1);
}

TEST_F(WidgetsTest, HoverShowsLabelsClosesPopUpsAndAnimatesButtons) {
    GameObject& label = object("label");
    GameObject& popUp = object("popUp");
    GameObject& host = panel("button", 0, 0, 100, 40);
    // The host is off while its components are added, so the label is already assigned at the
    // first enable, which hides it.
    host.setActive(false);
    host.addComponent<ShowLabelOnHoover>().label = &label;
    auto& animator = host.addComponent<Animator>();
    host.addComponent<ButtonAnimationSimpleWithClick>();
    host.setActive(true);
    EXPECT_FALSE(label.activeSelf()); // hidden from the start
    panel("closer", 200, 0, 100, 40).addComponent<CloseOnHover>().toDeactivate = &popUp;
    engine.runFrame(0.02f); // the animation component finds its animator when it starts

    events().pointerMove({50, 20});
    EXPECT_TRUE(label.activeSelf());
    EXPECT_TRUE(animator.isTriggerSet("Highlighted"));
    events().pointerDown({50, 20});
    EXPECT_TRUE(animator.isTriggerSet("Pressed"));
    events().pointerUp({50, 20});

    // One move does two things: it leaves the first button, which hides the label and sets the
    // Normal trigger, and it enters the closer, which hides the pop-up.
    events().pointerMove({250, 20});
    EXPECT_FALSE(label.activeSelf());
    EXPECT_TRUE(animator.isTriggerSet("Normal"));
    EXPECT_FALSE(popUp.activeSelf());
}

TEST_F(WidgetsTest, AnIrregularButtonTakesThePointerOnlyWhereItIsDrawn) {
    GameObject& host = panel("odd", 0, 0, 100, 40);
    auto& down = host.addComponent<DeactivateButton>();
    GameObject& target = object("target");
    down.toDeactivate = &target;
    host.addComponent<IrregularButton>();
    // The image is made almost transparent, so the press at its centre falls where the button is
    // hardly drawn and must not reach it. The frame lets the components start before that.
    host.getComponent<UiImage>()->setAlpha(0.05f);
    engine.runFrame(0.02f);
    press();
    EXPECT_TRUE(target.activeSelf());
}

// ---- remembered panels ----

TEST_F(WidgetsTest, TabMenuStartsOpenThenRemembersItsStateInEveryLaterMenu) {
    GameObject& opened = object("opened");
    GameObject& closed = object("closed");
    auto makeMenu = [&] {
        // The host is returned switched off with both panels assigned; the caller decides when the
        // menu is first enabled and so takes up its state.
        GameObject& host = object("menu", false);
        auto& menu = host.addComponent<TabOpenCloseMenu>();
        menu.opened = &opened;
        menu.closed = &closed;
        return &host;
    };
    GameObject* menu = makeMenu();
    menu->setActive(true);
    EXPECT_TRUE(opened.activeSelf());
    EXPECT_FALSE(closed.activeSelf());
    // Showing the default state stores nothing; the key appears once the state has been changed.
    EXPECT_FALSE(Preferences::hasKey("TabOpenCloseMenu"));

    tapTab();
    EXPECT_FALSE(opened.activeSelf());
    EXPECT_TRUE(closed.activeSelf());
    // The first menu has to go before a second one exists, or both would answer the same Tab and
    // act on the same two panels.
    Object::destroy(*menu);
    engine.runFrame(0.02f);

    // Read back from the file, as the next run would.
    Preferences::reload();
    // The stored number is 1 for closed and 0 for open, so a missing key and a 0 both lead to an
    // open menu.
    EXPECT_EQ(Preferences::getInt("TabOpenCloseMenu"), 1);
    // The panels are set against the remembered state, so the new menu has to switch them itself
    // for the checks to hold.
    opened.setActive(true);
    closed.setActive(false);
    makeMenu()->setActive(true);
    EXPECT_FALSE(opened.activeSelf());
    EXPECT_TRUE(closed.activeSelf());

    tapTab();
    EXPECT_TRUE(opened.activeSelf());
    EXPECT_EQ(Preferences::getInt("TabOpenCloseMenu"), 0);
}

TEST_F(WidgetsTest, QuickReferenceStartsExpandedAndKeepsTheLookChosenLast) {
    GameObject& min = object("min");
    GameObject& max = object("max");
    AudioSource& ping = clickSound();
    auto makePanel = [&] {
        // The object is on from the start, so the fields are filled in before the frame that
        // starts the component and lets it read the stored look.
        auto& panel = object("help").addComponent<QuickReference>();
        panel.buttonPing = &ping;
        panel.min = &min;
        panel.max = &max;
        panel.keyName = "HelpSandboxUnits";
        engine.runFrame(0.02f);
        return &panel;
    };
    QuickReference* help = makePanel();
    // The starting look is stored at once. Here 1 means expanded and 0 folded, while the Tab menu
    // stores 1 for closed. The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(Preferences::getInt("HelpSandboxUnits", -1), 1);
    EXPECT_TRUE(max.activeSelf());
    EXPECT_FALSE(min.activeSelf());

    help->minimise();
    EXPECT_TRUE(ping.isPlaying());
    EXPECT_TRUE(min.activeSelf());
    EXPECT_FALSE(max.activeSelf());
    EXPECT_EQ(Preferences::getInt("HelpSandboxUnits", -1), 0);

    Preferences::reload();
    // Set to the expanded look on purpose, so that the folded state can come only from the stored
    // 0.
    min.setActive(false);
    max.setActive(true);
    help = makePanel();
    EXPECT_TRUE(min.activeSelf());
    EXPECT_FALSE(max.activeSelf());

    help->maximise();
    EXPECT_TRUE(max.activeSelf());
    EXPECT_EQ(Preferences::getInt("HelpSandboxUnits", -1), 1);

    // The tutorial folds it without a click.
    ping.stop();
    // The sound was stopped just before, because the earlier clicks might still be heard and would
    // hide whether this call plays anything. The look is stored all the same.
    help->minimiseWithoutClick();
    EXPECT_FALSE(ping.isPlaying());
    EXPECT_TRUE(min.activeSelf());
    EXPECT_EQ(Preferences::getInt("HelpSandboxUnits", -1), 0);
}

// ---- typing flag ----

class TypingFlagTest : public WidgetsTest {
protected:
    // Both components sit on one object, and the frame lets them start before a test clicks the
    // field.
    InputField& field(const std::string& name = "field", float y = 0) {
        GameObject& host = panel(name, 0, y, 300, 40);
        auto& f = host.addComponent<InputField>();
        host.addComponent<IsAnyTextBoxSelected>();
        engine.runFrame(0.02f);
        return f;
    }
    void click(Vector2 at, int button) {
        press(at, button);
        release(at, button);
    }
    static bool typing() { return IsAnyTextBoxSelected::isAnyTextBoxSelected; }
};

TEST_F(TypingFlagTest, OnlyALeftClickOrTheFocusRaisesTheFlagAndEndingTheEditLowersIt) {
    InputField& name = field();
    for (int button : {1, 2}) {
        click({50, 20}, button);
        // Focus is noticed from the next frame on, so the flag is checked after one; otherwise a
        // focus gained from these buttons would go unseen.
        engine.runFrame(0.02f);
        EXPECT_FALSE(typing()) << "button " << button;
    }
    // A left click raises the flag at once, without waiting for a frame.
    click({50, 20}, 0);
    EXPECT_TRUE(typing());
    // The newline ends the edit, and the flag drops with it immediately.
    events().typeText("Bob\n");
    EXPECT_FALSE(typing());

    // Focus given from code counts too, from the next frame.
    name.select();
    engine.runFrame(0.02f);
    EXPECT_TRUE(typing());
    // The field covers 300 by 40 from the origin, so this point lies well outside it.
    click({50, 500}, 0); // a press elsewhere ends the edit
    EXPECT_FALSE(typing());
}

TEST_F(TypingFlagTest, TheFlagDropsWhenTheFocusedFieldGoesAway) {
    SceneManager::registerScene("Widgets/Next", [] {});
    struct Case {
        const char* name;
        std::function<void(InputField&)> goAway;
    };
    // The field can vanish without an ordinary end to the edit, through its object, through the
    // component alone or through a scene load. A flag left up would go on reporting typing with no
    // field to end it.
    const std::vector<Case> cases = {
        {"object switched off", [](InputField& f) { f.gameObject().setActive(false); }},
        {"object destroyed", [](InputField& f) { Object::destroy(f.gameObject()); }},
        {"field switched off", [](InputField& f) { f.setEnabled(false); }},
        {"field destroyed", [](InputField& f) { Object::destroy(f); }},
        {"scene loaded", [](InputField&) { SceneManager::loadScene("Widgets/Next"); }},
    };
    // The scene load comes last: it takes the test's canvas with it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputField& f = field(c.name);
        // Some cases destroy the host, so a plain reference could dangle; the handle tells whether
        // there is still something to clean up.
        const Handle<GameObject> host(&f.gameObject());
        click({50, 20}, 0);
        // Stops the test here if the flag never rose, since its being down later would then prove
        // nothing.
        ASSERT_TRUE(typing());
        c.goAway(f);
        engine.runFrame(0.02f);
        EXPECT_FALSE(typing());
        // A host that was merely switched off, or lost just its field, is removed now, because the
        // next field is placed on the same spot.
        if (host)
            Object::destroy(*host);
        engine.runFrame(0.02f);
    }
}

TEST_F(TypingFlagTest, ASceneLoadClearsTheFlagWhoeverRaisedIt) {
    SceneManager::registerScene("Widgets/Next", [] {});
    // A control with no field of its own keeps the flag up until told otherwise.
    auto& control = GameObject::create("control").addComponent<IsAnyTextBoxSelected>();
    control.OnSelect();
    // With no field to ask for focus, the frame must not lower a flag that was raised by a direct
    // call.
    engine.runFrame(0.02f);
    EXPECT_TRUE(typing());
    control.OnDeselect();
    EXPECT_FALSE(typing());

    control.OnSelect();
    // The flag is checked straight after the load, without a frame, so the load itself has to
    // clear it.
    SceneManager::loadScene("Widgets/Next");
    EXPECT_FALSE(typing());
    // Raised by nobody in this scene, it still does not outlive the next load.
    IsAnyTextBoxSelected::isAnyTextBoxSelected = true;
    SceneManager::loadScene("Widgets/Next");
    EXPECT_FALSE(typing());
}

// ---- timed self-removal ----

TEST_F(WidgetsTest, TimedComponentsWaitTheirFullTimeAfterEachEnable) {
    // Both objects start off so that the wait of 2 seconds is set before the first enable starts
    // the count.
    GameObject& trail = object("trail", false);
    trail.addComponent<TimedDestroyer>().time = 2.0f;
    GameObject& banner = object("banner", false);
    banner.addComponent<TimedDeactivator>().time = 2.0f;
    trail.setActive(true);
    banner.setActive(true);
    // The destroyer removes its object, so it is followed through a handle; the banner is merely
    // hidden and its reference stays usable.
    const Handle<GameObject> trailHandle(&trail);

    engine.run(1.0f, 0.1f);
    // Switching off and on after 1 second must restart the wait. At the next check 2.9 seconds
    // have passed in all but 1.9 since the restart, so both must still be there; 0.2 more makes
    // 2.1, and both are gone.
    for (GameObject* o : {&trail, &banner}) {
        o->setActive(false);
        o->setActive(true);
    }
    engine.run(1.9f, 0.1f);
    ASSERT_TRUE(trailHandle.valid());
    EXPECT_TRUE(banner.activeSelf());
    engine.run(0.2f, 0.1f);
    EXPECT_FALSE(trailHandle.valid());
    EXPECT_FALSE(banner.activeSelf());

    // Shown again, it goes again; switching the component alone off drops the wait too.
    banner.setActive(true);
    engine.run(1.0f, 0.1f);
    auto* deactivator = banner.getComponent<TimedDeactivator>();
    // The object stays on and the component alone is switched. Again 2.9 seconds pass from the
    // showing but 1.9 from the restart, so the banner is still up at the first check.
    deactivator->setEnabled(false);
    deactivator->setEnabled(true);
    engine.run(1.9f, 0.1f);
    EXPECT_TRUE(banner.activeSelf());
    engine.run(0.2f, 0.1f);
    EXPECT_FALSE(banner.activeSelf());
}

// ---- mirrors ----

TEST_F(WidgetsTest, MirrorsFollowTheirOwnState) {
    // The host starts off, and copy, opposite and script start in the state they must leave, so
    // the first enable has to change all three.
    GameObject& host = object("host", false);
    GameObject& copy = object("copy", false);
    GameObject& opposite = object("opposite");
    GameObject& doomed = object("doomed");
    auto& script = object("scripted").addComponent<AudioSource>();
    script.setPlayOnAwake(false);
    script.setEnabled(false);
    host.addComponent<StateCopier>().target = &copy;
    host.addComponent<StateCopier>(); // without a target it does nothing
    host.addComponent<EnableOnDisableAndViceVersa>().target = &opposite;
    host.addComponent<StateCopierForScript>().script = Handle<Component>(&script);
    host.addComponent<DestroyOnEnable>().toDestroy = &doomed;
    const Handle<GameObject> doomedHandle(&doomed);

    host.setActive(true);
    EXPECT_TRUE(copy.activeSelf());
    EXPECT_FALSE(opposite.activeSelf());
    EXPECT_TRUE(script.enabled());
    // The mirrors act during the switch itself, but the destroyed object is checked after a frame.
    engine.runFrame(0.02f);
    EXPECT_FALSE(doomedHandle.valid());

    // The way back matters too: the copy and the script follow the host off, and the opposite
    // comes back on.
    host.setActive(false);
    EXPECT_FALSE(copy.activeSelf());
    EXPECT_TRUE(opposite.activeSelf());
    EXPECT_FALSE(script.enabled());
}

} // namespace
} // namespace kx
