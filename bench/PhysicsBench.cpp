/*
 * Times one scene of 1,000 boxes on a terrain through the engine and on Bullet alone, first
 * falling and settling, then as the target of 10,000 rays. Both scenes take terrain and box poses
 * from the same functions, so their ratio shows what the engine layer costs. The settling
 * benchmarks build a new scene per iteration with the clock stopped; the ray benchmarks settle one
 * scene beforehand and only cast in the loop. The height, sleep and hit counters show whether the
 * two sides did comparable work.
 */
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TerrainCollider.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

// Goals: 1,000 boxes falling and settling on a terrain step within 1.2 times the same scene built
// on Bullet directly. A ray cast into that scene costs within 1.2 times Bullet's own ray test when
// queries skip the look for moved transforms (autoSyncTransforms off); that look, on by default,
// adds under 10 ns per body.

namespace kx {
namespace {

constexpr int boxCount = 1000;
constexpr int settleSteps = 250; // 5 s at 50 steps per second: falling, piling up, falling asleep
constexpr int rayCount = 10000;
constexpr float step = 0.02f;
constexpr int terrainRes = 101;
constexpr float terrainSize = 100.0f;
constexpr float terrainHeight = 4.0f;

// Seconds per item when an iteration handles count items: 250 steps an iteration and 10 iterations
// in 5 s make 500 steps per second, inverted to 0.002 s.
benchmark::Counter perIteration(double count) {
    return benchmark::Counter(count,
                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Heights are fractions between 0.25 and 0.75, which the terrain height of 4 turns into 1 to 3 m,
// below the lowest boxes at 5. Samples are stored row by row, with x running fastest.
std::shared_ptr<TerrainData> makeTerrain() {
    auto data = std::make_shared<TerrainData>();
    data->resolution = terrainRes;
    data->size = {terrainSize, terrainHeight, terrainSize};
    data->heights.resize(static_cast<size_t>(terrainRes * terrainRes));
    for (int z = 0; z < terrainRes; ++z)
        for (int x = 0; x < terrainRes; ++x)
            data->heights[static_cast<size_t>(z * terrainRes + x)] =
                0.5f + 0.25f * std::sin(float(x) * 0.2f) * std::cos(float(z) * 0.15f);
    return data;
}

// Two layers of 25 x 20 boxes, turned a little, the upper one landing on the lower one.
Vector3 boxPosition(int i) {
    // Box 530 is in layer 1, row 21 % 20 = 1, column 5, which puts it at (-22.2, 7, -26.8). The
    // small shift per layer makes upper boxes land off centre.
    const int layer = i / 500, row = (i / 25) % 20, column = i % 25;
    return {-37.5f + 3.0f * float(column) + 0.3f * float(layer), 5.0f + 2.0f * float(layer),
            -30.0f + 3.0f * float(row) + 0.2f * float(layer)};
}

// 7 and 11 share no factor, so the pair of angles repeats only after 77 boxes.
Quaternion boxRotation(int i) {
    return Quaternion::euler(float(i % 7) * 5.0f, float(i % 11) * 9.0f, 0.0f);
}

// Through the engine layer: components, transforms and contact callbacks included.
struct EngineScene {
    // Constructed before the body of the constructor creates objects, and destroyed after the
    // vector, which only points to the bodies.
    Engine engine;
    std::vector<Rigidbody*> bodies;

    EngineScene() {
        GameObject& ground = GameObject::create("terrain");
        // The engine's terrain starts at its corner, so it is moved back by half its size;
        // Bullet's height field is centred on its origin and needs no such move.
        ground.transform().setPosition({-0.5f * terrainSize, 0, -0.5f * terrainSize});
        ground.addComponent<TerrainCollider>().setTerrainData(makeTerrain());
        for (int i = 0; i < boxCount; ++i) {
            GameObject& o = GameObject::create("box");
            o.transform().setPositionAndRotation(boxPosition(i), boxRotation(i));
            bodies.push_back(&o.addComponent<Rigidbody>());
            o.addComponent<BoxCollider>();
        }
        engine.runFrame(0.0f); // starts everything without a step
    }
};

// The same scene on Bullet alone, set up as the engine layer sets up its world.
struct BulletScene {
    // Order matters in these members: the world keeps pointers to the four objects above it, so
    // they must be built before it and destroyed after it.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    // Bullet's height field shape reads this array in place, so it must outlive the shape and not
    // be resized once the shape exists.
    std::vector<float> heights;
    std::unique_ptr<btHeightfieldTerrainShape> terrain;
    std::unique_ptr<btRigidBody> ground;
    // Half extents, so a cube of 1 m; one shape serves all the boxes.
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    BulletScene() {
        gDeactivationTime = 0.5f; // Bullet keeps it globally; the engine's world sets it so too
        solver.setRandSeed(0);
        world.setGravity(btVector3(0, -9.81f, 0));
        // Bounds are refreshed only for active bodies, which saves work once the pile sleeps.
        world.setForceUpdateAllAabbs(false);
        const auto data = makeTerrain();
        for (float h : data->heights)
            heights.push_back(h * terrainHeight);
        const float cell = terrainSize / float(terrainRes - 1);
        // The shape needs the true lowest and highest height, because Bullet centres it vertically
        // on their midpoint.
        float lo = heights[0], hi = heights[0];
        for (float h : heights) {
            lo = std::min(lo, h);
            hi = std::max(hi, h);
        }
        terrain = std::make_unique<btHeightfieldTerrainShape>(terrainRes, terrainRes, heights.data(), lo, hi,
                                                              1, false);
        // Samples are one unit apart in the shape, so x and z are stretched to the cell size;
        // heights are already in metres and keep a factor of 1.
        terrain->setLocalScaling(btVector3(cell, 1, cell));
        // A static body, as Bullet's own examples make their ground.
        btRigidBody::btRigidBodyConstructionInfo groundInfo(0.0f, nullptr, terrain.get());
        // Undoes that vertical centring: with heights from 1 to 3 the body sits at y = 2, and the
        // surface is back at its real height.
        groundInfo.m_startWorldTransform =
            btTransform(btQuaternion::getIdentity(), btVector3(0, 0.5f * (lo + hi), 0));
        groundInfo.m_friction = std::sqrt(0.6f); // Bullet multiplies frictions: 0.6 combined, as the engine's
        ground = std::make_unique<btRigidBody>(groundInfo);
        world.addRigidBody(ground.get());

        btVector3 inertia;
        box.calculateLocalInertia(1.0f, inertia);
        for (int i = 0; i < boxCount; ++i) {
            const Vector3 p = boxPosition(i);
            const Quaternion q = boxRotation(i);
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &box, inertia);
            info.m_startWorldTransform =
                btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
            info.m_friction = std::sqrt(0.6f);
            // Bullet multiplies spin by (1 - damping)^step. This value makes that 1 / (1 + 0.05 *
            // step), or 1 / 1.001 for each step of 0.02 s.
            info.m_angularDamping = 1.0f - std::pow(1.0f + 0.05f * step, -1.0f / step);
            auto body = std::make_unique<btRigidBody>(info);
            // Together with gDeactivationTime, a box must stay below 0.1 m/s and 0.1 rad/s for
            // half a second before it may sleep.
            body->setSleepingThresholds(0.1f, 0.1f);
            world.addRigidBody(body.get());
            // Moving the pointer leaves the body at its address, which the world has already
            // stored.
            bodies.push_back(std::move(body));
        }
    }

    // The bodies are destroyed before the world, which holds plain pointers to them, so they are
    // taken out first.
    ~BulletScene() {
        for (auto& b : bodies)
            world.removeRigidBody(b.get());
        world.removeRigidBody(ground.get());
    }
};

void BM_PhysicsSettleEngine(benchmark::State& state) {
    float lowest = 0.0f;
    int asleep = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            // The inner block ends while the clock is stopped, so neither building nor destroying
            // the scene is timed.
            auto scene = std::make_unique<EngineScene>();
            state.ResumeTiming();
            for (int i = 0; i < settleSteps; ++i)
                scene->engine.runFrame(step);
            state.PauseTiming();
            // Read from the finished scene, so the counters describe the last iteration.
            lowest = scene->bodies[0]->transform().position().y;
            asleep = 0;
            for (const Rigidbody* rb : scene->bodies)
                asleep += rb->isSleeping();
        }
        state.ResumeTiming();
    }
    state.counters["per_step"] = perIteration(settleSteps);
    state.counters["first_box_y"] = lowest;
    state.counters["asleep"] = asleep;
}
BENCHMARK(BM_PhysicsSettleEngine)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PhysicsSettleBullet(benchmark::State& state) {
    float lowest = 0.0f;
    int asleep = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            auto scene = std::make_unique<BulletScene>();
            state.ResumeTiming();
            // With 0 substeps Bullet advances by exactly the given time in one step, without
            // interpolation, as a fixed step needs.
            for (int i = 0; i < settleSteps; ++i)
                scene->world.stepSimulation(step, 0);
            state.PauseTiming();
            lowest = scene->bodies[0]->getWorldTransform().getOrigin().y();
            asleep = 0;
            for (const auto& b : scene->bodies)
                asleep += !b->isActive();
        }
        state.ResumeTiming();
    }
    state.counters["per_step"] = perIteration(settleSteps);
    state.counters["first_box_y"] = lowest;
    state.counters["asleep"] = asleep;
}
BENCHMARK(BM_PhysicsSettleBullet)->UseRealTime()->Unit(benchmark::kMillisecond);

