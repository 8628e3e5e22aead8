/*
 * Checks an Ironfist on the shared battle fixture: its pose and clip timings, the fire set off by
 * its punch, a drive on its wheels, and a duel with a Turtle. Much of the unit's behaviour hangs
 * on its animators, so the first test holds the clips to the time their step leaves them, and the
 * punch test plays a clip directly to see its effect. The tests step the engine themselves and
 * read the unit's own fields, with time limits on the waiting loops.
 */
#include "UnitBattleFixture.h"

#include "content/templates/IronfistTemplate.h"
#include "foundation/catalogue/PrefabIndex.h"
#include "units/perception/EnemyDetector.h"
#include "units/presets/Ironfist.h"
#include "units/presets/IronfistExplosionCreator.h"
#include "units/presets/Turtle.h"

#include "foundation/core/Utils.h"

namespace kx::test {
namespace {

// Simulated seconds given to the duel before it counts as undecided.
constexpr float BATTLE_LIMIT = 150.0f;

class IronfistBattleTest : public UnitBattleFixture {
protected:
    // The scene copy of the punch's explosion creator.
    static GameObject* fireCreator(const Ironfist& unit) {
        // The creator is inactive outside a punch, so the search has to include inactive objects,
        // which is what the true argument does. The loop returns on its first pass; a unit without
        // a creator gives null.
        for (IronfistExplosionCreator* c :
             unit.gameObject().getComponentsInChildren<IronfistExplosionCreator>(true))
            return &c->gameObject();
        return nullptr;
    }
};

// Inertia enough for its torques; standing at its height on feet, fists and wheels; every clip
// within the time it serves; the muzzle and the eye out of the unit's colliders at every turret
// angle; the ghost builds.
TEST_F(IronfistBattleTest, TheTemplateStandsAndFitsItsTimings) {
    Ironfist& u = place<Ironfist>(PrefabIndex::IRONFIST, 0, {}, Vector3::forward());
    EXPECT_NE(PrefabsManager::createItem(PrefabIndex::IRONFIST_HIGHLIGHT, {20.0f, 0.0f, 0.0f},
                                         Quaternion::identity()),
              nullptr);
    engine.run(1.0f, STEP);
    expectSoundBody(u, Ironfist::BALANCING_FORCE, Ironfist::DIRECTION_FORCE);
    EXPECT_NEAR(u.getPos().y, Ironfist::STATIONARY_HEIGHT, 0.05f);

    // Delays of the change's steps, from the unit's timelines.
    const float change = Ironfist::TRANSFORM_TIME;
    // A clip that starts partway through the change gets only the remainder, so LEGS_IN, 0.5 s in,
    // is held to change - 0.5. Clips that follow each other on one animator share the change:
    // CLOSE1 of the turret has 3.0 s and CLOSE2 the other change - 3.0. Moving a step in the
    // unit's timeline means changing its limit here too. SHOOT is held to the shortest gap between
    // shots, so it is over before the next one can start.
    expectClips(
        {{u.armsAnimator.get(), IronfistAnim::ARMS_FIRE_PUNCH, Ironfist::PUNCH_TIME},
         {u.armsAnimator.get(), IronfistAnim::ARMS_IN, change},
         {u.armsAnimator.get(), IronfistAnim::ARMS_OUT, change},
         {u.legsAnimator.get(), IronfistAnim::LEGS_IN, change - 0.5f},
         {u.legsAnimator.get(), IronfistAnim::LEGS_OUT, change},
         {u.legsAnimator.get(), IronfistAnim::LEGS_IDLE, 2.0f},
         {u.legsAnimator.get(), IronfistAnim::LEGS_WALK, 2.0f},
         {u.legsAnimator.get(), IronfistAnim::LEGS_WALK_FAST, 2.0f},
         {u.turretHandsAnimator.get(), IronfistAnim::OUT1, 0.5f},
         {u.turretHandsAnimator.get(), IronfistAnim::IN1, change - 0.5f},
         {u.turretHandsAnimator.get(), IronfistAnim::OUT2, 1.0f},
         {u.turretHandsAnimator.get(), IronfistAnim::IN2, change - 1.0f},
         {u.frontLeafsAnimator.get(), IronfistAnim::OPEN1, 2.5f},
         {u.frontLeafsAnimator.get(), IronfistAnim::CLOSE2, change - 2.5f},
         {u.frontLeafsAnimator.get(), IronfistAnim::OPEN2, 0.5f},
         {u.frontLeafsAnimator.get(), IronfistAnim::CLOSE1, change - 0.5f},
         {u.turretAnimator.get(), IronfistAnim::OPEN, change - 2.5f},
         {u.turretAnimator.get(), IronfistAnim::CLOSE1, 3.0f},
         {u.turretAnimator.get(), IronfistAnim::CLOSE2, change - 3.0f},
         {u.turretAnimator.get(), IronfistAnim::SHOOT, Ironfist::SHOT_GAP_MIN},
         {u.footLAnimator.get(), IronfistAnim::CLOSE, change},
         {u.footRAnimator.get(), IronfistAnim::OPEN, change - 3.0f},
         {u.fistLAnimator.get(), IronfistAnim::OPEN, change - 3.0f},
         {u.fistRAnimator.get(), IronfistAnim::CLOSE, change},
         {u.backLeafs1Animator.get(), IronfistAnim::OPEN, change - 2.5f},
         {u.backLeafs2Animator.get(), IronfistAnim::OPEN, change - 3.0f},
         {u.headAnimator.get(), IronfistAnim::OPEN, 0.5f},
         {u.camAnchorAnimator.get(), IronfistAnim::CAM_ANCHOR_TRANSFORM, change},
         {u.camAnchorAnimator.get(), IronfistAnim::CAM_ANCHOR_DETRANSFORM, Ironfist::DETRANSFORM_TIME},
         {u.vroomAnimator.get(), IronfistAnim::VROOM_ON, 1.0f},
         {u.vroomAnimator.get(), IronfistAnim::VROOM_OFF, 1.0f},
         {u.vroomAnimator.get(), IronfistAnim::VROOM_MUTE, 1.0f}});

    GameObject* creator = fireCreator(u);
    ASSERT_NE(creator, nullptr);
    EXPECT_FALSE(creator->activeSelf()) << "the creator is on before any punch";
    for (int yaw = 0; yaw < 360; yaw += 30) {
        u.turretRef->setLocalEulerAngles({0.0f, static_cast<float>(yaw), 0.0f});
        // The angle is set on turretRef, and the turret itself only follows it when a frame runs.
        // Without this step the muzzle would be tested at the previous heading. The turret has
        // this single frame to close each 30 degree turn to within half a degree.
        engine.runFrame(STEP);
        EXPECT_NEAR(Vector3::angle(u.missilePos->forward(), u.turretRef->forward()), 0.0f, 0.5f)
            << "the turret does not follow its ref at " << yaw;
        EXPECT_FALSE(touchesItself(u, u.missilePos->position())) << yaw;
        EXPECT_FALSE(touchesItself(u, u.enemyDetector->transform().position())) << yaw;
    }
}

// The punch's animation switches the creator on as the fists land: a fire explosion 2.5 ahead
// burns a Turtle standing in front for the punch's damage, once.
TEST_F(IronfistBattleTest, ThePunchSetsOffTheFireAhead) {
    Ironfist& u = place<Ironfist>(PrefabIndex::IRONFIST, 0, {}, Vector3::forward());
    Turtle& turtle = place<Turtle>(PrefabIndex::TURTLE, 1, {0.0f, 0.0f, 6.0f}, Vector3::back());
    engine.run(0.5f, STEP);
    u.activateForBattleImmediate();
    engine.run(0.5f, STEP);
    // Starts the clip directly instead of waiting for the unit to choose a punch, so the fire
    // depends on the animation alone.
    u.armsAnimator->crossFade(IronfistAnim::ARMS_FIRE_PUNCH, 0.2f);
    engine.run(Ironfist::PUNCH_TIME, STEP);
    EXPECT_LT(turtle.health, Turtle::INIT_HEALTH) << "the fire never reached the Turtle";
    // Together with the line above this brackets the loss: more than nothing, but under 400, the
    // mark that a second burn would pass.
    EXPECT_GT(turtle.health, Turtle::INIT_HEALTH - 400.0f) << "burnt more than once";
    // The creator must be off again after the clip, or the next punch would have nothing to switch
    // on.
    EXPECT_FALSE(fireCreator(u)->activeSelf());
}

// A move order drives it on its wheels to the destination, where it stops and stands up again.
TEST_F(IronfistBattleTest, ItDrivesToAMoveOrderOnItsWheels) {
    Ironfist& u = place<Ironfist>(PrefabIndex::IRONFIST, 0, {}, Vector3::forward());
    engine.runFrame(STEP);
    u.activateForBattle();
    engine.run(1.0f, STEP);
    const Vector3 destination{12.0f, 0.0f, 12.0f};
    u.moveCommand(destination);
    // Should the order not be taken, the state stays IDLE and the loop ends at once; the distance
    // check then fails, since the start is about 17 from the destination.
    for (float t = 0.0f; t < 30.0f && u.state != Ironfist::State::IDLE; t += STEP)
        engine.runFrame(STEP);
    EXPECT_EQ(u.state, Ironfist::State::IDLE) << "still driving at " << u.getPos().x << ", " << u.getPos().z;
    EXPECT_LT(Utils::getHozDistance(u.getPos(), destination), 2.0f);
    // IDLE comes when the drive ends, while the unit may still be changing back. It gets the full
    // DETRANSFORM_TIME plus a second to settle before its form and height are read.
    engine.run(Ironfist::DETRANSFORM_TIME + 1.0f, STEP);
    EXPECT_EQ(u.transformState, Ironfist::TransformState::NORMAL);
    EXPECT_NEAR(u.getPos().y, Ironfist::STATIONARY_HEIGHT, 0.05f) << "not standing after the drive";
}

// A fight to a death with a Turtle: the shells and the fire hit it; a surviving Ironfist dies too.
TEST_F(IronfistBattleTest, AnIronfistAndATurtleFightToADeath) {
    Ironfist& u = place<Ironfist>(PrefabIndex::IRONFIST, 0, {-12.0f, 0.0f, 0.0f}, Vector3::right());
    Turtle& turtle = place<Turtle>(PrefabIndex::TURTLE, 1, {12.0f, 0.0f, 0.0f}, Vector3::left());
    ASSERT_TRUE(fightToADeath(u, turtle, BATTLE_LIMIT))
        << "no single death: Ironfist " << u.health << ", Turtle " << turtle.health;
    EXPECT_GT(u.nextTimeShoot, 0.0f) << "never fired a shell";
    EXPECT_LT(turtle.health, Turtle::INIT_HEALTH) << "the Ironfist never hit";
    // An Ironfist that lost the duel ends the test here; the checks below are for one that won and
    // is then killed by damage.
    if (!u.isAlive())
        return;
    // One point more than its health is enough to kill. The second argument is null, so the death
    // has to work without a unit behind the damage.
    u.doDamage(u.health + 1.0f, nullptr);
    engine.runFrame(STEP);
    EXPECT_FALSE(u.isAlive());
    // A dead unit must stop acting on its body: the punch's force and torque and the legs'
    // animator are gone, and the wheel's motor is off. The left foot setter and wheel1 stand in
    // for their counterparts.
    EXPECT_FALSE(u.punchDownForce);
    EXPECT_FALSE(u.punchDownTorque);
    EXPECT_FALSE(u.legsAnimator);
    EXPECT_TRUE(u.footSetterL->activeSelf());
    EXPECT_FALSE(u.wheel1->useMotor());
}

} // namespace
} // namespace kx::test
