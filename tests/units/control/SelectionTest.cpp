/*
 * Drives a UnitSelector through simulated mouse input and checks which units end up selected and
 * which orders they receive. The fixture builds a small scene with flat ground, a camera looking
 * down at the origin and a selector wired to its crosses and button. Tests place units, project
 * their world positions to screen points and click or drag there, and the engine's frames carry
 * that input to the selector. Results are read back from the selection list, the selection
 * circles, the crosses and the orders recorded by each unit. Input has to be set before the frame
 * that should see it, and timing matters because right presses are paired by the clock.
 */
#include "tests/support/UnitTestKit.h"

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/input/InputDriver.h"
#include "platform/render/Camera.h"
#include "units/control/TakeControlButton.h"
#include "units/control/UnitSelector.h"

#include <gtest/gtest.h>

#include <vector>

namespace kx::test {
namespace {

constexpr float FRAME = 0.05f;
constexpr int PLAYER = 1;
constexpr int ENEMY = 2;

// Remembers the orders it is given.
class OrderedBot : public TestBot {
public:
    std::vector<Vector3> moves;
    std::vector<Bot*> attacks;

    // Neither override calls its base, so an ordered unit only notes the order and stays where the
    // test placed it.
    void moveCommand(const Vector3& point) override { moves.push_back(point); }
    void attackCommand(Bot* enemy) override { attacks.push_back(enemy); }
};

class SelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The repo is reached through static calls and is not tied to this fixture, so units of an
        // earlier test are dropped before new ones are made.
        Bot::clearRepo();
        map = &makeSandbox();
        map->setPlayerTeam(PLAYER);

        GameObject& ground = GameObject::create("ground");
        ground.setLayer(Layers::GROUND);
        // The box is 1 high and centred at -0.5, so its top face lies at y = 0. Ground hits are
        // therefore expected at height 0.
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().setSize({400, 1, 400});

        GameObject& eye = GameObject::create("Main Camera");
        eye.setTag("MainCamera");
        eye.transform().setPosition({0, 30, -30});
        eye.transform().lookAt(Vector3::zero());
        camera = &eye.addComponent<Camera>();

        GameObject& object = GameObject::create("UnitSelector");
        selector = &object.addComponent<UnitSelector>();
        selector->cam = Handle<Camera>(camera);
        // The lookup result is dereferenced unchecked, so makeSandbox has to run earlier in SetUp
        // to provide the object named sandbox.
        selector->mapManager = Handle<MapManager>(GameObject::find("sandbox")->getComponent<MapManager>());
        selector->moveCross = Handle<GameObject>(GameObject::create("MoveCross"));
        selector->attackCross = Handle<GameObject>(GameObject::create("AttackCross"));
        // Both crosses start hidden, so a cross found active later shows that an order was given.
        selector->moveCross->setActive(false);
        selector->attackCross->setActive(false);
        GameObject& button = GameObject::create("TakeControlButton");
        button.setActive(false);
        selector->takeControlButton = Handle<GameObject>(button);
        selector->takeControlButtonScript =
            Handle<TakeControlButton>(button.addComponent<TakeControlButton>());
    }

    // Builds a unit the mouse can hit: a collider on the unit parts layer, and a body without
    // gravity so that it stays at the height given. The circle starts hidden, so finding it shown
    // means that the selector switched it on.
    OrderedBot& unit(int team, const Vector3& at) {
        GameObject& root = GameObject::create("unit");
        root.setLayer(Layers::UNIT_PARTS);
        root.transform().setPosition(at);
        Rigidbody& body = root.addComponent<Rigidbody>();
        body.setUseGravity(false);
        root.addComponent<BoxCollider>();
        GameObject& circle = GameObject::create("SelectionCircle", root);
        circle.setActive(false);
        OrderedBot& bot = root.addComponent<OrderedBot>();
        bot.mainRgBody = Handle<Rigidbody>(body);
        bot.selectionCircle = Handle<GameObject>(circle);
        bot.init(team, 1.0f, 1.0f, 50.0f, 100.0f, 0.0f, 1.0f, 1.0f, AIMode::GUARD);
        return bot;
    }
    // Reads the circle's own flag, not that of its parents, and counts a missing circle as not
    // shown.
    static bool circleShown(const Bot& bot) {
        const GameObject* circle = bot.selectionCircle.get();
        return circle && circle->activeSelf();
    }
    // Keeps the selector's order, so comparing the result with a vector checks the order of
    // selection as well as its members.
    std::vector<Bot*> selected() const {
        std::vector<Bot*> bots;
        for (const Handle<Bot>& entry : selector->getSelectedBots())
            bots.push_back(entry.get());
        return bots;
    }
    // Drops the depth in z, since the mouse position has only two axes.
    Vector2 screenOf(const Vector3& world) const {
        const Vector3 p = camera->worldToScreenPoint(world);
        return {p.x, p.y};
    }