// Rays from above the pile, down and slanted, the same every run.
struct Rays {
    std::vector<Vector3> origins;
    std::vector<Vector3> directions;

    Rays() {
        uint32_t seed = 12345;
        auto next = [&seed] {
            // Unsigned overflow wraps by definition and is part of the generator, which makes the
            // rays repeat on every run.
            seed = seed * 1664525u + 1013904223u;
            // The top 24 bits fit a float exactly, so the result is at least 0 and below 1.
            return float(seed >> 8) / float(1u << 24);
        };
        for (int i = 0; i < rayCount; ++i) {
            // Braces evaluate from left to right, so x takes the first number and z the second.
            origins.push_back({-40.0f + 80.0f * next(), 20.0f, -32.0f + 64.0f * next()});
            // Sideways drift is at most half the drop. From 20 down to the lowest ground at 1 that
            // is 9.5, so a ray from x = 40 stays within the terrain's edge at 50.
            directions.push_back({next() - 0.5f, -1.0f, next() - 0.5f});
        }
    }
};

// With autoSync on (the default) every query first looks for moved transforms.
void castEngineRays(benchmark::State& state, bool autoSync) {
    EngineScene scene;
    for (int i = 0; i < settleSteps; ++i)
        scene.engine.runFrame(step);
    // Set for both cases, so the result doesn't depend on what an earlier benchmark left.
    Physics::setAutoSyncTransforms(autoSync);
    const Rays rays;
    int hits = 0;
    for (auto _ : state) {
        // Reset so that hit_share covers one pass over the rays.
        hits = 0;
        RaycastHit hit;
        for (size_t i = 0; i < rays.origins.size(); ++i)
            hits += Physics::raycast(rays.origins[i], rays.directions[i], hit, 100.0f);
    }
    state.counters["per_ray"] = perIteration(rayCount);
    state.counters["hit_share"] = double(hits) / rayCount;
}

