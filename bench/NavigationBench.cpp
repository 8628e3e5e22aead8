/*
 * Times three navigation jobs on one generated map: building meshes for three agent sizes, carving
 * 200 obstacles into them, and finding a path from corner to corner. The map is a hilly height
 * field plus crates, turned into triangles once and then built per walker. The carve and path
 * benchmarks hold a BenchWorld, which owns an engine and registers the meshes by agent id. Fixed
 * seeds place the crates, so iterations meet the same map.
 */
#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/math/Matrix4x4.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/NavMeshData.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/navigation/NavigationWorld.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace kx {
namespace {

constexpr float mapSize = 200.0f;
constexpr int terrainResolution = 201; // a sample every metre
constexpr float hillHeight = 12.0f;
constexpr int boxCount = 200;

// The three walker sizes of the game's terrain, each with the voxel size it is built at.
struct Walker {
    NavMeshAgentType type;
    float voxel;
};
// The first number of each is the id its mesh is registered under and paths are asked for by. The
// voxel grows with the agent: 200 m is about 667 cells across at 0.3 but only 200 at 1.0.
const Walker walkers[] = {{{0, "infantry", 0.5f, 2.0f, 45.0f, 0.4f}, 0.3f},
                          {{1, "smallVehicle", 1.5f, 2.0f, 45.0f, 0.4f}, 0.5f},
                          {{2, "largeVehicle", 3.0f, 4.0f, 45.0f, 0.4f}, 1.0f}};

// Seconds per iteration, for the summary.
benchmark::Counter perIteration() {
    // The rate flag gives iterations per second and the invert flag turns it over: 10 iterations
    // in 2 s make 5 per second, stored as 0.2 s.
    return benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Stays within 0 to 1, since 0.5 is moved by at most 0.25 twice; callers scale it by hillHeight.
// Coordinates count from the map's corner, not its centre.
float hills(float x, float z) {
    return 0.5f + 0.25f * std::sin(x * 0.05f) * std::cos(z * 0.04f) + 0.25f * std::sin((x + z) * 0.021f);
}

// Takes world coordinates, whose origin is the map's centre: groundAt(-95, -95) reads hills(5, 5).
// The shift and scale must match the addHeightField call in mapTriangles, or crates and path ends
// leave the ground.
float groundAt(float x, float z) {
    return hills(x + 0.5f * mapSize, z + 0.5f * mapSize) * hillHeight;
}

// The size is the full edge length, not half of it.
struct Crate {
    Vector3 center;
    Vector3 size;
    float yaw;
};

// Crates half sunk into the hills, the same every run.
std::vector<Crate> scatterCrates(uint32_t seed) {
    Random random(seed);
    std::vector<Crate> crates;
    for (int i = 0; i < boxCount; ++i) {
        const float x = random.range(-90.0f, 90.0f);
        const float z = random.range(-90.0f, 90.0f);
        const Vector3 size(random.range(2.0f, 6.0f), random.range(2.0f, 4.0f), random.range(2.0f, 6.0f));
        // The bottom lies 0.3 below the ground at the crate's centre: ground at 6 and a height of
        // 3 put the centre at 7.2 and the bottom at 5.7.
        crates.push_back({{x, groundAt(x, z) + 0.5f * size.y - 0.3f, z}, size, random.range(0.0f, 90.0f)});
    }
    return crates;
}

NavTriangles mapTriangles() {
    NavTriangles triangles;
    std::vector<float> heights;
    // 201 samples bound 200 cells, so one is subtracted: 200 / 200 = 1 m.
    const float step = mapSize / static_cast<float>(terrainResolution - 1);
    for (int z = 0; z < terrainResolution; ++z)
        for (int x = 0; x < terrainResolution; ++x)
            heights.push_back(hills(static_cast<float>(x) * step, static_cast<float>(z) * step));
    triangles.addHeightField({-0.5f * mapSize, 0, -0.5f * mapSize}, {mapSize, hillHeight, mapSize},
                             terrainResolution, heights);
    // Seed 1 is for the crates built into the mesh; addObstacles uses seed 2, so the carved ones
    // stand elsewhere.
    for (const Crate& c : scatterCrates(1))
        triangles.addBox(Matrix4x4::trs(c.center, Quaternion::euler(0, c.yaw, 0), Vector3::one()),
                         Vector3::zero(), c.size);
    return triangles;
}

std::shared_ptr<NavMeshData> buildFor(const NavTriangles& triangles, const Walker& walker) {
    NavMeshBuildSettings settings;
    settings.agent = walker.type;
    settings.cellSize = walker.voxel;
    return NavMeshBuilder::build(triangles, settings);
}

// All three meshes, as the terrain's three surfaces build them at load (goal: under 300 ms).
void BM_NavMeshBuildThreeSizes(benchmark::State& state) {
    const NavTriangles triangles = mapTriangles();
    int polygons = 0;
    for (auto _ : state) {
        // Reset so that the counter shows one build's polygons, not the sum over iterations.
        polygons = 0;
        for (const Walker& w : walkers) {
            std::shared_ptr<NavMeshData> data = buildFor(triangles, w);
            // The loop has to be left by hand after SkipWithError, and the summary then drops this
            // run.
            if (!data) {
                state.SkipWithError("nothing walkable");
                return;
            }
            polygons += data->polygonCount();
        }
    }
    state.counters["triangles"] = static_cast<double>(triangles.triangleCount());
    state.counters["polygons"] = polygons;
    state.counters["threads"] = std::thread::hardware_concurrency();
    state.counters["per_build"] = perIteration();
}
// Wall time, so that work done on other threads counts too.
BENCHMARK(BM_NavMeshBuildThreeSizes)->UseRealTime()->Unit(benchmark::kMillisecond);

class BenchWorld {
public:
    BenchWorld() {
        const NavTriangles triangles = mapTriangles();
        for (const Walker& w : walkers)
            NavigationWorld::get().setMesh(w.type.id, buildFor(triangles, w));
    }
    // Places the crates but leaves carving to the caller's syncObstacles, which lets that call be
    // timed alone.
    std::vector<GameObject*> addObstacles() {
        std::vector<GameObject*> objects;
        for (const Crate& c : scatterCrates(2)) {
            GameObject& o = GameObject::create("Crate");
            o.transform().setPosition(c.center);
            o.transform().setEulerAngles({0, c.yaw, 0});
            o.addComponent<NavMeshObstacle>().size = c.size;
            objects.push_back(&o);
        }
        return objects;
    }

private:
    Engine engine_;
};

// 200 carving obstacles appearing in one frame, cut into all three meshes.
void BM_NavCarve200Obstacles(benchmark::State& state) {
    BenchWorld world;
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<GameObject*> objects = world.addObstacles();
        state.ResumeTiming();
        NavigationWorld::get().syncObstacles();
        state.PauseTiming();
        for (GameObject* o : objects)
            Object::destroy(*o);
        // A frame of zero length follows the destroys while the clock is stopped, so clearing up
        // isn't charged to carving.
        Engine::current().runFrame(0.0f);
        state.ResumeTiming();
    }
    state.counters["obstacles"] = boxCount;
    state.counters["per_carve"] = perIteration();
}
BENCHMARK(BM_NavCarve200Obstacles)->UseRealTime()->Unit(benchmark::kMillisecond);

// Corner to corner for infantry, round static crates and carved ones.
void BM_NavPathAcrossMap(benchmark::State& state) {
    BenchWorld world;
    world.addObstacles();
    NavigationWorld::get().syncObstacles();
    // Crate centres stay within 90 and a 6 x 6 crate reaches at most 4.3 from its centre, so no
    // crate covers the ends at 95.
    const Vector3 from(-95, groundAt(-95, -95), -95);
    const Vector3 to(95, groundAt(95, 95), 95);
    std::vector<Vector3> corners;
    bool found = false;
    for (auto _ : state)
        found = NavMesh::calculatePath(from, to, corners, 0);
    // Untimed check that the other sizes get across too; one failure fails the run.
    for (const Walker& w : walkers)
        found = found && NavMesh::calculatePath(from, to, corners, w.type.id);
    if (!found)
        state.SkipWithError("no path across the map");
    // The check left the last walker's corners in the vector, so the infantry path is found again
    // before counting.
    NavMesh::calculatePath(from, to, corners, 0);
    state.counters["corners"] = static_cast<double>(corners.size());
    state.counters["per_path"] = perIteration();
}
BENCHMARK(BM_NavPathAcrossMap)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kx