    // A click is a drag of no length, so it also takes two frames.
    void leftClick(Vector2 at) { drag(at, at); }
    // The press and the release fall in separate frames, so the selector sees the button go down
    // at one point and come up at the other. With the default step this moves the clock on by 0.1
    // s.
    void drag(Vector2 from, Vector2 to) {
        input.setMousePosition(from);
        input.pressMouseButton(0);
        engine.runFrame(FRAME);
        input.setMousePosition(to);
        input.releaseMouseButton(0);
        engine.runFrame(FRAME);
    }
    // Press and release are both queued before a single frame, so one call costs exactly one frame
    // of the given length. The tests use that length to set the gap between two presses.
    void rightPress(Vector2 at, float frame = FRAME) {
        input.setMousePosition(at);
        input.pressMouseButton(1);
        input.releaseMouseButton(1);
        engine.runFrame(frame);
    }
    // The presses are one 0.05 s frame apart, well below the 0.2 s limit for a double click.
    void doubleRightClick(Vector2 at) {
        rightPress(at);
        rightPress(at);
    }

    // Members are initialised in the order declared, so the engine exists by the time the next
    // line asks for the input driver. Keep it first.
    Engine engine;
    InputDriver& input = InputDriver::get();
    // These three are filled by SetUp and point at objects living in the scene; the fixture never
    // deletes them.
    Map* map = nullptr;
    Camera* camera = nullptr;
    UnitSelector* selector = nullptr;
};

TEST_F(SelectionTest, AClickSelectsOnlyALivingUnitOfThePlayersTeamAndAlwaysClearsTheOldSelection) {
    OrderedBot& previous = unit(PLAYER, {-6, 0.5f, 0});
    OrderedBot& own = unit(PLAYER, {-2, 0.5f, 0});
    OrderedBot& enemy = unit(ENEMY, {2, 0.5f, 0});
    OrderedBot& dead = unit(PLAYER, {6, 0.5f, 0});
    dead.doDamage(1000.0f, nullptr);
    engine.runFrame(FRAME);

    struct Case {
        const char* what;
        Vector3 at;
        // Null means that the click should leave nothing selected.
        Bot* selects;
    };
    for (const Case& c :
         {Case{"own unit", own.getPos(), &own}, Case{"enemy unit", enemy.getPos(), nullptr},
          Case{"dead own unit", dead.getPos(), nullptr}, Case{"ground", {0, 0, 8}, nullptr}}) {
        SCOPED_TRACE(c.what);
        // Each case first selects this unit again, so that there is an old selection to clear. The
        // asserts stop the test if that setup fails, since the later checks would then prove
        // nothing.
        leftClick(screenOf(previous.getPos()));
        ASSERT_EQ(selected(), std::vector<Bot*>{&previous});
        ASSERT_TRUE(selector->takeControlButton->activeSelf());

        leftClick(screenOf(c.at));
        EXPECT_EQ(selected(), c.selects ? std::vector<Bot*>{c.selects} : std::vector<Bot*>{});
        EXPECT_FALSE(circleShown(previous));
        EXPECT_EQ(selector->takeControlButton->activeSelf(), c.selects != nullptr);
        if (c.selects) {
            EXPECT_TRUE(circleShown(*c.selects));
        }
    }
}

TEST_F(SelectionTest, APressOverTheTakeControlButtonKeepsTheSelection) {
    OrderedBot& own = unit(PLAYER, {0, 0.5f, 0});
    engine.runFrame(FRAME);
    leftClick(screenOf(own.getPos()));
    // The hover is reported to the button by a direct call, without moving the mouse over it. No
    // matching exit is sent, so the button still counts as hovered when it is hidden further down.
    selector->takeControlButtonScript->onPointerEnter({});

    leftClick(screenOf({0, 0, 8}));
    EXPECT_EQ(selected(), std::vector<Bot*>{&own});
    EXPECT_TRUE(circleShown(own));
    EXPECT_TRUE(selector->takeControlButton->activeSelf());

    selector->takeControlButton->setActive(false); // a hidden button is under no pointer
    leftClick(screenOf({0, 0, 8}));
    EXPECT_TRUE(selected().empty());
}

