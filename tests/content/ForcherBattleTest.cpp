/*
 * Checks a Forcher on the shared battle fixture: its template at rest and transformed, a drive to
 * a move order, and a duel with a Turtle. The tests place units, step the engine themselves and
 * read the units' own fields and states. Waiting loops count simulated time up to a limit, so a
 * stalled unit ends in a failed expectation and not in an endless run.
 */
#include "foundation/catalogue/PrefabIndex.h"
#include "foundation/core/Utils.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "sandbox/SandboxMainScript.h"
#include "units/perception/EnemyDetector.h"
#include "units/presets/ForceShieldBotComponent.h"
#include "units/presets/Forcher.h"
#include "units/presets/Turtle.h"

#include "UnitBattleFixture.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

// Simulated seconds, summed from STEP, so the speed of the machine does not matter.
constexpr float BATTLE_LIMIT = 150.0f;

class ForcherBattleTest : public test::UnitBattleFixture {
protected:
    void SetUp() override { UnitBattleFixture::SetUp(); }
};

// Inertia enough for the unit's torques, standing on its wheels, every animation within the timing
// it serves, a damage marker on every shootable collider, and launchers and eyes out of the unit's
// colliders with clear lines ahead at every turret angle.
TEST_F(ForcherBattleTest, TheTemplateStandsAimsAndTakesHits) {
    Forcher& f = place<Forcher>(PrefabIndex::FORCHER, 0, {}, Vector3::forward());
    EXPECT_NE(PrefabsManager::createItem(PrefabIndex::FORCHER_HIGHLIGHT, {20.0f, 0.0f, 0.0f},
                                         Quaternion::identity()),
              nullptr);
    engine.run(1.0f, STEP);

    expectSoundBody(f, Forcher::BALANCING_FORCE, Forcher::DIRECTION_FORCE);

    // A clip that starts late may only fill what is left of its change: DETRANSFORM starts
    // BODY_CLOSE_DELAY in, so it is held to DETRANSFORM_TIME minus that delay, while CONNS_DOWN
    // gets the whole time.
    expectClips({
        {f.bodyAnimator.get(), ForcherAnim::TRANSFORM, Forcher::TRANSFORM_TIME},
        {f.bodyAnimator.get(), ForcherAnim::DETRANSFORM,
         Forcher::DETRANSFORM_TIME - Forcher::BODY_CLOSE_DELAY},
        {f.bodyAnimator.get(), ForcherAnim::RELOAD, Forcher::RE_ARM_TIME},
        {f.connsAnimator.get(), ForcherAnim::CONNS_UP, Forcher::TRANSFORM_TIME - Forcher::CONNS_UP_DELAY},
        {f.connsAnimator.get(), ForcherAnim::CONNS_DOWN, Forcher::DETRANSFORM_TIME},
        {f.projSepAnimator[0].get(), ForcherAnim::RELOAD, Forcher::RE_ARM_TIME},
        {f.vroomAnimator.get(), ForcherAnim::VROOM_ON, 1.0f},
        {f.vroomAnimator.get(), ForcherAnim::VROOM_OFF, 1.0f},
        {f.vroomAnimator.get(), ForcherAnim::VROOM_MUTE, 1.0f},
    });

    EXPECT_NEAR(f.getPos().y, Forcher::STATIONARY_HEIGHT, 0.05f) << "standing on its wheels";

    f.transformBot();
    engine.run(Forcher::TRANSFORM_TIME, STEP);
    Transform& turret = *f.hozDirector;
    // Twelve headings, 0 to 330 degrees, tried once the change has run its full time. The loop
    // steps no frame, so the unit's own logic gets no turn between setting an angle and testing
    // it.
    for (int yaw = 0; yaw < 360; yaw += 30) {
        turret.setLocalEulerAngles({0.0f, static_cast<float>(yaw), 0.0f});
        EXPECT_FALSE(touchesItself(f, f.enemyDetector->transform().position())) << yaw;
        for (const Handle<GameObject>& slot : f.projPos) {
            const Transform& at = slot->transform();
            EXPECT_FALSE(touchesItself(f, at.position())) << yaw;
            // Taking the hits along the whole 30 units, not just the nearest, finds a part of the
            // unit even behind another object. Hits on other objects are fine.
            for (const RaycastHit& h : Physics::raycastAll(at.position(), at.forward(), 30.0f,
                                                           SandboxMainScript::SHOOT_IGNORE_FORCE_FIELD_LAYERS,
                                                           QueryTriggerInteraction::Ignore))
                EXPECT_FALSE(h.collider->transform().isChildOf(f.transform())) << yaw;
        }
    }
}