void BM_PhysicsRaycast(benchmark::State& state) {
    castEngineRays(state, true);
}
BENCHMARK(BM_PhysicsRaycast)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PhysicsRaycastNoAutoSync(benchmark::State& state) {
    castEngineRays(state, false);
}
BENCHMARK(BM_PhysicsRaycastNoAutoSync)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PhysicsRaycastBullet(benchmark::State& state) {
    BulletScene scene;
    for (int i = 0; i < settleSteps; ++i)
        scene.world.stepSimulation(step, 0);
    const Rays rays;
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (size_t i = 0; i < rays.origins.size(); ++i) {
            // Bullet wants end points instead of a direction and length, so the direction is
            // normalised and stretched to the 100 used in the engine's cast. This work is inside
            // the timed loop.
            const Vector3 o = rays.origins[i], d = rays.directions[i].normalized() * 100.0f;
            const btVector3 from(o.x, o.y, o.z), to(o.x + d.x, o.y + d.y, o.z + d.z);
            // A new callback for each ray, as it keeps the closest hit so far and an old one would
            // cut the next ray short.
            btCollisionWorld::ClosestRayResultCallback hit(from, to);
            scene.world.rayTest(from, to, hit);
            hits += hit.hasHit();
        }
    }
    state.counters["per_ray"] = perIteration(rayCount);
    state.counters["hit_share"] = double(hits) / rayCount;
}
BENCHMARK(BM_PhysicsRaycastBullet)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kx
