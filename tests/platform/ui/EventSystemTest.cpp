/*
 * Checks which object receives pointer events and in what order. Panels are placed on a test
 * canvas, EventLog components append a word per event to the fixture's log, and the tests compare
 * that log with an expected sequence. Events enter by direct calls on the event system or through
 * InputDriver, whose state is picked up when the engine runs a frame. Other checks ask raycast()
 * which graphic is on top at a point.
 */
#include "UiTestScene.h"

#include "platform/input/InputDriver.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace kx::test {
namespace {

// Writes every pointer event it gets to a shared log.
class EventLog : public Component,
                 public PointerEnterHandler,
                 public PointerExitHandler,
                 public PointerDownHandler,
                 public PointerUpHandler,
                 public PointerClickHandler,
                 public DragHandler {
public:
    // Not owned. It must be set before the first event arrives, because add() uses it without a
    // check; logOn() sets it right after creating the component.
    std::vector<std::string>* log = nullptr;
    std::string tag;

    void onPointerEnter(const PointerEventData&) override { add("enter"); }
    void onPointerExit(const PointerEventData&) override { add("exit"); }
    void onPointerDown(const PointerEventData&) override { add("down"); }
    void onPointerUp(const PointerEventData&) override { add("up"); }
    void onPointerClick(const PointerEventData&) override { add("click"); }
    void onBeginDrag(const PointerEventData&) override { add("begin"); }
    // Logs just the horizontal change, cut to a whole number: a move from 120 to 300 gives "drag
    // 180".
    void onDrag(const PointerEventData& d) override { add("drag " + std::to_string(int(d.delta.x))); }
    void onEndDrag(const PointerEventData&) override { add("end"); }

private:
    void add(const std::string& what) { log->push_back(tag.empty() ? what : tag + " " + what); }
};

class EventSystemTest : public UiTest {
protected:
    EventLog& logOn(GameObject& o, const std::string& tag = "") {
        auto& l = o.addComponent<EventLog>();
        l.log = &log;
        l.tag = tag;
        return l;
    }
    std::vector<std::string> log;
};

TEST_F(EventSystemTest, PointerEventsArriveInOrderAndClickNeedsReleaseOverTheSameObject) {
    logOn(panel("a", 100, 100, 50, 50));
    events().pointerMove({10, 10});
    events().pointerMove({120, 120});
    events().pointerDown({120, 120});
    // The release carries a new position, so the move is handled first: a drag begins and reports
    // 121 - 120 = 1 before the up. The drag does not cancel the click, since the pointer is still
    // over the panel.
    events().pointerUp({121, 121});
    events().pointerMove({300, 300});
    EXPECT_EQ(log,
              (std::vector<std::string>{"enter", "down", "begin", "drag 1", "up", "end", "click", "exit"}));

    // Released outside: up still reaches the pressed object, the click does not.
    log.clear();
    // The pointer was last at 300, so the press itself brings it back over the panel and logs an
    // enter before the down.
    events().pointerDown({120, 120});
    events().pointerUp({300, 300});
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "down", "exit", "begin", "drag 180", "up", "end"}));
}

TEST_F(EventSystemTest, EventsBubbleToTheNearestAncestorWithAHandler) {
    GameObject& button = panel("button", 100, 100, 200, 50);
    logOn(button, "button");
    // Covers 110 to 210 across and 110 to 140 down, so the click lands on the label and the later
    // move to x 290 on the bare button.
    GameObject& label = place(GameObject::create("label", button), 10, 10, 100, 30);
    label.addComponent<Text>().setText("Fight");
    click({120, 120}); // over the label, which handles nothing
    EXPECT_EQ(log, (std::vector<std::string>{"button enter", "button down", "button up", "button click"}));
    // Moving from the label onto its parent stays inside the button: no exit and enter.
    log.clear();
    events().pointerMove({290, 140});
    EXPECT_TRUE(log.empty());
}