// The wheels carry it to a move order's destination, and it stops there on its wheels.
TEST_F(ForcherBattleTest, ItDrivesToAMoveOrder) {
    Forcher& f = place<Forcher>(PrefabIndex::FORCHER, 0, {}, Vector3::forward());
    engine.runFrame(STEP);
    f.activateForBattle();
    engine.run(1.0f, STEP);
    const Vector3 destination{12.0f, 0.0f, 12.0f};
    f.moveCommand(destination);
    // The order must take effect inside moveCommand, before a frame runs. Were the state still
    // IDLE, the loop below would end at once.
    ASSERT_EQ(f.state, Forcher::State::TAKING_ORDER_FORM);
    for (float t = 0.0f; t < 20.0f && f.state != Forcher::State::IDLE; t += STEP)
        engine.runFrame(STEP);
    EXPECT_EQ(f.state, Forcher::State::IDLE) << "still driving at " << f.getPos().x << ", " << f.getPos().z;
    // The start is about 17 from the destination (12 along both x and z), so a unit that never
    // left cannot pass.
    EXPECT_LT(Utils::getHozDistance(f.getPos(), destination), 1.5f);
    EXPECT_NEAR(f.getPos().y, Forcher::STATIONARY_HEIGHT, 0.05f);
}

// The two fight until one of them dies: the Forcher's projectiles hit the Turtle and the Turtle's
// bullets spend the force field before the hull; a Forcher dies from damage.
TEST_F(ForcherBattleTest, AForcherAndATurtleFightToADeath) {
    Forcher& forcher = place<Forcher>(PrefabIndex::FORCHER, 0, {-12.0f, 0.0f, 0.0f}, Vector3::right());
    Turtle& turtle = place<Turtle>(PrefabIndex::TURTLE, 1, {12.0f, 0.0f, 0.0f}, Vector3::left());
    engine.runFrame(STEP);
    forcher.activateForBattle();
    turtle.activateForBattle();
    const float shieldHealth = forcher.forceShieldBotComponent->getHealth();

    for (float t = 0.0f; t < BATTLE_LIMIT && forcher.isAlive() && turtle.isAlive(); t += STEP)
        engine.runFrame(STEP);
    // Exactly one may be left: both alive means the limit ran out, and both dead in the same frame
    // fails too.
    ASSERT_NE(forcher.isAlive(), turtle.isAlive()) << "no single death in " << BATTLE_LIMIT << " s: Forcher "
                                                   << forcher.health << ", Turtle " << turtle.health;
    EXPECT_LT(turtle.health, Turtle::INIT_HEALTH) << "the Forcher never hit";
    EXPECT_LT(forcher.forceShieldBotComponent->getHealth(), shieldHealth) << "the field took no bullet";

    // A winning Forcher is killed here with one point more than its health, so the death checks
    // below run for either outcome.
    if (forcher.isAlive())
        forcher.doDamage(forcher.health + 1.0f, &turtle);
    engine.runFrame(STEP);
    EXPECT_FALSE(forcher.isAlive());
    EXPECT_EQ(forcher.bodyAnimator.get(), nullptr) << "its animators stay after death";
}

} // namespace
} // namespace kx
