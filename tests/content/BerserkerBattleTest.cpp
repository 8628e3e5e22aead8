/*
 * Checks a Berserker as placed from its template, through its opening and in a fight with a
 * Turtle. The first test depends on the order of its steps: settle, activate, check the closed
 * pose, call transformBot, then sample the arm drives at times counted from that call. The second
 * hands both units to fightToADeath and carries on only if the Berserker survives, to kill it and
 * look at what is left. Muzzle clearance is checked by one helper that turns the gun mounts by
 * hand and sets them straight again, so it can run in both poses.
 */
#include "UnitBattleFixture.h"

#include "content/templates/EffectTemplates.h"
#include "content/templates/TurtleTemplate.h"
#include "foundation/catalogue/PrefabIndex.h"
#include "platform/core/Resources.h"
#include "platform/physics/ConfigurableJoint.h"
#include "units/perception/EnemyDetector.h"
#include "units/presets/Berserker.h"
#include "units/presets/BerserkerAntiMissileHandler.h"
#include "units/presets/Turtle.h"
#include "units/weapons/AntiMissileShield.h"
#include "units/weapons/BulletShooter.h"
#include "units/weapons/InterceptionMissile.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

// Handed to fightToADeath as its limit; a fight that ends without a single death stops the second
// test at its ASSERT_TRUE.
constexpr float BATTLE_LIMIT = 150.0f;

class BerserkerBattleTest : public UnitBattleFixture {
protected:
    // At every bearing of the gun mounts: no muzzle inside the unit, no muzzle's line through it.
    static void expectMuzzlesClear(Berserker& b, const char* pose) {
        // The same checks run for the closed and the open pose, so each failure carries the pose
        // it came from.
        SCOPED_TRACE(pose);
        // Seven bearings relative to the unit's facing: yaw 0 is straight ahead, -90 and 90 are
        // its two sides.
        for (int yaw = -90; yaw <= 90; yaw += 30) {
            const Vector3 way = Quaternion::euler(0.0f, static_cast<float>(yaw), 0.0f) * b.forwardDir();
            // The aim point lies 20 units out along the bearing and 0.5 above the unit's position.
            // A unit at the origin facing along z, with yaw 0, aims at (0, y + 0.5, 20).
            const Vector3 at = b.getPos() + way * 20.0f + Vector3::up() * 0.5f;
            // The upper body looks at a point at its own height, so it turns without pitching; the
            // lower body gets the real aim point and may tilt toward it.
            b.upperBodyRef->lookAt({at.x, b.upperBodyRef->position().y, at.z});
            b.lowerBodyRef->lookAt(at);
            for (const Handle<Transform>& point : b.shootPoint) {
                EXPECT_FALSE(touchesItself(b, point->position())) << yaw << " " << point->gameObject().name();
                // The ray goes from the muzzle to the aim point, not along the muzzle's own
                // forward. All hits are examined, not just the nearest, so a part of the unit
                // behind some other collider is still found; hits on other objects are allowed.
                for (const RaycastHit& h :
                     Physics::raycastAll(point->position(), at - point->position(), 20.0f,
                                         SandboxMainScript::SHOOT_LAYERS, QueryTriggerInteraction::Ignore))
                    EXPECT_FALSE(h.collider->transform().isChildOf(b.transform()))
                        << yaw << " " << point->gameObject().name() << " meets "
                        << h.collider->gameObject().name();
            }
        }
        // Back to zero local angles, so the steps after the closed check, transformBot above all,
        // start from a neutral pose.
        b.upperBodyRef->setLocalEulerAngles(Vector3::zero());
        b.lowerBodyRef->setLocalEulerAngles(Vector3::zero());
    }

    // One joint stands as the sample for the drives; all four are compared only once, inside the
    // strong period.
    static float armSpring(const Berserker& b) { return b.armL1Joint->angularXDrive().positionSpring; }
};