TEST_F(EventSystemTest, TheTopmostGraphicTakesTheHit) {
    GameObject& low = panel("low", 100, 100, 100, 100);
    // Overlaps the first panel from 150 to 200 on both axes and is on top there, being created
    // later.
    GameObject& high = panel("high", 150, 150, 100, 100);
    logOn(low, "low");
    logOn(high, "high");
    click({175, 175});
    EXPECT_EQ(log.front(), "high enter");
    EXPECT_EQ(log.back(), "high click");
    EXPECT_EQ(events().raycast({120, 120}), low.getComponent<UiImage>());

    // Not a raycast target, disabled, inactive or faded below the alpha threshold: the lower one
    // takes the hit.
    auto& top = *high.getComponent<UiImage>();
    top.setRaycastTarget(false);
    EXPECT_EQ(events().raycast({175, 175}), low.getComponent<UiImage>());
    // Each state is undone before the next is tried, so that each check has a single cause.
    top.setRaycastTarget(true);
    top.setEnabled(false);
    EXPECT_EQ(events().raycast({175, 175}), low.getComponent<UiImage>());
    top.setEnabled(true);
    high.setActive(false);
    EXPECT_EQ(events().raycast({175, 175}), low.getComponent<UiImage>());
    high.setActive(true);
    top.setAlphaHitTestMinimumThreshold(0.5f);
    EXPECT_TRUE(top.setAnimatedValue("alpha", 0.4f));
    EXPECT_EQ(events().raycast({175, 175}), low.getComponent<UiImage>());
    // Replaces the 0.4 set under the other name. If the two multiplied, the result would be 0.24,
    // still below 0.5, and the hit would miss.
    top.setAnimatedValue("color.a", 0.6f);
    EXPECT_EQ(events().raycast({175, 175}), &top);

    EXPECT_TRUE(events().isPointerOverUi({175, 175}));
    EXPECT_FALSE(events().isPointerOverUi({500, 500}));
}

TEST_F(EventSystemTest, AHigherCanvasWinsOverHierarchyOrder) {
    GameObject& overlay = GameObject::create("Overlay");
    overlay.addComponent<RectTransform>();
    auto& overlayCanvas = overlay.addComponent<Canvas>();
    GameObject& popup = panel("popup", 0, 0, 300, 300, &overlay);
    // Created after the popup but on the older canvas, so the order of the canvases decides, not
    // that of the panels.
    GameObject& hud = panel("hud", 0, 0, 300, 300);
    // Same order: the later canvas is on top.
    EXPECT_EQ(events().raycast({10, 10}), popup.getComponent<UiImage>());
    canvas.getComponent<Canvas>()->setSortingOrder(1);
    EXPECT_EQ(events().raycast({10, 10}), hud.getComponent<UiImage>());
    overlayCanvas.setSortingOrder(2);
    EXPECT_EQ(events().raycast({10, 10}), popup.getComponent<UiImage>());
    // A canvas with nothing under the point lets the next one answer.
    EXPECT_EQ(events().raycast({400, 10}), nullptr);
    // Reaches beyond the popup, so at x 400 the upper canvas has no graphic and the lower one
    // answers. It is child 1 because hud is child 0.
    place(GameObject::create("wide", canvas), 0, 0, 500, 50).addComponent<UiImage>();
    EXPECT_EQ(events().raycast({400, 10}), canvas.child(1).getComponent<UiImage>());
}

TEST_F(EventSystemTest, DestroyedObjectsStopTakingHitsAtOnce) {
    GameObject& low = panel("low", 0, 0, 100, 100);
    GameObject& high = panel("high", 0, 0, 100, 100);
    logOn(high, "high");
    events().pointerMove({50, 50});
    events().pointerDown({50, 50});
    // Hits must stop before the next frame runs, hence the raycast ahead of runFrame().
    Object::destroy(high);
    EXPECT_EQ(events().raycast({50, 50}), low.getComponent<UiImage>());
    engine.runFrame(0.02f);
    // The pressed object is gone: the release reaches nobody and nothing crashes.
    events().pointerUp({50, 50});
    EXPECT_EQ(log, (std::vector<std::string>{"high enter", "high down"}));
    EXPECT_FALSE(events().pointerHeld());
}

TEST_F(EventSystemTest, ReadsTheMouseAndTheFirstTouchEachFrame) {
    logOn(panel("a", 0, 0, 100, 100));
    InputDriver& input = InputDriver::get();
    input.setMousePosition({50, 50});
    input.pressMouseButton(0);
    // Press and release get a frame each, as input is read once per frame. The pointer stays put
    // between them, so no drag is logged.
    engine.runFrame(0.02f);
    input.releaseMouseButton(0);
    engine.runFrame(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "down", "up", "click"}));

    // A direct move is not undone by a mouse that stays put.
    events().pointerMove({500, 500});
    // The mouse is still at (50, 50), over the panel; applying that position again would bring the
    // hover back.
    engine.runFrame(0.02f);
    EXPECT_EQ(events().hovered(), nullptr);

    log.clear();
    // The touch id is 3, so the event system cannot rely on ids starting at 0. Moving from 20 to
    // 30 gives "drag 10".
    input.beginTouch(3, {20, 20});
    engine.runFrame(0.02f);
    input.moveTouch(3, {30, 20});
    engine.runFrame(0.02f);
    input.endTouch(3);
    engine.runFrame(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "down", "begin", "drag 10", "up", "end", "click"}));
}

} // namespace
} // namespace kx::test
