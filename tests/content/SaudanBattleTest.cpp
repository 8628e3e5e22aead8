/*
 * Drives a Saudan through stepped engine frames in three settings: alone, against a Turtle, and as
 * the unit shown on the battle dashboard. Each test places its own unit and then runs the engine,
 * because the standing height, launcher positions, deaths and aimer state settle only as frames
 * pass. The checks read the unit's own handles and constants, so they follow a change of its
 * timings. The aimer's static instance is the one piece of state that SetUp clears here by hand.
 */
#include "UnitBattleFixture.h"

#include "content/prefabs/BattleUiPrefab.h"
#include "content/prefabs/CameraRigPrefab.h"
#include "foundation/camera/CameraController.h"
#include "foundation/catalogue/PrefabIndex.h"
#include "foundation/catalogue/PrefabsManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "units/control/TPSDashboard.h"
#include "units/perception/EnemyDetector.h"
#include "units/presets/Saudan.h"
#include "units/presets/SaudanAimerScript.h"
#include "units/presets/Turtle.h"
#include "units/weapons/Explosion.h"
#include "units/weapons/GuidedMissile.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

// Bounds the duel, so that a fight nobody wins ends as a failed assertion instead of running on.
constexpr float BATTLE_LIMIT = 150.0f;

class SaudanBattleTest : public UnitBattleFixture {
protected:
    void SetUp() override {
        UnitBattleFixture::SetUp();
        // The instance is static and outlives a test. One left from an earlier test would break
        // the check that no aimer exists before a Saudan is taken.
        SaudanAimerScript::instance = {};
    }
};

// A sound body standing on its feet, every clip within the timing it serves, shields not solid
// before the battle, and launchers and eye out of the unit's colliders once open.
TEST_F(SaudanBattleTest, TheTemplateStandsOpensAndTakesHits) {
    Saudan& s = place<Saudan>(PrefabIndex::SAUDAN, 0, {}, Vector3::forward());
    EXPECT_NE(PrefabsManager::createItem(PrefabIndex::SAUDAN_HIGHLIGHT, {20.0f, 0.0f, 0.0f},
                                         Quaternion::identity()),
              nullptr);
    // The unit needs this second to come to rest on its legs; measured at once, the height would
    // only be the one it was placed at.
    engine.run(1.0f, STEP);
    expectSoundBody(s, Saudan::BALANCING_FORCE, Saudan::DIRECTION_FORCE);
    EXPECT_NEAR(s.getPos().y, Saudan::STATIONARY_HEIGHT, 0.05f) << "standing on its feet";
    // The count is asserted first, since the loop below would pass on an empty list.
    ASSERT_EQ(s.shieldColls.size(), 4u);
    for (const Handle<Collider>& shield : s.shieldColls)
        EXPECT_FALSE(shield->enabled());
    ASSERT_NE(s.missilePrefab.get(), nullptr);
    const GuidedMissile* missile = s.missilePrefab->getComponent<GuidedMissile>();
    ASSERT_NE(missile, nullptr);
    // The tolerance works both ways: at 200 of health per missile, damage from 175 to 225 passes.
    EXPECT_NEAR(missile->explosion->damage, Saudan::HEALTH_PER_MISSILE, 25.0f)
        << "a missile per 200 of health";

    // These two times are the budgets for the clips below. A clip that starts late has only what
    // is left, so its limit is the whole time less its start delay.
    const float open = Saudan::TRANSFORM_TIME;
    const float close = Saudan::DETRANSFORM_TIME;
    // Legs and feet run opposite to the unit: they close while it opens and open while it closes.
    // The rotator, shields and launchers open and close with it, which is why CLOSE is paired with
    // the opening time in some rows.
    expectClips({{s.legsAnimator.get(), SaudanAnim::CLOSE, open},
                 {s.legsAnimator.get(), SaudanAnim::OPEN, close - Saudan::LEGS_OPEN_DELAY},
                 {s.legsAnimator.get(), SaudanAnim::WALK, 2.0f},
                 {s.legsAnimator.get(), SaudanAnim::IDLE, 2.0f},
                 {s.footLAnimator.get(), SaudanAnim::CLOSE, open},
                 {s.footRAnimator.get(), SaudanAnim::OPEN, close - Saudan::FEET_OPEN_DELAY},
                 {s.rotatorAnimator.get(), SaudanAnim::OPEN, open - Saudan::ROTATOR_OPEN_DELAY},
                 {s.rotatorAnimator.get(), SaudanAnim::CLOSE, close - Saudan::ROTATOR_CLOSE_DELAY},
                 {s.leftShieldAnimator.get(), SaudanAnim::OPEN, open - Saudan::SIDE_SHIELDS_OPEN_DELAY},
                 {s.rightShieldAnimator.get(), SaudanAnim::CLOSE, close},
                 {s.backShieldsAnimator.get(), SaudanAnim::OPEN, open - Saudan::END_SHIELDS_OPEN_DELAY},
                 {s.frontShieldsAnimator.get(), SaudanAnim::CLOSE, close},
                 // the last launcher is open when the opening ends, the last one shut before the
                 // rotator lowers
                 {s.launcherAnimator[5].get(), SaudanAnim::OPEN, open - Saudan::SIDE_SHIELDS_OPEN_DELAY},
                 {s.launcherAnimator[5].get(), SaudanAnim::CLOSE,
                  Saudan::ROTATOR_CLOSE_DELAY - Saudan::LAUNCHER_GAP * (Saudan::LAUNCHERS - 1)}});

    // The opening has to run its full time before the probes, or they would test launchers still
    // on the move.
    s.transformBot();
    engine.run(Saudan::TRANSFORM_TIME, STEP);
    EXPECT_FALSE(touchesItself(s, s.enemyDetector->transform().position()));
    for (const Handle<Transform>& point : s.shootPoint) {
        EXPECT_FALSE(touchesItself(s, point->position()));
        // the whole missile hull, not only its middle, clears the unit
        EXPECT_FALSE(touchesItself(s, point->position() - point->forward() * 0.6f));
        // With the middle and the point behind, this makes three probes along the firing line, 1.2
        // from first to last.
        EXPECT_FALSE(touchesItself(s, point->position() + point->forward() * 0.6f));
    }
}

