#include "tests/support/UnitTestKit.h"

#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "robots/weapons/CustomKranixAntiMissileShield.h"
#include "robots/weapons/CustomKranixAntiMissileShieldWeapon.h"
#include "units/weapons/AntiMissileShield.h"
#include "units/weapons/Explosion.h"
#include "units/weapons/ExplosiveTrigger.h"
#include "units/weapons/InterceptionMissile.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kx::test {
namespace {

constexpr int ROBOT_TEAM = 1;
constexpr int ENEMY_TEAM = 2;

// An incoming missile's fuse that never goes off.
class Fuse : public ExplosiveTrigger {
public:
    void detonate(Collider*) override {}
};

// An anti-missile launcher part on a unit of ROBOT_TEAM, its detector and launcher on the part.
class AntiMissileShieldTest : public UnitFixture {
protected:
    void SetUp() override {
        Bot::clearRepo();
        Random::global().seed(5);
        makeSandbox();
        robot = &makeUnit("robot", ROBOT_TEAM);
        prefab = GameObject::createDormant("Interceptor");
        prefab->addComponent<InterceptionMissile>();
        GameObject& part = GameObject::create("AntiMissileLauncher", robot->gameObject());
        weapon = &part.addComponent<CustomKranixAntiMissileShieldWeapon>();
        launcher = &part.addComponent<CustomKranixAntiMissileShield>();
        detector = &part.addComponent<AntiMissileShield>();
        sphere = &part.addComponent<SphereCollider>();
        sphere->setTrigger(true);
        detector->antiMissileHandler = Handle<AntiMissileHandler>(*launcher);
        weapon->missileShield = Handle<CustomKranixAntiMissileShield>(*launcher);
        weapon->missileDetector = Handle<AntiMissileShield>(*detector);
        launcher->coll = Handle<SphereCollider>(*sphere);
        launcher->missilePrefab = Handle<GameObject>(prefab.get());
        launcher->creationPoint = Handle<Transform>(childAt(part, "CreationPoint", {0.0f, 1.0f, 0.0f}));
    }

    void arm(int missiles, float reload, int range = 30) {
        weapon->init(0.0f, reload, reload, 0, missiles, 0, range, false, nullptr, robot);
    }

    // A moving missile with a fuse, launched under the unit of that team.
    Rigidbody& incoming(const std::string& name, int team) {
        TestBot& launchedBy = makeUnit(name + " launcher", team, {0.0f, 0.0f, 500.0f});
        GameObject& missile = GameObject::create(name, launchedBy.gameObject());
        Rigidbody& body = missile.addComponent<Rigidbody>();
        body.setUseGravity(false);
        body.setVelocity({0.0f, 0.0f, -10.0f});
        missile.addComponent<SphereCollider>();
        missile.addComponent<Fuse>();
        return body;
    }

    void report(Rigidbody& missile) {
        launcher->handleMissile(*missile.gameObject().getComponent<ExplosiveTrigger>(), missile);
    }

    // The scene time of each new interceptor, and whom it was sent at.
    void observe() override {
        for (const InterceptionMissile* m :
             robot->gameObject().getComponentsInChildren<InterceptionMissile>())
            if (known.insert(m).second) {
                launchTimes.push_back(now());
                targets.push_back(m->target.get());
                EXPECT_EQ(m->owner.get(), &robot->transform());
            }
    }

