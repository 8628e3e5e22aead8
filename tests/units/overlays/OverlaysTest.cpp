/*
 * Checks what is shown over the units: the health bars of a unit and its parts, the pilot's
 * dashboard and the description panel. The fixture makes a sandbox with its main script, both bar
 * switches on, and a tagged camera for the bars to face. The bar tests change health or switches,
 * run a frame and look at the scale, the active state or whether the bar still exists. The
 * dashboard is checked right after the call, whereas the panel's layout needs a frame to pass.
 */
#include "tests/support/UnitTestKit.h"

#include "foundation/catalogue/PrefabIndex.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "units/control/CustomKranixDashboard.h"
#include "units/control/TPSDashboard.h"
#include "units/overlays/HealthBar.h"
#include "units/overlays/HealthBarBotComponent.h"

#include <gtest/gtest.h>

#include <vector>

namespace kx::test {
namespace {

constexpr float FRAME = 0.05f;

class OverlaysTest : public ::testing::Test {
protected:
    void SetUp() override {
        Bot::clearRepo();
        map = &makeSandbox();
        // Read after makeSandbox, since it is dereferenced on the next line and must exist by
        // then. Both switches start on, so a test has its bars unless it turns them off.
        script = SandboxMainScript::Instance();
        script->showHealth = true;
        script->showComponentHealth = true;
        GameObject& eye = GameObject::create("Main Camera");
        eye.setTag("MainCamera");
        eye.transform().setPosition({0, 5, -10});
        eye.addComponent<Camera>();
    }

    // A unit with its own bar and one part with a bar, as the templates carry them.
    TestBot& unitWithBars() {
        // Bar and unit are linked both ways: the bar reads the health of its unit, and the unit
        // holds the object that is hidden or lost. The strips are bare transforms, because the
        // tests look at nothing but their scale.
        TestBot& bot = makeUnit("unit", 0);
        GameObject& bar = GameObject::create("HealthBar", bot.gameObject());
        bar.transform().setLocalPosition({0, 2, 0});
        auto& unitBar = bar.addComponent<HealthBar>();
        unitBar.bot = Handle<Bot>(bot);
        unitBar.green = Handle<Transform>(GameObject::create("Green", bar).transform());
        unitBar.black = Handle<Transform>(GameObject::create("Black", bar).transform());
        bot.healthBar = Handle<GameObject>(bar);

        TestPart& part = addPart(bot, "part");
        // addPart has already given the part its bar object, so just the component and its strips
        // are added here.
        auto& partBar = part.healthBar->addComponent<HealthBarBotComponent>();
        partBar.component = Handle<BotComponent>(part);
        partBar.blue = Handle<Transform>(GameObject::create("Blue", *part.healthBar).transform());
        partBar.black = Handle<Transform>(GameObject::create("Black", *part.healthBar).transform());
        return bot;
    }
    // Holds for a unit from unitWithBars, whose first component is the TestPart added there. The
    // cast itself checks nothing.
    static TestPart& partOf(TestBot& bot) { return static_cast<TestPart&>(*bot.botComponents[0]); }
    // Dereferences the handle, so it must not be called once the bar has removed itself.
    static HealthBar& barOf(TestBot& bot) { return *bot.healthBar->getComponent<HealthBar>(); }

