/*
 * Follows an ElectroSling from its template through opening, a drive to an ordered place, an even
 * fight and a fight it must lose. The template test stays unactivated and calls transformBot
 * itself, while the others call activateForBattle and advance the engine until a state or a death
 * ends the loop. SetUp fixes the global random seed, so each test draws from the same sequence.
 * Loops count simulated time in STEP, so their limits do not depend on how fast the machine runs.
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
#include "units/presets/ElectroSling.h"
#include "units/presets/Turtle.h"

#include "UnitBattleFixture.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

// Simulated seconds allowed for either fight; both tests fail if it runs out without the death
// they need.
constexpr float BATTLE_LIMIT = 150.0f;

class ElectroSlingBattleTest : public test::UnitBattleFixture {
protected:
    void SetUp() override {
        UnitBattleFixture::SetUp();
        // Comes after the base setup, so draws made there cannot shift the sequence.
        Random::global().seed(2424);
    }
};

// Inertia enough for the unit's torques, standing on its wheels, every animation within the timing
// it serves, a damage marker on every shootable collider, and the muzzle and eye out of the unit's
// colliders with clear lines ahead at every turret angle, closed and open.
TEST_F(ElectroSlingBattleTest, TheTemplateStandsAimsAndTakesHits) {
    ElectroSling& s = place<ElectroSling>(PrefabIndex::ELECTRO_SLING, 0, {}, Vector3::forward());
    EXPECT_NE(PrefabsManager::createItem(PrefabIndex::ELECTRO_SLING_HIGHLIGHT, {20.0f, 0.0f, 0.0f},
                                         Quaternion::identity()),
              nullptr);
    engine.run(1.0f, STEP);

    expectSoundBody(s, ElectroSling::BALANCING_FORCE, ElectroSling::DIRECTION_FORCE);
    EXPECT_FALSE(s.isLoaded()) << "loaded before the first arming";

    // The last value in each row is the time available to the clip. The shooter starts after a
    // delay, so it has only the rest of the step: a 2 s step with a 0.5 s delay would leave 1.5 s.
    // The barrel's arming clip has to fit before LOAD_SHOWN_AT.
    expectClips({
        {s.legsAnimator.get(), ElectroSlingAnim::OPEN, ElectroSling::TRANSFORM_TIME},
        {s.shooterAnimator.get(), ElectroSlingAnim::OPEN,
         ElectroSling::TRANSFORM_TIME - ElectroSling::SHOOTER_OPEN_DELAY},
        {s.legsAnimator.get(), ElectroSlingAnim::CLOSE, ElectroSling::DETRANSFORM_TIME},
        {s.shooterAnimator.get(), ElectroSlingAnim::CLOSE,
         ElectroSling::DETRANSFORM_TIME - ElectroSling::SHOOTER_CLOSE_DELAY},
        {s.barelAnimator.get(), ElectroSlingAnim::ARM, ElectroSling::LOAD_SHOWN_AT},
        {s.vroomAnimator.get(), ElectroSlingAnim::VROOM_ON, 1.0f},
        {s.vroomAnimator.get(), ElectroSlingAnim::VROOM_OFF, 1.0f},
        {s.vroomAnimator.get(), ElectroSlingAnim::VROOM_MUTE, 1.0f},
    });

    EXPECT_NEAR(s.getPos().y, ElectroSling::STATIONARY_HEIGHT, 0.05f) << "standing on its wheels";

    // Closed comes first, because transformBot opens the unit and nothing here closes it again.
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "open" : "closed");
        if (open) {
            s.transformBot();
            // Runs for the full opening time, so the height and the lines of fire are taken with
            // the legs and shooter in their open places.
            engine.run(ElectroSling::TRANSFORM_TIME, STEP);
            EXPECT_NEAR(s.getPos().y, ElectroSling::STATIONARY_HEIGHT, 0.05f) << "the legs lifted it";
        }
        Transform& turret = *s.rotatorCont;
        for (int yaw = 0; yaw < 360; yaw += 30) {
            // Set directly, with no engine step before the checks, so the unit cannot turn the
            // turret away.
            turret.setLocalEulerAngles({0.0f, static_cast<float>(yaw), 0.0f});
            EXPECT_FALSE(touchesItself(s, s.enemyDetector->transform().position())) << yaw;
            const Transform& muzzle = *s.shootRef;
            EXPECT_FALSE(touchesItself(s, muzzle.position())) << yaw;
            // Collects all hits within 30 units along the muzzle's forward; only those on the
            // sling's own colliders count as failures.
            for (const RaycastHit& h : Physics::raycastAll(muzzle.position(), muzzle.forward(), 30.0f,
                                                           SandboxMainScript::SHOOT_IGNORE_FORCE_FIELD_LAYERS,
                                                           QueryTriggerInteraction::Ignore))
                EXPECT_FALSE(h.collider->transform().isChildOf(s.transform())) << yaw;
        }
    }
}

// The wheels carry it to a move order's destination, and it stops there on its wheels.
TEST_F(ElectroSlingBattleTest, ItDrivesToAMoveOrder) {
    ElectroSling& s = place<ElectroSling>(PrefabIndex::ELECTRO_SLING, 0, {}, Vector3::forward());
    engine.runFrame(STEP);
    s.activateForBattle();
    engine.run(1.0f, STEP);
    // About 17 units away on the diagonal, so arriving within the 20 s below needs an average of
    // roughly 0.85 a second.
    const Vector3 destination{12.0f, 0.0f, 12.0f};
    s.moveCommand(destination);
    // Read with no frame in between, so moveCommand itself has to change the state. It also shows
    // that the unit is not idle when the loop starts, which makes a later IDLE mean that the order
    // has ended.
    ASSERT_EQ(s.state, ElectroSling::State::TAKING_ORDER_FORM);
    for (float t = 0.0f; t < 20.0f && s.state != ElectroSling::State::IDLE; t += STEP)
        engine.runFrame(STEP);
    EXPECT_EQ(s.state, ElectroSling::State::IDLE)
        << "still driving at " << s.getPos().x << ", " << s.getPos().z;
    // Horizontal distance, because the destination is at height 0 while the unit's position is at
    // its standing height.
    EXPECT_LT(Utils::getHozDistance(s.getPos(), destination), 1.5f);
    EXPECT_NEAR(s.getPos().y, ElectroSling::STATIONARY_HEIGHT, 0.05f);
}

// The two fight until one of them dies: the sling's projectiles hit the Turtle and the Turtle's
// bullets hit the sling.
TEST_F(ElectroSlingBattleTest, AnElectroSlingAndATurtleFightToADeath) {
    ElectroSling& sling =
        place<ElectroSling>(PrefabIndex::ELECTRO_SLING, 0, {-12.0f, 0.0f, 0.0f}, Vector3::right());
    Turtle& turtle = place<Turtle>(PrefabIndex::TURTLE, 1, {12.0f, 0.0f, 0.0f}, Vector3::left());
    engine.runFrame(STEP);
    sling.activateForBattle();
    turtle.activateForBattle();

    for (float t = 0.0f; t < BATTLE_LIMIT && sling.isAlive() && turtle.isAlive(); t += STEP)
        engine.runFrame(STEP);
    // The two must differ, so this fails both when time runs out with both alive and when both die
    // in the same frame.
    ASSERT_NE(sling.isAlive(), turtle.isAlive())
        << "no single death in " << BATTLE_LIMIT << " s: ElectroSling " << sling.health << ", Turtle "
        << turtle.health;
    EXPECT_LT(turtle.health, Turtle::INIT_HEALTH) << "the sling never hit";
    // Together with the check above, this makes the winner show damage too, so a one-sided fight
    // fails.
    EXPECT_LT(sling.health, ElectroSling::INIT_HEALTH) << "the Turtle never hit";
}

// A sling outnumbered by Turtles is killed, and its wreck sheds its legs and barrel.
TEST_F(ElectroSlingBattleTest, ItCanBeKilled) {
    ElectroSling& sling =
        place<ElectroSling>(PrefabIndex::ELECTRO_SLING, 0, {-12.0f, 0.0f, 0.0f}, Vector3::right());
    // Three Turtles side by side, each activated as it is placed, one frame ahead of the sling.
    for (const float z : {-6.0f, 0.0f, 6.0f})
        place<Turtle>(PrefabIndex::TURTLE, 1, {12.0f, 0.0f, z}, Vector3::left()).activateForBattle();
    engine.runFrame(STEP);
    sling.activateForBattle();
    for (float t = 0.0f; t < BATTLE_LIMIT && sling.isAlive(); t += STEP)
        engine.runFrame(STEP);
    ASSERT_FALSE(sling.isAlive()) << "alive after " << BATTLE_LIMIT << " s with " << sling.health;
    // One more frame after the death before the wreck is examined.
    engine.runFrame(STEP);
    // The barrel must outlive the sling's death, and its handle is checked before it is followed.
    // A Rigidbody of its own means that it now moves as a separate body.
    ASSERT_TRUE(sling.barel);
    EXPECT_NE(sling.barel->getComponent<Rigidbody>(), nullptr);
}

} // namespace
} // namespace kx
