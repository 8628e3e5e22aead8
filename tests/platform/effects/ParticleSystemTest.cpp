/*
 * Runs particle emitters through whole engine frames of fixed length and checks how many particles
 * exist, where they are and which objects hear about hits. The emitter helpers switch off
 * automatic play, continuous emission and cone spread, so each test turns on just what it
 * measures. Settings are filled in before play() or emit(), then runFrames advances time and the
 * test reads the particles back. ParticleWall adds a collider in the line of fire, with a
 * ParticleHitLog on both sides to record collision callbacks.
 */
#include "platform/effects/ParticleSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/effects/ParticleSystemManager.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"

#include <gtest/gtest.h>

#include <vector>

namespace kx {
namespace {

// At this step 50 frames make one second, which is how the frame counts below turn into emission
// counts and ages.
constexpr float kStep = 0.02f;

void runFrames(Engine& engine, int frames) {
    for (int i = 0; i < frames; ++i)
        engine.runFrame(kStep);
}

// An emitter that waits for play(), shooting straight along its forward by default.
ParticleSystem& emitter(GameObject& object) {
    // The component belongs to the object, so the returned reference is good only as long as the
    // object lives.
    auto& ps = object.addComponent<ParticleSystem>();
    ps.settings().playOnAwake = false;
    ps.settings().emissionRate = 0.0f;
    ps.settings().coneAngle = 0.0f;
    return ps;
}

ParticleSystem& emitter(const char* name) {
    return emitter(GameObject::create(name));
}

// Converts to world space, so emitters simulating in local and in world space can be compared. The
// result is a copy that stays usable after the system and its engine are gone, which the seeded
// runs rely on.
std::vector<Vector3> positions(const ParticleSystem& ps) {
    std::vector<Vector3> out;
    for (const Particle& p : ps.particles())
        out.push_back(ps.worldPosition(p));
    return out;
}

struct ParticleHitLog : Component {
    int calls = 0;
    GameObject* last = nullptr;
    void onParticleCollision(GameObject& other) override {
        ++calls;
        last = &other;
    }
};

TEST(ParticleEmission, CountsFollowBurstRateDurationAndCap) {
    struct Case {
        int burst;
        float rate;
        bool looping;
        float duration;
        int maxParticles;
        int frames;
        int expected;
    };
    // With 50 frames per second, a rate of 25 over 100 frames gives 50, half a particle per frame.
    // A rate of 7 over 150 frames gives 21, and the one-shot gives 10 * 0.5 = 5. In the last row
    // the cap of 4 cuts the burst of 10 short and leaves no room for the rate.
    const Case cases[] = {
        {5, 0.0f, true, 5.0f, 1000, 0, 5},    // the burst comes with play()
        {5, 0.0f, true, 5.0f, 1000, 50, 5},   // and only then
        {0, 10.0f, true, 5.0f, 1000, 50, 10}, // fractions per frame add up
        {0, 25.0f, true, 5.0f, 1000, 100, 50},
        {0, 7.0f, true, 0.5f, 1000, 150, 21}, // looping ignores the duration
        {3, 10.0f, true, 5.0f, 1000, 50, 13},
        {0, 10.0f, false, 0.5f, 1000, 150, 5}, // one-shot emits for its duration only
        {10, 50.0f, true, 5.0f, 4, 50, 4},
    };
    for (const Case& c : cases) {
        // A new engine for each row, so particles and emitters from the previous row cannot affect
        // the count.
        Engine engine;
        ParticleSystem& ps = emitter("fx");
        ps.settings().burstCount = c.burst;
        ps.settings().emissionRate = c.rate;
        ps.settings().looping = c.looping;
        ps.settings().duration = c.duration;
        ps.settings().maxParticles = c.maxParticles;
        // Far longer than the longest row's 3 seconds, so no particle dies and the count equals
        // the number emitted.
        ps.settings().startLifetime = 100.0f;
        ps.play();
        runFrames(engine, c.frames);
        EXPECT_EQ(ps.particleCount(), c.expected)
            << "burst " << c.burst << " rate " << c.rate << " frames " << c.frames;
    }
}

TEST(ParticleEmission, EmitWorksWithoutPlaying) {
    Engine engine;
    ParticleSystem& ps = emitter("fx");
    ps.settings().startLifetime = 0.1f;
    ps.emit(3);
    EXPECT_EQ(ps.particleCount(), 3);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_TRUE(ps.isAlive());
    // Five frames of 0.02 add up to exactly the 0.1 lifetime, so a particle is gone once its age
    // reaches the limit.
    runFrames(engine, 5);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isAlive());
}

TEST(ParticleLifecycle, StopEndsEmissionAndLiveParticlesFinish) {
    Engine engine;
    ParticleSystem& ps = emitter("fx");
    ps.settings().emissionRate = 10.0f;
    ps.settings().startLifetime = 1.0f;
    ps.play();
    runFrames(engine, 25);
    // Half a second at 10 per second.
    ASSERT_EQ(ps.particleCount(), 5);
    ps.stop();
    EXPECT_FALSE(ps.isEmitting());
    // An explicit stop ends playing at once even though particles remain; isAlive is the one that
    // waits for them.
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_TRUE(ps.isAlive());
    runFrames(engine, 25);
    EXPECT_GT(ps.particleCount(), 0); // the last ones still have time left
    EXPECT_LE(ps.particleCount(), 5);
    // This brings the clock to 1.5 seconds. The last particle appeared by 0.5 and lives for 1, so
    // none can be left.
    runFrames(engine, 25);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isAlive());
}

