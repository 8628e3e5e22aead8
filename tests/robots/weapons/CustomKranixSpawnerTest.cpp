/*
 * Checks that a spawner launches a robot built from a record: placed at the launch point, on the
 * owner's team with the owner's battle values, and then thrown by an impulse. The fixture
 * registers a small two-body base, gives the owner values of its own and loads the spawner with
 * three launches. The tests fire through attack() and read the result from lastSpawned(). The
 * robot exists at once, but the throw comes frames later, so the impulse test steps the engine
 * before it measures.
 */
#include "tests/robots/files/RobotRebuildKit.h"
#include "tests/support/UnitTestKit.h"

#include "platform/core/Resources.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/math/Quaternion.h"
#include "robots/core/CustomKranix.h"
#include "robots/files/TransformSound.h"
#include "robots/weapons/CustomKranixSpawner.h"

#include <gtest/gtest.h>

#include <memory>

namespace kx::test {
namespace {

constexpr float STEP = 0.02f;
constexpr float IMPULSE = 6.0f;
constexpr float MAIN_MASS = 10.0f;
constexpr float LIGHT_MASS = 1.0f;
constexpr float HEIGHT_OFFSET = 0.75f;
constexpr int LAUNCHES = 3;
constexpr float RELOAD = 2.0f;
constexpr float EPS = 1e-4f;

void expectNear(const Vector3& got, const Vector3& want) {
    EXPECT_NEAR(got.x, want.x, EPS);
    EXPECT_NEAR(got.y, want.y, EPS);
    EXPECT_NEAR(got.z, want.z, EPS);
}

// Two axes settle the whole rotation. Comparing quaternions directly would fail on q and -q, which
// are the same turn.
void expectTurnedAs(const Transform& got, const Quaternion& want) {
    expectNear(got.up(), want * Vector3::up());
    expectNear(got.forward(), want * Vector3::forward());
}

// The launched robot's base: a heavy main body and a light one, both in its rigid body list.
void registerSpawnBase() {
    // The template is registered under the path of BASE_ROW, the same row a launched robot must
    // report as its prefab index.
    Resources::registerTemplate(rowPath(BASE_ROW), [](GameObject& root) {
        Rigidbody& main = root.addComponent<Rigidbody>();
        // Without gravity the velocity after the throw comes from the impulse alone. A single step
        // of ordinary gravity, 9.81 * 0.02, adds about 0.2, more than the 0.05 the impulse test
        // allows.
        main.setUseGravity(false);
        main.setMass(MAIN_MASS);
        root.addComponent<BoxCollider>();
        TestRobot& robot = root.addComponent<TestRobot>();
        robot.mainRgBody = Handle<Rigidbody>(main);
        robot.dockingSpaces = {Handle<Transform>(root.transform()), Handle<Transform>(addChild(root, "Up")),
                               Handle<Transform>(addChild(root, "Down"))};
        GameObject& light = GameObject::create("Light", root);
        Rigidbody& lightBody = light.addComponent<Rigidbody>();
        lightBody.setUseGravity(false);
        lightBody.setMass(LIGHT_MASS);
        // The order counts: the impulse test takes index 0 as the heavy body and index 1 as the
        // light one.
        robot.rgBodies = {Handle<Rigidbody>(main), Handle<Rigidbody>(lightBody)};
    });
}

// An owner robot of team 2 with its own battle values, carrying a spawner whose launch point
// sits above it with a pivot at the same place.
class SpawnerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Bot::clearRepo();
        registerRebuildTemplates();
        registerSpawnBase();
        owner = &makeUnit("owner", 0, {0.0f, 0.0f, 0.0f});
        // The unit is made with team 0 and moved to team 2 here, so a launched robot of team 2
        // must have taken it from the owner's current state.
        owner->init(OWNER_TEAM, 1.5f, 2.0f, 60.0f, 80.0f, 3.0f, 1.0f, 1.0f, AIMode::PATROL);
        GameObject& object = GameObject::create("Spawner", owner->gameObject());
        spawner = &object.addComponent<CustomKranixSpawner>();
        spawner->spawnPoint = Handle<Transform>(addChild(object, "Point", LAUNCH_AT));
        spawner->spawnCont = Handle<Transform>(addChild(object, "Pivot", LAUNCH_AT));
        spawner->spawnFlash = Handle<ParticleSystem>(object.addComponent<ParticleSystem>());
        record = baseRecord();
        record->heightOffset = HEIGHT_OFFSET;
        // Both reload times are the same, so the drawn reload is exactly 2 seconds and can be
        // compared without knowing the random state.
        spawner->init(IMPULSE, RELOAD, RELOAD, 0, LAUNCHES, 1, 100, false, record, owner);
        frame();
    }

    void frame() { engine.runFrame(STEP); }
    // The target lies 1 unit away, well inside the range of 100, so distance does not refuse the
    // launch.
    bool fire() { return spawner->attack({1.0f, 0.0f, 0.0f}, true); }

    static constexpr int OWNER_TEAM = 2;
    static inline const Vector3 LAUNCH_AT{0.0f, 3.0f, 0.0f};
    Engine engine;
    TestBot* owner = nullptr;
    CustomKranixSpawner* spawner = nullptr;
    std::shared_ptr<CustomKranixRecord> record;
};