    Engine engine;
    Map* map = nullptr;
    SandboxMainScript* script = nullptr;
};

TEST_F(OverlaysTest, BarsSplitByTheHealthRatioAndFaceTheCamera) {
    TestBot& bot = unitWithBars();
    TestPart& part = partOf(bot);
    HealthBar& bar = barOf(bot);
    auto& partBar = *part.healthBar->getComponent<HealthBarBotComponent>();
    struct Case {
        float ratio, shown;
    };
    // The two strips share a width of 1. At 0.25 the unit has 25 of 100 and the part 12.5 of 50,
    // which gives 0.25 and 0.75. At 1.5 the health is above its full value: the first strip stops
    // at 1, which leaves 0 and not -0.5 for the black one.
    for (const Case& c : {Case{0.25f, 0.25f}, Case{1.0f, 1.0f}, Case{0.6f, 0.6f}, Case{1.5f, 1.0f}}) {
        SCOPED_TRACE(c.ratio);
        bot.health = 100.0f * c.ratio;
        part.health = 50.0f * c.ratio;
        engine.runFrame(FRAME);
        EXPECT_FLOAT_EQ(bar.green->localScale().x, c.shown);
        EXPECT_FLOAT_EQ(bar.black->localScale().x, 1.0f - c.shown);
        EXPECT_FLOAT_EQ(partBar.blue->localScale().x, c.shown);
        EXPECT_FLOAT_EQ(partBar.black->localScale().x, 1.0f - c.shown);
    }
    const Vector3 toCamera =
        (Camera::main()->transform().position() - bar.transform().position()).normalized();
    // Both vectors have length 1, so the dot product is the cosine of the angle between them. A
    // tolerance of 1e-4 lets the bar be off by less than a degree.
    EXPECT_NEAR(Vector3::dot(bar.transform().forward(), toCamera), 1.0f, 1e-4f);
}

TEST_F(OverlaysTest, BarsAreGoneOnceTheirHealthIs) {
    TestBot& bot = unitWithBars();
    TestPart& part = partOf(bot);
    // One frame with health left, so that the bars are running and it is the drop to zero that
    // removes them.
    engine.runFrame(FRAME);
    // No death needed: a bar at no health removes itself.
    part.health = 0.0f;
    engine.runFrame(FRAME);
    EXPECT_FALSE(part.healthBar);
    // Part and unit are judged apart: the unit still has health, so its own bar stays.
    EXPECT_TRUE(bot.healthBar);

    bot.health = 0.0f;
    engine.runFrame(FRAME);
    EXPECT_FALSE(bot.healthBar);
}

TEST_F(OverlaysTest, UnitsStartWithTheirBarsAsTheMapAndTheSandboxSwitchesSay) {
    struct Case {
        const char* what;
        bool mapBars, unitBars, partBars;
        bool unitShown, partShown;
    };
    // The last case has both sandbox switches off and still expects both bars, which shows that
    // the switches count only while the map has bars enabled.
    for (const Case& c : {Case{"map bars, both on", true, true, true, true, true},
                          Case{"map bars, unit bars only", true, true, false, true, false},
                          Case{"map bars, both off", true, false, false, false, false},
                          Case{"no map bars: as the template has them", false, false, false, true, true}}) {
        SCOPED_TRACE(c.what);
        // Set before the unit is made, because the choice is taken when it starts. Each case
        // therefore builds a new unit and leaves the earlier ones in the scene.
        c.mapBars ? map->enableHealthBars() : map->disableHealthBars();
        script->showHealth = c.unitBars;
        script->showComponentHealth = c.partBars;
        TestBot& bot = unitWithBars();
        engine.runFrame(FRAME);
        EXPECT_EQ(bot.healthBar->activeSelf(), c.unitShown);
        EXPECT_EQ(partOf(bot).healthBar->activeSelf(), c.partShown);
    }
}

TEST_F(OverlaysTest, TheDashboardShowsTheAmmunitionForPresetUnitsAndTheSaudansOwnPanel) {
    GameObject& root = GameObject::create("Dashboard");
    auto& dashboard = root.addComponent<TPSDashboard>();
    GameObject& panels = GameObject::create("Dashboards", root);
    dashboard.dashboards = Handle<Transform>(panels.transform());
    std::vector<GameObject*> all;
    // The order fixes the indices used below: all[1] is the panel put into saudanDashboard.
    for (Handle<GameObject>* slot :
         {&dashboard.droidDashboard, &dashboard.saudanDashboard, &dashboard.ironfistDashboard,
          &dashboard.customKranixDashboard, &dashboard.mostCommonDashboard}) {
        *slot = Handle<GameObject>(GameObject::create("panel", panels));
        all.push_back(slot->get());
    }
    dashboard.ammoVal = Handle<GameObject>(GameObject::create("AmmoVal", root));
    dashboard.ammo = Handle<GameObject>(GameObject::create("Ammo", root));

    TestBot& robot = makeUnit("robot", 0);
    robot.robot = true;
    TestBot& saudan = makeUnit("saudan", 0);
    saudan.setPrefabIndex(PrefabIndex::SAUDAN);
    TestBot& turtle = makeUnit("turtle", 0);
    turtle.setPrefabIndex(PrefabIndex::TURTLE);
    struct Case {
        const char* what;
        const Bot* bot;
        bool ammo;
        GameObject* panel;
    };
    for (const Case& c : {Case{"robot", &robot, false, nullptr}, Case{"saudan", &saudan, true, all[1]},
                          Case{"turtle", &turtle, true, nullptr}, Case{"none", nullptr, true, nullptr}}) {
        SCOPED_TRACE(c.what);
        // The panels are switched on again, so a panel found off was hidden by this call and not
        // by the case before. The ammunition displays are not reset: the robot's case turns them
        // off and the next one must turn them back on.
        for (GameObject* panel : all)
            panel->setActive(true);
        dashboard.openDashboard(c.bot);
        EXPECT_EQ(dashboard.ammoVal->activeSelf(), c.ammo);
        EXPECT_EQ(dashboard.ammo->activeSelf(), c.ammo);
        // A null panel equals none of them, so those cases expect all panels to be hidden.
        for (GameObject* panel : all)
            EXPECT_EQ(panel->activeSelf(), panel == c.panel);
    }
}

TEST_F(OverlaysTest, TheRobotDescriptionPanelSizesItselfToItsLinesAtTheEndOfTheFrame) {
    GameObject& root = GameObject::create("DescriptionPanel");
    root.addComponent<RectTransform>().setSizeDelta({700, 400});
    auto& panel = root.addComponent<CustomKranixDashboard>();
    auto& text = GameObject::create("Description", root).addComponent<Text>();
    text.gameObject().addComponent<RectTransform>().setSizeDelta({700, 400});
    panel.customKranixDescription = Handle<Text>(text);
    auto& back = GameObject::create("Back", root).addComponent<RectTransform>();
    auto& title = GameObject::create("Title", root).addComponent<RectTransform>();
    panel.customKranixDescriptionBack = Handle<RectTransform>(back);
    panel.customKranixDescriptionTitle = Handle<RectTransform>(title);

    // The text is set within the call and can be read at once, while positions and sizes are
    // checked only after a frame.
    panel.init("Walks\nShoots\nTransforms");
    EXPECT_EQ(text.text(), "Walks\nShoots\nTransforms");
    engine.runFrame(FRAME);
    // The height follows the number of lines at 34 each: two line breaks make three lines, and 3 x
    // 34 = 102.
    EXPECT_EQ(title.anchoredPosition(), Vector2(-55, 102));
    EXPECT_EQ(back.anchoredPosition(), Vector2(-55, 26));
    EXPECT_EQ(back.sizeDelta(), Vector2(710, 102));

    root.setActive(false);
    panel.init("One line");
    engine.runFrame(FRAME);
    EXPECT_EQ(title.anchoredPosition(), Vector2(-55, 102)); // hidden: laid out when shown again
    // The text was replaced while the panel was hidden. Showing it and running one frame is
    // enough, with no second init, and the single line gives 1 x 34 = 34.
    root.setActive(true);
    engine.runFrame(FRAME);
    EXPECT_EQ(title.anchoredPosition(), Vector2(-55, 34));
    EXPECT_EQ(back.sizeDelta(), Vector2(710, 34));
}

} // namespace
} // namespace kx::test