TEST_F(SelectionTest, ABoxAddsTheLivingPlayersUnitsInsideItWithoutTheTakeControlButton) {
    OrderedBot& left = unit(PLAYER, {-3, 0.5f, 0});
    OrderedBot& right = unit(PLAYER, {3, 0.5f, 0});
    OrderedBot& enemy = unit(ENEMY, {0, 0.5f, 2});
    OrderedBot& dead = unit(PLAYER, {0, 0.5f, -2});
    OrderedBot& outside = unit(PLAYER, {-9, 0.5f, 0});
    dead.doDamage(1000.0f, nullptr);
    engine.runFrame(FRAME);

    // Corners given the wrong way round on both axes.
    drag(screenOf({5, 0.5f, 5}), screenOf({-5, 0.5f, -5}));
    // The expected order matches the order of creation, although the drag starts on the side of
    // the right unit.
    EXPECT_EQ(selected(), (std::vector<Bot*>{&left, &right}));
    EXPECT_TRUE(circleShown(left));
    EXPECT_TRUE(circleShown(right));
    EXPECT_FALSE(circleShown(enemy));
    EXPECT_FALSE(circleShown(outside));
    EXPECT_FALSE(selector->takeControlButton->activeSelf());
}

// The eye is about 42 units from the origin, so the first unit lies within the far plane at 100.
// The other two sit on the view axis, 10 behind the eye and 150 ahead of it, so depth alone has to
// keep them out of the box.
TEST_F(SelectionTest, TheBoxReachesFromTheNearToTheFarClipPlaneOnly) {
    camera->setFarClipPlane(100.0f);
    const Vector3 eye = camera->transform().position();
    const Vector3 view = camera->transform().forward();
    OrderedBot& inView = unit(PLAYER, {0, 0.5f, 0});
    OrderedBot& behind = unit(PLAYER, eye - view * 10.0f);
    OrderedBot& beyond = unit(PLAYER, eye + view * 150.0f);
    engine.runFrame(FRAME);

    drag({1280, 0}, {0, 720});
    EXPECT_EQ(selected(), std::vector<Bot*>{&inView});
    EXPECT_FALSE(circleShown(behind));
    EXPECT_FALSE(circleShown(beyond));
}

// The parameter pairs the gap in seconds with whether the second press should give an order.
class DoubleClickTimingTest : public SelectionTest,
                              public ::testing::WithParamInterface<std::pair<float, bool>> {};

TEST_P(DoubleClickTimingTest, TwoRightPressesOrderOnlyWhenLessThanAFifthOfASecondApart) {
    const auto [gap, orders] = GetParam();
    OrderedBot& own = unit(PLAYER, {0, 0.5f, 0});
    // Selected directly, because a left click would run two frames and move the clock away from
    // zero.
    selector->addSelectedBot(own);
    const Vector2 ground = screenOf({0, 0, 8});
    rightPress(ground, 0.0f); // at the clock's zero, so the second press comes exactly gap later
    rightPress(ground, gap);
    EXPECT_EQ(own.moves.size(), orders ? 1u : 0u);
}

// The limit itself is excluded: 0.19 s gives an order, exactly 0.2 s does not.
INSTANTIATE_TEST_SUITE_P(Gaps, DoubleClickTimingTest,
                         ::testing::Values(std::pair{0.19f, true}, std::pair{0.2f, false},
                                           std::pair{0.3f, false}));

TEST_F(SelectionTest, ThreeQuickRightPressesGiveTwoOrders) {
    OrderedBot& own = unit(PLAYER, {0, 0.5f, 0});
    selector->addSelectedBot(own);
    engine.runFrame(FRAME);
    for (int i = 0; i < 3; ++i)
        rightPress(screenOf({0, 0, 8}));
    // An order does not use up its press. The second press pairs with the first and the third with
    // the second, each 0.05 s apart, which makes two orders out of three presses.
    EXPECT_EQ(own.moves.size(), 2u);
}