    TestBot* robot = nullptr;
    std::unique_ptr<GameObject> prefab;
    CustomKranixAntiMissileShieldWeapon* weapon = nullptr;
    CustomKranixAntiMissileShield* launcher = nullptr;
    AntiMissileShield* detector = nullptr;
    SphereCollider* sphere = nullptr;
    std::set<const InterceptionMissile*> known;
    std::vector<float> launchTimes;
    std::vector<const Transform*> targets;
};

// The pause is drawn at each report: reports at 0 and 0.1 are answered at 0 and 2.0, and the
// second report's pause ends at 2.1, after which a report is answered at once.
TEST_F(AntiMissileShieldTest, PauseRunsFromEachReport) {
    arm(10, 2.0f);
    Rigidbody& missile = incoming("missile", ENEMY_TEAM);
    const float start = now();
    report(missile);
    runFor(0.1f);
    report(missile);
    runFor(2.2f - (now() - start));
    report(missile);
    runFor(1.0f);
    ASSERT_EQ(launchTimes.size(), 3u);
    constexpr float LATE = 2.0f * STEP; // a wait ends in a later frame than it began
    const float expected[] = {0.0f, 2.0f, 2.2f};
    for (size_t i = 0; i < launchTimes.size(); ++i) {
        EXPECT_GE(launchTimes[i] - start, expected[i] - 1e-4f) << i;
        EXPECT_LE(launchTimes[i] - start, expected[i] + LATE) << i;
    }
    EXPECT_EQ(launcher->missileCount, 7);
}

// Missiles gone by their launch time cost nothing; with none left, reports still draw pauses.
TEST_F(AntiMissileShieldTest, SpendsOnlyOnMissilesStillThere) {
    arm(2, 1.0f);
    Rigidbody& first = incoming("first", ENEMY_TEAM);
    Rigidbody& gone = incoming("gone", ENEMY_TEAM);
    Rigidbody& third = incoming("third", ENEMY_TEAM);
    Rigidbody& fourth = incoming("fourth", ENEMY_TEAM);
    for (Rigidbody* missile : {&first, &gone, &third, &fourth})
        report(*missile);
    Object::destroy(gone.gameObject());
    runFor(5.0f);
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0], &first.transform());
    EXPECT_EQ(targets[1], &third.transform());
    EXPECT_EQ(launcher->missileCount, 0);

    const float before = launcher->nextTimeCanIntercept;
    report(fourth);
    EXPECT_GT(launcher->nextTimeCanIntercept, before);
    runFor(2.0f);
    EXPECT_EQ(targets.size(), 2u);
}

// The detection sphere is set in the part's own scale so that its world radius is the range.
TEST_F(AntiMissileShieldTest, DetectionSphereTakesThePartScale) {
    struct Case {
        float scale;
        int range;
        float localRadius;
    };
    for (const Case c : {Case{.scale = 1.0f, .range = 30, .localRadius = 30.0f},
                         Case{.scale = 2.0f, .range = 30, .localRadius = 15.0f},
                         Case{.scale = 0.5f, .range = 10, .localRadius = 20.0f}}) {
        weapon->transform().setLocalScale(Vector3::one() * c.scale);
        arm(3, 1.0f, c.range);
        EXPECT_FLOAT_EQ(sphere->radius(), c.localRadius) << c.scale;
        EXPECT_EQ(launcher->bot.get(), &robot->transform());
        EXPECT_EQ(launcher->missileCount, 3);
    }
}

// The detector learns the robot's team at battle activation and lets its own missiles pass.
TEST_F(AntiMissileShieldTest, OnlyEnemyMissilesAreIntercepted) {
    struct Case {
        int team;
        size_t interceptors;
    };
    arm(10, 0.0f);
    weapon->activateForBattle();
    EXPECT_EQ(detector->team, ROBOT_TEAM);
    for (const Case c :
         {Case{.team = ROBOT_TEAM, .interceptors = 0}, Case{.team = ENEMY_TEAM, .interceptors = 1}}) {
        launchTimes.clear();
        Rigidbody& missile = incoming("missile " + std::to_string(c.team), c.team);
        detector->onTriggerEnter(*missile.gameObject().getComponent<SphereCollider>());
        runFor(0.5f);
        EXPECT_EQ(launchTimes.size(), c.interceptors) << c.team;
    }
}

// The part never fires: the gate leaves its ammunition to the interceptors.
TEST_F(AntiMissileShieldTest, NeverAttacks) {
    arm(4, 0.0f);
    runFor(0.1f);
    EXPECT_FALSE(weapon->attack(Vector3{0.0f, 0.0f, 5.0f}, true));
    EXPECT_FALSE(weapon->grabbing());
    EXPECT_TRUE(weapon->usesAmmo());
    EXPECT_EQ(weapon->ammoCount, 4);
    EXPECT_TRUE(launchTimes.empty());
}

} // namespace
} // namespace kx::test