// Inertia for its torques, every clip within the step it serves, standing at its height, the eye
// and muzzles out of its colliders closed and open, the five guns on the Berserker bullet, the shield
// wired to its handler and interceptor, and the arm drives strong only from 1 s to 2.5 s into the
// opening.
TEST_F(BerserkerBattleTest, TheTemplateStandsOpensAndIsArmed) {
    Berserker& b = place<Berserker>(PrefabIndex::BERSERKER, 0, {}, Vector3::forward());
    EXPECT_NE(PrefabsManager::createItem(PrefabIndex::BERSERKER_HIGHLIGHT, {20.0f, 0.0f, 0.0f},
                                         Quaternion::identity()),
              nullptr);
    // One second before activation and one after it let the unit come to rest before its height
    // and pose are measured.
    engine.run(1.0f, STEP);
    b.activateForBattleImmediate();
    engine.run(1.0f, STEP);

    expectSoundBody(b, Berserker::BALANCING_FORCE, Berserker::DIRECTION_FORCE);
    const Animator* gun1 = b.gunAnimator[0].get();
    const Animator* gun2 = b.gunAnimator[1].get();
    const Animator* gun3 = b.gunAnimator[2].get();
    const Animator* gun4 = b.gunAnimator[3].get();
    const Animator* gun5 = b.gunAnimator[4].get();
    const float opening = Berserker::TRANSFORM_TIME;
    const float closing = Berserker::DETRANSFORM_TIME;
    // Guns 4 and 5 and both covers start at SIDES_OPEN_AT, so they share what then remains of the
    // opening.
    const float sides = opening - Berserker::SIDES_OPEN_AT;
    // Each row gives an animator, a state and the time available to it. A clip that starts partway
    // into a step gets only the remainder: gun 1 has the opening less GUN1_OPEN_AT, while the
    // body's opening clip starts with the step and has all of it. The arming clip has to fit
    // between ARMS_ARM_AT and ARMS_NORMAL_AT.
    expectClips(
        {{b.bodyAnimator.get(), BerserkerAnim::OPEN, opening},
         {b.bodyAnimator.get(), BerserkerAnim::CLOSE, closing - Berserker::BODY_CLOSE_AT},
         {gun1, BerserkerAnim::OPEN, opening - Berserker::GUN1_OPEN_AT},
         {gun2, BerserkerAnim::OPEN, opening - Berserker::GUN2_OPEN_AT},
         {gun3, BerserkerAnim::OPEN, opening - Berserker::GUN3_OPEN_AT},
         {gun4, BerserkerAnim::OPEN, sides},
         {gun5, BerserkerAnim::OPEN, sides},
         {gun1, BerserkerAnim::CLOSE, closing},
         {gun2, BerserkerAnim::CLOSE, closing},
         {gun3, BerserkerAnim::CLOSE, closing},
         {gun4, BerserkerAnim::CLOSE, closing - Berserker::SIDE_GUNS_CLOSE_AT},
         {gun5, BerserkerAnim::CLOSE, closing - Berserker::SIDE_GUNS_CLOSE_AT},
         {b.coverLAnimator.get(), BerserkerAnim::OPEN, sides},
         {b.coverRAnimator.get(), BerserkerAnim::OPEN, sides},
         {b.coverLAnimator.get(), BerserkerAnim::CLOSE, closing - Berserker::COVERS_CLOSE_AT},
         {b.coverRAnimator.get(), BerserkerAnim::CLOSE, closing - Berserker::COVERS_CLOSE_AT},
         {b.armsAnimator.get(), BerserkerAnim::ARMS_ARM, Berserker::ARMS_NORMAL_AT - Berserker::ARMS_ARM_AT},
         {b.armsAnimator.get(), BerserkerAnim::ARMS_DEARM, closing},
         {b.legsAnimator.get(), BerserkerAnim::LEGS_IDLE, 2.0f},
         {b.legsAnimator.get(), BerserkerAnim::LEGS_WALK, 2.0f},
         {b.legsAnimator.get(), BerserkerAnim::LEGS_WALK_SLOWLY, 2.0f}});
    EXPECT_NEAR(b.getPos().y, Berserker::STATIONARY_HEIGHT, 0.05f) << "standing on its feet";
    EXPECT_FALSE(touchesItself(b, b.enemyDetector->transform().position()));
    // The comparison below is by address, so each gun must refer to the very prefab that Resources
    // returns; an equal copy would fail.
    const GameObject* bullet = Resources::load(EffectPaths::BERSERKER_BULLET);
    for (const Handle<BulletShooter>& gun : b.bulletShooter)
        EXPECT_EQ(gun->bulletPrefab.get(), bullet);
    // The cast proves the handler's concrete type and gives access to its prefab and launch
    // points. The assertion after it must come before those are read.
    const auto* handler =
        dynamic_cast<const BerserkerAntiMissileHandler*>(b.antiMissileShield->antiMissileHandler.get());
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->missilePrefab.get(), Resources::load(EffectPaths::INTERCEPTION_MISSILE));
    ASSERT_NE(handler->missilePrefab->getComponent<InterceptionMissile>(), nullptr);
    for (const Handle<Transform>& point : {handler->creationPoint1, handler->creationPoint2})
        EXPECT_FALSE(touchesItself(b, point->position()));
    expectMuzzlesClear(b, "closed");

    EXPECT_FLOAT_EQ(armSpring(b), Berserker::ARM_NORMAL.positionSpring);
    // Time counts from this call. With the drives strong from 1 s to 2.5 s, the samples fall at
    // 0.9, 1.1, 2.4 and 2.6 s; staying 0.1 s off each switch keeps step rounding from deciding the
    // result.
    b.transformBot();
    engine.run(Berserker::ARMS_STRONG_AT - 0.1f, STEP);
    EXPECT_FLOAT_EQ(armSpring(b), Berserker::ARM_NORMAL.positionSpring);
    engine.run(0.2f, STEP);
    for (const Handle<ConfigurableJoint>& joint : {b.armL1Joint, b.armL2Joint, b.armR1Joint, b.armR2Joint})
        EXPECT_FLOAT_EQ(joint->angularXDrive().positionSpring, Berserker::ARM_STRONG.positionSpring);
    engine.run(Berserker::ARMS_NORMAL_AT - Berserker::ARMS_STRONG_AT - 0.2f, STEP);
    EXPECT_FLOAT_EQ(armSpring(b), Berserker::ARM_STRONG.positionSpring);
    engine.run(0.2f, STEP);
    EXPECT_FLOAT_EQ(armSpring(b), Berserker::ARM_NORMAL.positionSpring);
    engine.run(1.0f, STEP);
    // Measured in the unit's local space, where z points ahead whichever way the unit faces.
    EXPECT_GT(b.transform().inverseTransformPoint(b.armL2Joint->transform().position()).z, 0.5f)
        << "armed, the arms reach forward";
    EXPECT_NEAR(b.getPos().y, Berserker::STATIONARY_HEIGHT, 0.05f) << "standing open";
    expectMuzzlesClear(b, "open");
}

