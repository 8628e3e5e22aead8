/*
 * Builds the three droid types and checks their bodies, animator states, weapons and lines of
 * fire, then has a B-Droid fight a Turtle and lose. Each droid is left to settle for a second
 * before it is measured. The clearance helper comes last for each type, because it poses the droid
 * by hand and would disturb the earlier measurements.
 */
#include "foundation/catalogue/PrefabIndex.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "sandbox/SandboxMainScript.h"
#include "units/perception/EnemyDetector.h"
#include "units/presets/Droid.h"
#include "units/presets/Turtle.h"
#include "units/weapons/BulletShooter.h"

#include "UnitBattleFixture.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

// Simulated seconds, counted in steps of STEP. The droid has to be dead by then, so running out of
// time fails the fight test.
constexpr float BATTLE_LIMIT = 90.0f;

class DroidBattleTest : public test::UnitBattleFixture {
protected:
    void SetUp() override {
        UnitBattleFixture::SetUp();
        // Seeded after the fixture's own setup, so nothing drawn there shifts the sequence; the
        // global generator then gives the tests the same numbers on each run.
        Random::global().seed(2112);
    }

    // Every bearing of the upper body and pitch of the mounts: muzzles and eyes out of the droid,
    // and no muzzle's line through it.
    static void expectMuzzlesAndEyesClear(Droid& d) {
        Transform& upper = *d.upperBodyRef;
        // Twelve bearings by three pitches make 36 poses. No engine step runs between setting a
        // pose and checking it, so the droid's own control cannot move it in the meantime.
        for (int yaw = 0; yaw < 360; yaw += 30)
            for (const float pitch : {-60.0f, 0.0f, 60.0f}) {
                upper.setLocalEulerAngles({0.0f, static_cast<float>(yaw), 0.0f});
                // The types carry different weapons, so a second mount or muzzle may be absent;
                // empty handles are skipped here and below.
                for (const Handle<Transform>& mount : {d.gunCont, d.gunCont2})
                    if (mount)
                        mount->setLocalEulerAngles({pitch, 0.0f, 0.0f});
                EXPECT_FALSE(touchesItself(d, d.enemyDetector->transform().position())) << yaw;
                for (const Handle<Transform>& muzzle : {d.shootPoint1, d.shootPoint2}) {
                    if (!muzzle)
                        continue;
                    EXPECT_FALSE(touchesItself(d, muzzle->position())) << yaw << " " << pitch;
                    // The ray follows the muzzle's own forward, so it tests where the gun really
                    // points in this pose. Anything it meets is allowed except a collider of the
                    // droid itself.
                    for (const RaycastHit& h : Physics::raycastAll(muzzle->position(), muzzle->forward(),
                                                                   30.0f, SandboxMainScript::SHOOT_LAYERS,
                                                                   QueryTriggerInteraction::Ignore))
                        EXPECT_FALSE(h.collider->transform().isChildOf(d.transform())) << yaw << " " << pitch;
                }
            }
        upper.setLocalEulerAngles(Vector3::zero());
    }
};

// All three types and their ghosts build; each balances, stands at its height, names every
// animator state it plays, marks every shootable collider and keeps its muzzles clear.
TEST_F(DroidBattleTest, EveryTypeBuildsStandsAndAimsClear) {
    struct Case {
        int unit, ghost;
        Droid::DroidType type;
        int price;
    };
    // Each row ties a prefab and its ghost to the type and price that the built droid must report.
    const Case cases[] = {{PrefabIndex::B_DROID, PrefabIndex::B_DROID_HIGHLIGHT, Droid::DroidType::B, 10},
                          {PrefabIndex::C_DROID, PrefabIndex::C_DROID_HIGHLIGHT, Droid::DroidType::C, 15},
                          {PrefabIndex::D_DROID, PrefabIndex::D_DROID_HIGHLIGHT, Droid::DroidType::D, 20}};
    // The droids stand at x -10, 0 and 10, with each ghost 10 units further along z, so that they
    // keep clear of one another; earlier ones stay in the world while later ones are tested.
    float x = -10.0f;
    for (const Case& c : cases) {
        // Names the prefab index in failures, since all three types go through the same checks.
        SCOPED_TRACE(c.unit);
        Droid& d = place<Droid>(c.unit, 0, {x, 0.0f, 0.0f}, Vector3::forward());
        EXPECT_NE(PrefabsManager::createItem(c.ghost, {x, 0.0f, 10.0f}, Quaternion::identity()), nullptr);
        x += 10.0f;
        engine.run(1.0f, STEP);
        EXPECT_EQ(d.droidType, c.type);
        EXPECT_EQ(d.price(), c.price);
        expectSoundBody(d, Droid::BALANCING_FORCE, Droid::DIRECTION_FORCE);
        EXPECT_NEAR(d.getPos().y, Droid::STATIONARY_HEIGHT, 0.05f) << "standing on its feet";
        for (const char* s : {DroidAnim::LEGS_IDLE, DroidAnim::LEGS_WALK, DroidAnim::LEGS_RUN})
            EXPECT_TRUE(d.legsAnimator->hasState(s)) << s;
        // Looked up as a state, not just by name, because its follow-up matters: the opening must
        // lead on to the opened state.
        const AnimatorState* open = d.domeAnimator->controller->layers.front().find(DroidAnim::DOME_OPEN);
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->nextState, DroidAnim::DOME_OPENED);
        EXPECT_TRUE(d.domeAnimator->hasState(DroidAnim::DOME_OPENED));
        EXPECT_TRUE(d.domeAnimator->hasState(DroidAnim::DOME_CLOSE));
        // Comparing two booleans checks both directions: type C must have the second shooter and
        // the others must not. The hand on type D is checked the same way.
        EXPECT_EQ(d.bulletShooter2.get() != nullptr, c.type == Droid::DroidType::C);
        EXPECT_EQ(d.hand1Ref.get() != nullptr, c.type == Droid::DroidType::D);
        expectMuzzlesAndEyesClear(d);
    }
}

// A B-Droid opens its dome, hits the Turtle and, at a quarter of its price, loses.
TEST_F(DroidBattleTest, ABDroidHitsATurtleAndIsKilled) {
    Droid& droid = place<Droid>(PrefabIndex::B_DROID, 0, {-12.0f, 0.0f, 0.0f}, Vector3::right());
    Turtle& turtle = place<Turtle>(PrefabIndex::TURTLE, 1, {12.0f, 0.0f, 0.0f}, Vector3::left());
    // One frame passes with both units in the world before either is activated.
    engine.runFrame(STEP);
    droid.activateForBattle();
    turtle.activateForBattle();
    // Ends at the first death or at the limit, whichever comes first.
    for (float t = 0.0f; t < BATTLE_LIMIT && droid.isAlive() && turtle.isAlive(); t += STEP)
        engine.runFrame(STEP);
    // Both a timeout and a win for the droid fail here; the two health values tell them apart.
    EXPECT_FALSE(droid.isAlive()) << "the droid lived " << BATTLE_LIMIT << " s: droid " << droid.health
                                  << ", Turtle " << turtle.health;
    EXPECT_LT(turtle.health, Turtle::INIT_HEALTH) << "the droid never hit";
}

} // namespace
} // namespace kx