TEST(ParticleLifecycle, OneShotPlaysUntilItsLastParticleDies) {
    Engine engine;
    ParticleSystem& ps = emitter("fx");
    ps.settings().burstCount = 2;
    ps.settings().looping = false;
    ps.settings().duration = 0.2f;
    ps.settings().startLifetime = 0.5f;
    ps.play();
    // 0.3 seconds is past the 0.2 duration but short of the 0.5 lifetime. Unlike after stop(), a
    // system that ran out by itself counts as playing until its particles are gone, here before
    // 0.6 seconds.
    runFrames(engine, 15);
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying());
    runFrames(engine, 15);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
    ps.play(); // plays again from the start
    EXPECT_EQ(ps.particleCount(), 2);
    EXPECT_TRUE(ps.isEmitting());
}

TEST(ParticleLifecycle, PlayStopAndClearReachChildren) {
    Engine engine;
    GameObject& root = GameObject::create("explosion");
    GameObject& smoke = GameObject::create("smoke", root);
    GameObject& sparks = GameObject::create("sparks", smoke);
    std::vector<ParticleSystem*> all{&emitter(root), &emitter(smoke), &emitter(sparks)};
    for (ParticleSystem* ps : all)
        ps->settings().burstCount = 2;

    // Passing false keeps the call from reaching the children.
    all[0]->play(false);
    EXPECT_FALSE(all[1]->isPlaying());

    all[0]->play();
    for (ParticleSystem* ps : all) {
        EXPECT_TRUE(ps->isPlaying());
        // The root already had its burst from play(false). Playing it again while it runs must not
        // add a second one, or it would hold 4.
        EXPECT_EQ(ps->particleCount(), 2);
    }
    // Called on the middle object, stop reaches down to sparks but not up to the root.
    all[1]->stop();
    EXPECT_TRUE(all[0]->isPlaying());
    EXPECT_FALSE(all[1]->isPlaying());
    EXPECT_FALSE(all[2]->isPlaying());
    all[0]->clear();
    for (ParticleSystem* ps : all)
        EXPECT_EQ(ps->particleCount(), 0);
}

TEST(ParticleLifecycle, InstantiatedCopyKeepsSettingsAndPlaysAtStart) {
    Engine engine;
    auto prefab = GameObject::createDormant("muzzle");
    auto& original = prefab->addComponent<ParticleSystem>();
    // Set directly instead of through emitter(), which would switch off the automatic play this
    // test depends on.
    original.settings().burstCount = 4;
    original.settings().emissionRate = 0.0f;
    original.play();
    original.clear(); // template state must not travel with the copy
    original.stop();

    GameObject& copy = Object::instantiate(*prefab);
    auto* ps = copy.getComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->settings().burstCount, 4);
    EXPECT_FALSE(ps->isPlaying()); // until its start
    // The copy starts during its first frame. With the rate at 0, the 4 particles can only come
    // from the burst.
    engine.runFrame(kStep);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 4);
    // The dormant template must not start playing along with its copy.
    EXPECT_EQ(original.particleCount(), 0);
}