// The two fight until one dies: the salvos hit the Turtle; a surviving Saudan dies of enough damage
// and its animators go.
TEST_F(SaudanBattleTest, ASaudanAndATurtleFightToADeath) {
    // The units start 24 apart on the x axis and face each other, the Saudan towards +x and the
    // Turtle towards -x.
    Saudan& saudan = place<Saudan>(PrefabIndex::SAUDAN, 0, {-12.0f, 0.0f, 0.0f}, Vector3::right());
    Turtle& turtle = place<Turtle>(PrefabIndex::TURTLE, 1, {12.0f, 0.0f, 0.0f}, Vector3::left());
    ASSERT_TRUE(fightToADeath(saudan, turtle, BATTLE_LIMIT))
        << "no single death: Saudan " << saudan.health << ", Turtle " << turtle.health;
    // This holds whoever wins, so a Saudan that loses must still have landed a hit.
    EXPECT_LT(turtle.health, Turtle::INIT_HEALTH) << "the Saudan never hit";
    EXPECT_GT(saudan.nextTimeCanShoot, 0.0f) << "the Saudan never fired";
    // A handle turns false when its object is gone, so shields lost with a dead Saudan pass. Those
    // that remain must be solid by now, unlike before the battle.
    for (const Handle<Collider>& shield : saudan.shieldColls)
        EXPECT_TRUE(!shield || shield->enabled());
    if (saudan.isAlive()) {
        // One more than the health left kills in a single blow, whatever the fight has taken: 350
        // left would mean 351 of damage.
        saudan.doDamage(saudan.health + 1.0f, nullptr);
        // The handles are tested after a frame, which gives the death time to remove the
        // animators.
        engine.runFrame(STEP);
        EXPECT_FALSE(saudan.isAlive());
        EXPECT_FALSE(saudan.legsAnimator);
        EXPECT_FALSE(saudan.launcherAnimator[0]);
    }
}

// The battle interface holds the Saudan aimer on the Saudan dashboard, in the middle of the screen:
// it wakes when the dashboard opens for a Saudan, with both of its looks.
TEST_F(SaudanBattleTest, TheBattleInterfaceHoldsTheSaudanAimer) {
    GameObject& canvas = GameObject::create("Canvas");
    canvas.addComponent<Canvas>().setScreenSize({1280.0f, 720.0f});
    CameraController& rig = buildCameraRig(GameObject::create("CameraRig"));
    // An object named Sandbox with a MapManager must exist by now, as the result is used at once.
    MapManager& manager = *GameObject::find("Sandbox")->getComponent<MapManager>();
    AudioSource& click = GameObject::create("Click").addComponent<AudioSource>();
    const BattleUi ui = buildBattleUi(canvas, rig, manager, GameObject::create("BattleMenu"), click, nullptr);
    engine.runFrame(STEP);
    EXPECT_EQ(SaudanAimerScript::Instance(), nullptr) << "looking before a Saudan is taken";

    Saudan& s = place<Saudan>(PrefabIndex::SAUDAN, 0, {}, Vector3::forward());
    ui.dashboard->gameObject().setActive(true);
    ui.dashboard->openDashboard(&s);
    // No frame runs after the dashboard opens, so the aimer must have registered itself by the
    // time openDashboard returns.
    SaudanAimerScript* aimer = SaudanAimerScript::Instance();
    ASSERT_NE(aimer, nullptr);
    EXPECT_TRUE(aimer->transform().isChildOf(ui.dashboard->saudanDashboard->transform()));
    const RectTransform* rect = aimer->getComponent<RectTransform>();
    ASSERT_NE(rect, nullptr);
    // Half of the 1280 by 720 screen set above is 640 by 360, allowing half a pixel.
    EXPECT_NEAR(rect->rect().center().x, 640.0f, 0.5f);
    EXPECT_NEAR(rect->rect().center().y, 360.0f, 0.5f);
    ASSERT_NE(aimer->aimerAnimator.get(), nullptr);
    EXPECT_TRUE(aimer->aimerAnimator->hasState(SaudanAimerAnim::HIT));
    EXPECT_TRUE(aimer->aimerAnimator->hasState(SaudanAimerAnim::MISS));
    // No enemy has been placed, so the first update must settle on the miss look.
    engine.runFrame(STEP);
    EXPECT_EQ(aimer->state, SaudanAimerScript::State::SHOWING_MISS);
}

} // namespace
} // namespace kx::test
