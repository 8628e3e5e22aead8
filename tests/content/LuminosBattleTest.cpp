/*
 * Puts the Luminos through two scenarios on the battle fixture's simulated ground. The first
 * places one, lets it settle, and then checks its body, its clip lengths and the wiring of its
 * beam as they stand outside a fight. The second sets it against a Turtle on the other team, lets
 * the fixture run the fight to a death, and then makes sure the Luminos itself ends up dead with
 * its beam out. Both read the unit's own fields directly, so simulated time passes only where the
 * tests run the engine or start the fight.
 */
#include "UnitBattleFixture.h"

#include "content/templates/TurtleTemplate.h"
#include "foundation/catalogue/PrefabIndex.h"
#include "foundation/catalogue/PrefabsManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Transform.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"
#include "robots/weapons/PlasmaBeam.h"
#include "units/perception/EnemyDetector.h"
#include "units/presets/Luminos.h"
#include "units/presets/Turtle.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

// Simulated seconds the fight may last; reaching it without a single death fails the test.
constexpr float BATTLE_LIMIT = 150.0f;

class LuminosBattleTest : public test::UnitBattleFixture {};

// Sound body and footing, every clip within the timing it serves, the beam wired off and owned,
// its muzzle and the eye clear of the unit at the pitch limits, and the ghost builds.
TEST_F(LuminosBattleTest, TheTemplateStandsAndIsWired) {
    Luminos& l = place<Luminos>(PrefabIndex::LUMINOS, 0, {}, Vector3::forward());
    EXPECT_NE(PrefabsManager::createItem(PrefabIndex::LUMINOS_HIGHLIGHT, {20.0f, 0.0f, 0.0f},
                                         Quaternion::identity()),
              nullptr);
    // A second of physics comes first, so the height below is measured on a settled unit and not
    // at its spawn point.
    engine.run(1.0f, STEP);

    expectSoundBody(l, Luminos::BALANCING_FORCE, Luminos::DIRECTION_FORCE);
    EXPECT_NEAR(l.getPos().y, Luminos::STATIONARY_HEIGHT, 0.05f) << "standing on its feet";
    const float opening = Luminos::TRANSFORM_TIME;
    const float closing = Luminos::DETRANSFORM_TIME;
    // Each row gives an animator, a state and the seconds it must fit in. A clip that starts late
    // gets only the rest of its phase, hence the phase time less the delay; one that hands over to
    // a second clip gets the gap between their two delays.
    expectClips({
        {l.shield1.get(), LuminosAnim::SHIELD_CLOSE, opening},
        {l.shield2.get(), LuminosAnim::SHIELD_OPEN, closing - Luminos::SHIELD_OPEN_DELAY},
        {l.frontShield[0].get(), LuminosAnim::FRONT_SHIELD_OUT1,
         Luminos::FRONT_OUT2_DELAY - Luminos::FRONT_OUT1_DELAY},
        {l.frontShield[7].get(), LuminosAnim::FRONT_SHIELD_OUT2, opening - Luminos::FRONT_OUT2_DELAY},
        {l.frontShield[3].get(), LuminosAnim::FRONT_SHIELD_IN, closing - Luminos::FRONT_IN_DELAY},
        {l.frame.get(), LuminosAnim::FRAME_OUT, opening - Luminos::FRAME_OUT_DELAY},
        {l.frame.get(), LuminosAnim::FRAME_IN, closing},
        {l.glow.get(), LuminosAnim::GLOW_UP, opening - Luminos::FRAME_OUT_DELAY},
        {l.glow.get(), LuminosAnim::GLOW_DOWN, closing},
        {l.rotator.get(), LuminosAnim::ROTATOR_SHOOT, Luminos::BEAM_OFF_DELAY},
        {l.rotator.get(), LuminosAnim::ROTATOR_IDLE, 2.0f},
        {l.legsAnimator.get(), LuminosAnim::LEGS_IDLE, 2.0f},
        {l.legsAnimator.get(), LuminosAnim::LEGS_WALK, 2.0f},
    });
    EXPECT_EQ(l.rotator->controller->layers.front().find(LuminosAnim::ROTATOR_SHOOT)->nextState,
              LuminosAnim::ROTATOR_IDLE);

    const PlasmaBeam& beam = *l.plasmaBeam;
    EXPECT_FALSE(beam.enabled());
    EXPECT_EQ(beam.ownerBot.get(), &l);
    EXPECT_GT(beam.damage, 0.0f);
    // Fatal, because the lines below dereference both colliders.
    ASSERT_TRUE(beam.beamColl && beam.sphereColl);
    EXPECT_TRUE(beam.beamColl->isTrigger() && beam.sphereColl->isTrigger());
    EXPECT_FALSE(beam.beamColl->enabled() || beam.sphereColl->enabled());
    EXPECT_EQ(beam.beamColl->direction(), 2);
    EXPECT_FALSE(touchesItself(l, l.enemyDetector->transform().position()));
    for (const float pitch : {0.0f, Luminos::MAX_PITCH_DOWN, Luminos::MAX_PITCH_UP}) {
        SCOPED_TRACE(pitch);
        l.bodyRotator->setLocalEulerAngles({pitch, 0.0f, 0.0f});
        EXPECT_FALSE(touchesItself(l, beam.transform().position()));
    }
}

// The two fight until one dies: the beam burns the Turtle; whichever survives, the Luminos can be
// killed, and its death puts the beam out.
TEST_F(LuminosBattleTest, ALuminosAndATurtleFightToADeath) {
    Luminos& luminos = place<Luminos>(PrefabIndex::LUMINOS, 0, {-12.0f, 0.0f, 0.0f}, Vector3::right());
    Turtle& turtle = place<Turtle>(PrefabIndex::TURTLE, 1, {12.0f, 0.0f, 0.0f}, Vector3::left());
    const bool oneDied = fightToADeath(luminos, turtle, BATTLE_LIMIT);
    ASSERT_TRUE(oneDied) << "no single death in " << BATTLE_LIMIT << " s: Luminos " << luminos.health
                         << ", Turtle " << turtle.health;
    EXPECT_GT(luminos.timeForShooting, 0.0f) << "the Luminos never fired";
    EXPECT_LT(turtle.health, Turtle::INIT_HEALTH) << "the Luminos never hit";

    // If the Turtle won, the Luminos is already dead; otherwise one point more than its remaining
    // health kills it. Either way the checks below look at a dead Luminos.
    if (luminos.isAlive())
        luminos.doDamage(luminos.health + 1.0f, &turtle);
    engine.runFrame(STEP);
    EXPECT_FALSE(luminos.isAlive());
    EXPECT_FALSE(luminos.plasmaBeam->enabled());
}

} // namespace
} // namespace kx