// The Berserker and a Turtle fight until one dies; the Berserker's guns hit the Turtle. A surviving
// Berserker dies from damage, drops its animators and shield and sets its feet.
TEST_F(BerserkerBattleTest, ABerserkerAndATurtleFightToADeath) {
    Berserker& b = place<Berserker>(PrefabIndex::BERSERKER, 0, {-12.0f, 0.0f, 0.0f}, Vector3::right());
    Turtle& turtle = place<Turtle>(PrefabIndex::TURTLE, 1, {12.0f, 0.0f, 0.0f}, Vector3::left());
    const bool oneDied = fightToADeath(b, turtle, BATTLE_LIMIT);
    ASSERT_TRUE(oneDied) << "no single death: Berserker " << b.health << ", Turtle " << turtle.health;
    // Required whoever wins: even a Berserker that loses must have hurt the Turtle.
    EXPECT_LT(turtle.health, Turtle::INIT_HEALTH);
    // The remaining checks need a live Berserker to kill, so a lost fight ends the test here as a
    // pass.
    if (!b.isAlive())
        return;
    EXPECT_NEAR(b.getPos().y, Berserker::STATIONARY_HEIGHT, 0.3f) << "fought standing";
    // Taken before the killing blow, while the shield can still be reached through the unit; the
    // handle reads null once its object is destroyed.
    const Handle<GameObject> shield(b.antiMissileShield->gameObject());
    // One point more than the health left, so the blow is meant to kill however the fight went:
    // with 40 left it deals 41.
    b.doDamage(b.health + 1.0f, nullptr);
    engine.runFrame(STEP);
    EXPECT_FALSE(b.isAlive());
    // The unit is still read after its death: the wreck stays, and its animator handles are
    // expected to be empty.
    EXPECT_FALSE(b.legsAnimator.get());
    EXPECT_FALSE(b.bodyAnimator.get());
    EXPECT_FALSE(shield.get());
    EXPECT_TRUE(b.footSetter1->activeSelf());
    EXPECT_TRUE(b.footSetter2->activeSelf());
}

} // namespace
} // namespace kx::test