TEST(ParticleMotion, GravityPullsDownAndSpaceDecidesWhoFollowsTheEmitter) {
    Engine engine;
    GameObject& a = GameObject::create("local");
    GameObject& b = GameObject::create("world");
    ParticleSystem& local = emitter(a);
    ParticleSystem& world = emitter(b);
    world.settings().simulationSpace = ParticleSimulationSpace::World;
    for (ParticleSystem* ps : {&local, &world}) {
        ps->settings().startSpeed = 0.0f;
        ps->settings().gravityModifier = 1.0f;
        ps->emit(1);
    }
    runFrames(engine, 50);
    const float g = Physics::gravity().y;
    // Needed before the loop: -g scales the tolerance there, and a tolerance below zero could
    // never be met.
    ASSERT_LT(g, 0.0f);
    for (ParticleSystem* ps : {&local, &world}) {
        const Vector3 p = positions(*ps).at(0);
        // The margin of 5 percent of g covers stepping error. Updating velocity before position
        // over 50 steps, for instance, gives 0.51 g instead of 0.5 g.
        EXPECT_NEAR(p.y, 0.5f * g, 0.05f * -g); // close to g t^2 / 2 after one second
        EXPECT_NEAR(p.x, 0.0f, 1e-4f);
        EXPECT_NEAR(p.z, 0.0f, 1e-4f);
    }

    // No frame runs between the move and the reads, so a local particle's world position has to be
    // worked out from the emitter's current transform.
    a.transform().setPosition({10, 0, 0});
    b.transform().setPosition({10, 0, 0});
    EXPECT_NEAR(positions(local).at(0).x, 10.0f, 1e-4f);
    EXPECT_NEAR(positions(world).at(0).x, 0.0f, 1e-4f);
}

TEST(ParticleMotion, ConeFollowsTheRotatedForward) {
    Engine engine;
    GameObject& o = GameObject::create("nozzle");
    o.transform().setRotation(Quaternion::euler(0, 90, 0)); // forward is +x
    ParticleSystem& ps = emitter(o);
    ps.settings().coneAngle = 30.0f;
    // World simulation keeps velocities in world axes, so they can be compared directly with the
    // world's right.
    ps.settings().simulationSpace = ParticleSimulationSpace::World;
    ps.emit(200);
    float widest = 0.0f;
    for (const Particle& p : ps.particles()) {
        EXPECT_NEAR(p.velocity.magnitude(), ps.settings().startSpeed, 1e-3f);
        const float angle = Vector3::angle(Vector3::right(), p.velocity);
        EXPECT_LE(angle, 30.0f + 1e-2f);
        widest = std::max(widest, angle);
    }
    EXPECT_GT(widest, 20.0f); // the cone is used, not just its axis
}

TEST(ParticleMotion, SeededRunsRepeatAndSystemsGetTheirOwnSeeds) {
    // Each run has its own engine, destroyed on return, so nothing but the seed and the settings
    // can link two runs.
    auto run = [](uint32_t seed) {
        Engine engine;
        ParticleSystem& ps = emitter("fx");
        ps.settings().shape = ParticleShape::Sphere;
        ps.settings().radius = 1.0f;
        ps.settings().emissionRate = 50.0f;
        ps.settings().gravityModifier = 0.5f;
        ps.settings().randomSeed = seed;
        ps.play();
        runFrames(engine, 25);
        return positions(ps);
    };
    const auto first = run(0);
    ASSERT_FALSE(first.empty());
    const auto second = run(0);
    ASSERT_EQ(first.size(), second.size());
    // Compared exactly, without a tolerance: the same seed has to repeat the same arithmetic to
    // the last bit. The size check above keeps the index within both lists.
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_TRUE(first[i].exactlyEquals(second[i])) << i;
    EXPECT_FALSE(run(7).at(0).exactlyEquals(run(8).at(0)));

    Engine engine;
    ParticleSystem& a = emitter("a");
    ParticleSystem& b = emitter("b");
    a.settings().shape = b.settings().shape = ParticleShape::Sphere;
    // Neither system is given a seed, and the two must still not emit identical particles.
    a.emit(1);
    b.emit(1);
    EXPECT_FALSE(a.particles()[0].velocity.exactlyEquals(b.particles()[0].velocity));
}

