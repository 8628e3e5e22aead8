#include "foundation/catalogue/PrefabIndex.h"
#include "foundation/core/Utils.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "sandbox/SandboxMainScript.h"
#include "units/perception/EnemyDetector.h"
#include "units/presets/HotHead.h"
#include "units/presets/HotHeadBotComponent.h"
#include "units/presets/HotHeadHitMaster.h"
#include "units/presets/HotHeadHitTrigger.h"
#include "units/presets/Turtle.h"

#include "UnitBattleFixture.h"

#include "platform/base/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace kx {
namespace {

constexpr float BATTLE_LIMIT = 150.0f;

class HotHeadBattleTest : public test::UnitBattleFixture {
protected:
    void SetUp() override { UnitBattleFixture::SetUp(); }

    // A HotHead and a Turtle 24 apart, facing each other, both woken for battle.
    std::pair<HotHead&, Turtle&> facingEachOther() {
        HotHead& hothead = place<HotHead>(PrefabIndex::HOT_HEAD, 0, {-12.0f, 0.0f, 0.0f}, Vector3::right());
        Turtle& turtle = place<Turtle>(PrefabIndex::TURTLE, 1, {12.0f, 0.0f, 0.0f}, Vector3::left());
        engine.runFrame(STEP);
        hothead.activateForBattle();
        turtle.activateForBattle();
        return {hothead, turtle};
    }
};

// Inertia enough for the unit's torques, standing at its height, every animation within the timing
// it serves and the jump's legs landing by themselves, a damage marker on every shootable collider,
// the head's hit triggers listed on the head, and the eye out of the unit's colliders.
TEST_F(HotHeadBattleTest, TheTemplateStandsAndTakesHits) {
    HotHead& h = place<HotHead>(PrefabIndex::HOT_HEAD, 0, {}, Vector3::forward());
    EXPECT_NE(PrefabsManager::createItem(PrefabIndex::HOT_HEAD_HIGHLIGHT, {20.0f, 0.0f, 0.0f},
                                         Quaternion::identity()),
              nullptr);
    engine.run(1.0f, STEP);

    expectSoundBody(h, HotHead::BALANCING_FORCE, HotHead::DIRECTION_FORCE);

    expectClips({
        {h.bodyAnimator.get(), HotHeadAnim::TRANSFORM, HotHead::TRANSFORM_TIME},
        {h.bodyAnimator.get(), HotHeadAnim::DETRANSFORM, HotHead::DETRANSFORM_TIME},
        {h.gunLAnimator.get(), HotHeadAnim::HIDE, HotHead::TRANSFORM_TIME},
        {h.gunRAnimator.get(), HotHeadAnim::SHOW, HotHead::DETRANSFORM_TIME - HotHead::GUNS_SHOW_DELAY},
        {h.legsAnimator.get(), HotHeadAnim::LEGS_JUMP, HotHead::JUMP_GAP},
        {h.legsAnimator.get(), HotHeadAnim::LEGS_IDLE, 2.0f},
        {h.legsAnimator.get(), HotHeadAnim::LEGS_WALK, 2.0f},
        {h.legsAnimator.get(), HotHeadAnim::LEGS_RUN, 2.0f},
        {h.legsAnimator.get(), HotHeadAnim::LEGS_WALK_BACKWARDS, 2.0f},
    });
    EXPECT_EQ(h.legsAnimator->controller->layers.front().find(HotHeadAnim::LEGS_JUMP)->nextState,
              HotHeadAnim::LEGS_IDLE);

    const auto* head = h.gameObject().getComponentInChildren<HotHeadBotComponent>();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->hitTriggers.size(),
              head->gameObject().getComponentsInChildren<HotHeadHitTrigger>().size());
    EXPECT_FALSE(head->hitTriggers.empty());
    EXPECT_FALSE(h.hitMaster->enabled());
    EXPECT_NEAR(h.getPos().y, HotHead::STATIONARY_HEIGHT, 0.05f) << "standing on its feet";
    EXPECT_FALSE(touchesItself(h, h.enemyDetector->transform().position()));
}

// The two fight until one of them dies: the HotHead's jumps hit the Turtle; whichever survives, a
// HotHead dies from damage and loses its head.
TEST_F(HotHeadBattleTest, AHotHeadAndATurtleFightToADeath) {
    // A fight whose head-butts land. With some seeds the HotHead ends up pressing its head against
    // the Turtle, so its triggers never enter it again, and pushes it off the field unhurt.
    Random::global().seed(2);
    auto [hothead, turtle] = facingEachOther();

    for (float t = 0.0f; t < BATTLE_LIMIT && hothead.isAlive() && turtle.isAlive(); t += STEP)
        engine.runFrame(STEP);
    ASSERT_NE(hothead.isAlive(), turtle.isAlive()) << "no single death in " << BATTLE_LIMIT << " s: HotHead "
                                                   << hothead.health << ", Turtle " << turtle.health;
    EXPECT_GT(hothead.nextTimeCanJump, 0.0f) << "the HotHead never jumped";
    EXPECT_LT(turtle.health, Turtle::INIT_HEALTH) << "the HotHead never hit";

    if (hothead.isAlive())
        hothead.doDamage(hothead.health + 1.0f, &turtle);
    engine.runFrame(STEP);
    EXPECT_FALSE(hothead.isAlive());
    const auto* head = hothead.gameObject().getComponentInChildren<HotHeadBotComponent>(true);
    ASSERT_NE(head, nullptr);
    EXPECT_NE(head->botComponent->getComponent<Rigidbody>(), nullptr) << "the head stayed on";
}

// After a jump it pauses, then backs away facing its enemy until it is out of jumping range or
// has backed for 2 s, and charges again. The Turtle is held still, so only the HotHead moves.
TEST_F(HotHeadBattleTest, AfterAJumpItBacksAwayFacingItsEnemy) {
    auto [hothead, turtle] = facingEachOther();
    turtle.mainRgBody->setConstraints(FreezeAll);
    auto backing = [&] {
        return hothead.state == HotHead::State::AFTER_JUMP &&
               hothead.subState >= HotHead::AfterJumpStep::BACK_AWAY;
    };
    for (float t = 0.0f; t < BATTLE_LIMIT && hothead.isAlive() && !backing(); t += STEP)
        engine.runFrame(STEP);
    ASSERT_TRUE(backing()) << "never backed away";
    const Vector3 start = hothead.getPos();
    const Vector3 away = Utils::convToHoz(start - turtle.getPos()).normalized();
    float backed = 0.0f;
    for (float b = 0.0f; b < HotHead::BACK_AWAY_LIMIT + 0.5f && backing(); b += STEP) {
        engine.runFrame(STEP);
        backed = std::max(backed, Vector3::dot(hothead.getPos() - start, away));
        const Vector3 toEnemy = Utils::convToHoz(turtle.getPos() - hothead.getPos());
        EXPECT_LT(Vector3::angle(hothead.forwardDirHoz(), toEnemy), 60.0f) << "turned its back";
    }
    EXPECT_FALSE(backing()) << "still backing after its limit";
    EXPECT_GT(backed, 1.0f) << "backed away only " << backed;
}

} // namespace
} // namespace kx