TEST_F(SelectionTest, ADoubleClickOrdersEverySelectedLivingUnitToAttackAnEnemyOrToMove) {
    OrderedBot& first = unit(PLAYER, {-4, 0.5f, -4});
    OrderedBot& second = unit(PLAYER, {4, 0.5f, -4});
    OrderedBot& fallen = unit(PLAYER, {0, 0.5f, -6});
    OrderedBot& mate = unit(PLAYER, {-5, 0.5f, 6});
    OrderedBot& enemy = unit(ENEMY, {0, 0.5f, 6});
    OrderedBot& deadEnemy = unit(ENEMY, {5, 0.5f, 6});
    deadEnemy.doDamage(1000.0f, nullptr);
    engine.runFrame(FRAME);

    struct Case {
        const char* what;
        Vector3 at;
        Bot* attacked; // none: a move order to the ground under the point
    };
    for (const Case& c :
         {Case{"enemy", enemy.getPos(), &enemy}, Case{"dead enemy", deadEnemy.getPos(), &deadEnemy},
          Case{"team mate", mate.getPos(), nullptr}, Case{"ground", {2, 0, 10}, nullptr}}) {
        SCOPED_TRACE(c.what);
        for (OrderedBot* bot : {&first, &second, &fallen}) {
            bot->moves.clear();
            bot->attacks.clear();
            selector->addSelectedBot(*bot);
        }
        // The flag is set by hand instead of through damage, so that it can be set back at the end
        // of the case.
        fallen.alive = false; // dies while selected
        selector->attackCross->setActive(false);
        selector->moveCross->setActive(false);

        doubleRightClick(screenOf(c.at));
        // Giving the order also drops the dead unit from the selection; the living ones stay
        // selected.
        EXPECT_EQ(selected(), (std::vector<Bot*>{&first, &second}));
        EXPECT_TRUE(fallen.moves.empty() && fallen.attacks.empty());
        GameObject& cross = c.attacked ? *selector->attackCross : *selector->moveCross;
        EXPECT_TRUE(cross.activeSelf());
        EXPECT_FALSE((c.attacked ? *selector->moveCross : *selector->attackCross).activeSelf());
        // The cross sits CROSS_LIFT above the point the selector's ray hit, whatever that ray
        // struck.
        EXPECT_NEAR(cross.transform().position().y, selector->hit.point.y + UnitSelector::CROSS_LIFT, 1e-4f);
        for (OrderedBot* bot : {&first, &second}) {
            if (c.attacked) {
                EXPECT_EQ(bot->attacks, std::vector<Bot*>{c.attacked});
                EXPECT_TRUE(bot->moves.empty());
                continue;
            }
            ASSERT_EQ(bot->moves.size(), 1u);
            EXPECT_NEAR(bot->moves[0].y, 0.0f, 0.05f); // the ground, not the unit clicked
            // The tolerance allows for the slanted view. The line from the eye at (0, 30, -30)
            // through the mate's centre at (-5, 0.5, 6) meets y = 0 near (-5.1, 0, 6.6), about 0.6
            // further on in z.
            EXPECT_NEAR(bot->moves[0].x, c.at.x, 1.0f);
            EXPECT_NEAR(bot->moves[0].z, c.at.z, 1.0f);
            EXPECT_TRUE(bot->attacks.empty());
        }
        selector->clearSelectedBots();
        fallen.alive = true;
        engine.run(0.5f, FRAME); // no double click across cases
    }
}

TEST_F(SelectionTest, ADoubleClickWithNothingSelectedOnlyNotesTheTime) {
    engine.runFrame(FRAME);
    doubleRightClick(screenOf({0, 0, 8}));
    EXPECT_FALSE(selector->moveCross->activeSelf());
    // The second press fell in the last frame run, so the noted time equals the current one even
    // though no order was given.
    EXPECT_FLOAT_EQ(selector->lastTimeRightClicked, Time::timeSinceLevelLoad());
}

TEST_F(SelectionTest, EnablingTheSelectorEmptiesTheSelectionAndHidesTheCircles) {
    OrderedBot& clicked = unit(PLAYER, {0, 0.5f, 0});
    OrderedBot& added = unit(PLAYER, {4, 0.5f, 0});
    engine.runFrame(FRAME);
    leftClick(screenOf(clicked.getPos()));
    selector->addSelectedBot(added); // no test, no circle
    EXPECT_EQ(selected(), (std::vector<Bot*>{&clicked, &added}));
    EXPECT_FALSE(circleShown(added));

    // Switched off first, so that switching it on is a real change of state.
    selector->setEnabled(false);
    selector->setEnabled(true);
    EXPECT_TRUE(selected().empty());
    EXPECT_FALSE(circleShown(clicked));
}

} // namespace
} // namespace kx::test