// An emitter at the origin shooting along +z at a wall 5 m away, on layer 8.
struct ParticleWall : ::testing::Test {
    // Members are built in this order, so the engine exists before the objects and each object
    // before its components.
    Engine engine;
    GameObject& gun = GameObject::create("flamer");
    ParticleSystem& ps = emitter(gun);
    ParticleHitLog& gunLog = gun.addComponent<ParticleHitLog>();
    GameObject& wall = GameObject::create("wall");
    ParticleHitLog& wallLog = wall.addComponent<ParticleHitLog>();

    ParticleWall() {
        wall.setLayer(8);
        wall.transform().setPosition({0, 0, 5});
        // The box is 1 thick around z = 5, so its near face is at 4.5. At speed 10 a particle gets
        // there after 0.45 seconds, during the 23rd frame.
        wall.addComponent<BoxCollider>().setSize({4, 4, 1});
        ps.settings().startSpeed = 10.0f;
        ps.settings().collision = true;
        ps.settings().sendCollisionMessages = true;
        ps.settings().burstCount = 5;
    }
};

TEST_F(ParticleWall, HitsKillParticlesAndReportOncePerPairPerFrame) {
    ps.play();
    runFrames(engine, 50);
    EXPECT_EQ(ps.particleCount(), 0);
    // The burst flies as one group at equal speed, so all five hits fall in the same frame and are
    // merged into one report for each side.
    EXPECT_EQ(gunLog.calls, 1); // five particles, one frame, one pair
    EXPECT_EQ(gunLog.last, &wall);
    EXPECT_EQ(wallLog.calls, 1);
    EXPECT_EQ(wallLog.last, &gun);
}

TEST_F(ParticleWall, MaskMessagesAndDisabledReceiversDecideWhatIsReported) {
    struct Case {
        int mask;
        bool send;
        bool gunLogEnabled;
        int survivors;
        int gunCalls;
        int wallCalls;
    };
    const Case cases[] = {
        {~(1 << 8), true, true, 5, 0, 0}, // the wall's layer is not in the mask
        {1 << 8, false, true, 0, 0, 0},   // hits kill silently
        {1 << 8, true, false, 0, 0, 1},   // a disabled component hears nothing
    };
    for (const Case& c : cases) {
        // The rows share one fixture. The first leaves five live particles behind, so they are
        // cleared, and the system is stopped so that the next play() starts with a fresh burst.
        ps.clear();
        ps.stop();
        gunLog.calls = wallLog.calls = 0;
        ps.settings().collisionMask = c.mask;
        ps.settings().sendCollisionMessages = c.send;
        // Longer than the 1 second simulated, so a particle missing at the end was killed by the
        // wall and not by age.
        ps.settings().startLifetime = 2.0f;
        gunLog.setEnabled(c.gunLogEnabled);
        ps.play();
        runFrames(engine, 50);
        EXPECT_EQ(ps.particleCount(), c.survivors) << c.mask;
        EXPECT_EQ(gunLog.calls, c.gunCalls) << c.mask;
        EXPECT_EQ(wallLog.calls, c.wallCalls) << c.mask;
    }
}

TEST_F(ParticleWall, BouncingParticlesComeBackSlower) {
    ps.settings().killOnCollision = false;
    ps.settings().bounce = 0.5f;
    ps.settings().burstCount = 1;
    ps.play();
    runFrames(engine, 30);
    ASSERT_EQ(ps.particleCount(), 1);
    const Particle& p = ps.particles()[0];
    // The speed of 10 is halved by the bounce and its sign reversed.
    EXPECT_NEAR(p.velocity.z, -5.0f, 1e-3f);
    // Some 7 frames remain after the hit, at 0.1 per frame, so the particle should be near 3.8.
    // The single logged call shows it did not strike the wall again on its way back.
    EXPECT_LT(ps.worldPosition(p).z, 4.5f); // never through the wall's near face
    EXPECT_EQ(gunLog.calls, 1);
}

TEST_F(ParticleWall, DestroyedEmitterLeavesTheManager) {
    auto& manager = engine.system<ParticleSystemManager>();
    // Compared as a difference, so the check does not depend on how many systems are registered.
    const size_t before = manager.systemCount();
    ps.play();
    // gun, ps and gunLog must not be used after this. The burst is still in flight, and it must
    // vanish with its emitter instead of reaching the wall, which is why the wall's log stays at
    // 0.
    Object::destroy(gun);
    runFrames(engine, 50); // must not touch the freed emitter
    EXPECT_EQ(manager.systemCount(), before - 1);
    EXPECT_EQ(wallLog.calls, 0);
}

} // namespace
} // namespace kx