TEST_F(SpawnerFixture, WithoutARobotStillSpendsALaunchAndStartsTheReload) {
    // The record is taken away after init, which leaves a spawner that is loaded but has nothing
    // to build.
    spawner->spawnCustomKranixRecord = nullptr;
    const size_t unitsBefore = Bot::getUnits().size();
    EXPECT_TRUE(fire());
    EXPECT_EQ(spawner->ammoCount, LAUNCHES - 1);
    EXPECT_FLOAT_EQ(spawner->nextTimeCanAttack, now() + RELOAD);
    EXPECT_TRUE(spawner->spawnFlash->isPlaying());
    EXPECT_EQ(spawner->lastSpawned(), nullptr);
    // The units are counted a frame later, so one that joined the list late would show up too.
    frame();
    EXPECT_EQ(Bot::getUnits().size(), unitsBefore);
}

TEST_F(SpawnerFixture, LaunchedRobotIsAUnitOfTheOwnersTeamWithTheOwnersValues) {
    ASSERT_TRUE(fire());
    CustomKranix* spawned = spawner->lastSpawned();
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->getTeam(), OWNER_TEAM);
    EXPECT_FLOAT_EQ(spawned->getDamageMultiplier(), 1.5f);
    EXPECT_FLOAT_EQ(spawned->getHealthMultiplier(), 2.0f);
    EXPECT_FLOAT_EQ(spawned->getShootingRange(), 60.0f);
    EXPECT_FLOAT_EQ(spawned->getVision(), 80.0f);
    EXPECT_FLOAT_EQ(spawned->getShootingDeviation(), 3.0f);
    // No number in the owner's init is 0, so these two zeros were not passed on from there.
    EXPECT_FLOAT_EQ(spawned->stunResistance, 0.0f);
    EXPECT_FLOAT_EQ(spawned->reactionTime, 0.0f);
    EXPECT_EQ(spawned->getAIMode(), AIMode::PATROL);
    EXPECT_EQ(spawned->getPrefabIndex(), BASE_ROW);
    // Out in the scene, not under the spawner: it lives on when the spawner goes.
    EXPECT_EQ(spawned->transform().parent(), nullptr);
    EXPECT_EQ(spawner->ammoCount, LAUNCHES - 1);
}

TEST_F(SpawnerFixture, PointingUpTheRobotStandsHeightOffsetAboveThePoint) {
    ASSERT_TRUE(fire());
    CustomKranix* spawned = spawner->lastSpawned();
    ASSERT_NE(spawned, nullptr);
    // The point is at y = 3 and the offset is 0.75, so the robot stands at (0, 3.75, 0).
    expectNear(spawned->transform().position(), LAUNCH_AT + Vector3::up() * HEIGHT_OFFSET);
    expectTurnedAs(spawned->transform(), Quaternion::identity());
}

TEST_F(SpawnerFixture, TiltedPointTurnsTheRobotWithItAboutThePivot) {
    const Quaternion tilt = Quaternion::euler({0.0f, 0.0f, 90.0f});
    spawner->spawnPoint->setRotation(tilt);
    ASSERT_TRUE(fire());
    CustomKranix* spawned = spawner->lastSpawned();
    ASSERT_NE(spawned, nullptr);
    // A turn of 90 degrees about z takes up to (-1, 0, 0), so the robot stands at (-0.75, 3, 0).
    // Point and pivot share a place, so only the height offset swings round.
    expectNear(spawned->transform().position(), LAUNCH_AT + (tilt * Vector3::up()) * HEIGHT_OFFSET);
    expectTurnedAs(spawned->transform(), tilt);
}

TEST_F(SpawnerFixture, TwoLaunchesShareNoAIProgramOrSoundList) {
    record->transformSounds1.push_back(std::make_shared<TransformSound>());
    ASSERT_TRUE(fire());
    CustomKranix* first = spawner->lastSpawned();
    // Ends the reload by hand; otherwise the second launch in the same frame would be refused.
    spawner->nextTimeCanAttack = 0.0f;
    ASSERT_TRUE(fire());
    CustomKranix* second = spawner->lastSpawned();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    ASSERT_FALSE(first->aiFunctions.empty());
    ASSERT_EQ(first->aiFunctions.size(), second->aiFunctions.size());
    // Each robot needs entries of its own, shared neither with the other launch nor with the
    // record; otherwise running one robot's program could disturb the other's.
    for (size_t i = 0; i < first->aiFunctions.size(); ++i) {
        EXPECT_NE(first->aiFunctions[i], second->aiFunctions[i]) << i;
        EXPECT_NE(first->aiFunctions[i], record->aiFunctions[i]) << i;
    }
    ASSERT_EQ(first->transformSounds1.size(), 1u);
    ASSERT_EQ(second->transformSounds1.size(), 1u);
    // These are shared pointers, so the check is on identity: two equal sounds in separate objects
    // pass, one object in both lists fails.
    EXPECT_NE(first->transformSounds1[0], second->transformSounds1[0]);
}

// The same impulse on every body: the light one flies off faster than the heavy one.
TEST_F(SpawnerFixture, EveryBodyGetsTheSameImpulseAlongThePointsUpAxis) {
    ASSERT_TRUE(fire());
    CustomKranix* spawned = spawner->lastSpawned();
    ASSERT_NE(spawned, nullptr);
    ASSERT_EQ(spawned->rgBodies.size(), 2u);
    Rigidbody& main = *spawned->rgBodies[0];
    Rigidbody& light = *spawned->rgBodies[1];
    frame(); // woken for battle at its end
    frame(); // thrown at its end
    frame();
    EXPECT_TRUE(spawned->active);
    // The point is not tilted, so its up axis is y: 6 / 10 = 0.6 for the main body and 6 / 1 = 6
    // for the light one.
    EXPECT_NEAR(main.velocity().y, IMPULSE / MAIN_MASS, 0.05f);
    EXPECT_NEAR(light.velocity().y, IMPULSE / LIGHT_MASS, 0.05f);
}

} // namespace
} // namespace kx::test
