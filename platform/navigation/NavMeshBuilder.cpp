/*
 * Builds a tiled navigation mesh from triangles. Bounds and agent size give a voxel grid,
 * triangles are sorted into tiles, and worker threads voxelise the tiles into compressed height
 * layers. Those layers go into a Detour tile cache, which then produces the polygons, so tiles can
 * later be rebuilt from their layers without the triangles. The mesh is sized by the number of
 * layers, so all tiles must be voxelised before it is initialised.
 */
#include "platform/navigation/NavMeshBuilder.h"

#include "platform/base/Log.h"
#include "platform/navigation/NavMeshData.h"

#include <DetourCommon.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace kx {
namespace {

constexpr float maxSimplificationError = 1.3f;
constexpr int maxObstacles = 2048;
constexpr int maxWorkers = 16;

// Voxel grid and walker sizes in cells, shared by every tile.
struct Grid {
    // cs and ch are the cell's width and height in world units, slope is in degrees, and the
    // walkable sizes, tileSize and border count cells.
    float cs = 0.0f;
    float ch = 0.0f;
    float slope = 45.0f;
    int walkableHeight = 0;
    int walkableClimb = 0;
    int walkableRadius = 0;
    int tileSize = 64;
    int border = 0;
    float bmin[3] = {};
    float bmax[3] = {};
    int tilesX = 0;
    int tilesZ = 0;

    float tileWidth() const { return static_cast<float>(tileSize) * cs; }
};

struct LayerData {
    // Allocated by Detour and owned here until addTile accepts it.
    unsigned char* data = nullptr;
    int size = 0;
};

// Compressed tile-cache layers of every tile, in tile order.
using TileLayers = std::vector<std::vector<LayerData>>;

// Triangle lists per tile (border included), packed: tile t owns tris[start[t] .. start[t + 1]).
struct Buckets {
    // Has one entry more than there are tiles, so the last tile also has an end.
    std::vector<int> start;
    std::vector<int> tris;
};

// Never so fine that the agent's radius and the tile border no longer fit a layer's byte-sized width.
float cellSizeFor(const NavMeshBuildSettings& s) {
    // Three cells to the radius by default: 0.5 gives about 0.167. The lower limits also cover a
    // zero radius, and a non-finite size falls back to 0.1.
    const float cs = s.cellSize > 0.0f ? s.cellSize : s.agent.radius / 3.0f;
    return std::isfinite(cs) ? std::max({cs, 0.02f, s.agent.radius / 50.0f}) : 0.1f;
}

// Height cells are half a cell across, but never so tall that the agent's step spans under two of
// them: slopes and steps would stop connecting.
float cellHeightFor(const NavMeshBuildSettings& s, float cs) {
    // With cells 0.2 across and a step of 0.1, the height becomes 0.05 instead of 0.1, so the step
    // spans two cells.
    float ch = 0.5f * cs;
    if (s.agent.maxClimb > 0.0f)
        ch = std::min(ch, 0.5f * s.agent.maxClimb);
    return std::max(ch, 0.01f);
}

// Intersects the vertices' box with clip; a clip of zero size means no limit. False when nothing
// is left to build on. Flat ground is fine, so y may have no extent while x and z must have some.
bool boundsOf(const std::vector<float>& verts, const Bounds& clip, float* bmin, float* bmax) {
    if (verts.empty())
        return false;
    rcCalcBounds(verts.data(), static_cast<int>(verts.size() / 3), bmin, bmax);
    const Vector3 size = clip.size();
    if (size.x != 0.0f || size.y != 0.0f || size.z != 0.0f) {
        for (int i = 0; i < 3; ++i) {
            bmin[i] = std::max(bmin[i], clip.min()[i]);
            bmax[i] = std::min(bmax[i], clip.max()[i]);
        }
    }
    return bmin[0] < bmax[0] && bmin[2] < bmax[2] && bmin[1] <= bmax[1];
}

// Turns world sizes into cells, rounding height and radius up and climb down, so the mesh errs
// toward the cautious side. Radius 0.5, height 2 and climb 0.4 with default cells give ch 0.083,
// walkableHeight 24, walkableClimb 4 and walkableRadius 3.
Grid configure(const NavMeshBuildSettings& s, const float* bmin, const float* bmax) {
    Grid g;
    g.cs = cellSizeFor(s);
    g.ch = cellHeightFor(s, g.cs);
    g.slope = std::clamp(s.agent.maxSlope, 0.0f, 89.0f);
    // The 1e-4 absorbs rounding error: a ratio of 24.000001 should stay 24 and not become 25.
    g.walkableHeight = std::max(3, static_cast<int>(std::ceil(s.agent.height / g.ch - 1e-4f)));
    g.walkableClimb = std::max(0, static_cast<int>(std::floor(s.agent.maxClimb / g.ch + 1e-4f)));
    g.walkableRadius = std::max(0, static_cast<int>(std::ceil(s.agent.radius / g.cs - 1e-4f)));
    // Room for erosion to see geometry beyond the tile's edge, plus 3 cells. cellSizeFor holds the
    // radius to 50 cells, so border is at most 53 and the upper limit below at least 149, which
    // keeps the clamp's range valid.
    g.border = g.walkableRadius + 3;
    // Layers store their size in a byte.
    g.tileSize = std::clamp(s.tileSize, 16, 255 - 2 * g.border);
    rcVcopy(g.bmin, bmin);
    rcVcopy(g.bmax, bmax);
    int w = 0, h = 0;
    rcCalcGridSize(bmin, bmax, g.cs, &w, &h);
    // Rounds up, so a partly filled last tile is kept: 100 cells in tiles of 64 make (100 + 63) /
    // 64 = 2.
    g.tilesX = std::max(1, (w + g.tileSize - 1) / g.tileSize);
    g.tilesZ = std::max(1, (h + g.tileSize - 1) / g.tileSize);
    return g;
}

// A counting sort in two passes: the first finds each triangle's tile range and counts per tile,
// the second places the indices. A triangle is listed in every tile its box touches, so it can
// appear more than once.
Buckets bucketTriangles(const Grid& g, const std::vector<float>& verts, const std::vector<int>& tris) {
    const float tw = g.tileWidth();
    // Widens each triangle's box by the border, because buildTile also voxelises that strip of its
    // neighbours.
    const float margin = static_cast<float>(g.border) * g.cs;
    const int tiles = g.tilesX * g.tilesZ;
    std::vector<int> ranges; // x0, x1, z0, z1 per triangle; x0 > x1 when it misses the grid
    ranges.reserve(tris.size() / 3 * 4);
    Buckets b;
    b.start.assign(static_cast<size_t>(tiles) + 1, 0);
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        float lo[3], hi[3];
        rcVcopy(lo, &verts[static_cast<size_t>(tris[t]) * 3]);
        rcVcopy(hi, lo);
        for (size_t k = 1; k < 3; ++k) {
            rcVmin(lo, &verts[static_cast<size_t>(tris[t + k]) * 3]);
            rcVmax(hi, &verts[static_cast<size_t>(tris[t + k]) * 3]);
        }
        // Clamping to -1 and count lets a triangle off the grid end up with an empty range. With 4
        // tiles, one to the left has x1 = -1, and one to the right has x0 = 4 while x1 is cut to
        // 3.
        auto cell = [&](float v, int axis, int count) {
            return std::clamp(static_cast<int>(std::floor((v - g.bmin[axis]) / tw)), -1, count);
        };
        int x0 = cell(lo[0] - margin, 0, g.tilesX), x1 = cell(hi[0] + margin, 0, g.tilesX);
        int z0 = cell(lo[2] - margin, 2, g.tilesZ), z1 = cell(hi[2] + margin, 2, g.tilesZ);
        x0 = std::max(x0, 0), z0 = std::max(z0, 0);
        x1 = std::min(x1, g.tilesX - 1), z1 = std::min(z1, g.tilesZ - 1);
        // Entirely above or below the grid: emptying the x range makes both passes skip it.
        if (hi[1] < g.bmin[1] || lo[1] > g.bmax[1])
            x1 = -1;
        // Stored for misses too, so the row number stays equal to the triangle number in the
        // second pass.
        ranges.insert(ranges.end(), {x0, x1, z0, z1});
        for (int z = z0; x0 <= x1 && z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                ++b.start[static_cast<size_t>(z * g.tilesX + x) + 1];
    }
    // Counts were put one slot late, so the running sum yields starts directly: counts 2, 0, 3
    // become 0, 2, 2, 5.
    for (int i = 0; i < tiles; ++i)
        b.start[static_cast<size_t>(i) + 1] += b.start[static_cast<size_t>(i)];
    b.tris.resize(static_cast<size_t>(b.start.back()));
    // The next free slot of each tile, kept apart so that start is not disturbed.
    std::vector<int> fill(b.start.begin(), b.start.end() - 1);
    for (size_t t = 0; t < ranges.size() / 4; ++t) {
        const int* r = &ranges[t * 4];
        for (int z = r[2]; r[0] <= r[1] && z <= r[3]; ++z)
            for (int x = r[0]; x <= r[1]; ++x)
                b.tris[static_cast<size_t>(fill[static_cast<size_t>(z * g.tilesX + x)]++)] =
                    static_cast<int>(t);
    }
    return b;
}

// Holds references, so what it points to must outlive buildTiles; the workers are joined before
// that returns.
struct TileInput {
    const Grid& grid;
    const std::vector<float>& verts;
    const std::vector<int>& tris;
    const std::vector<unsigned char>& areas;
    const Buckets& buckets;
    dtTileCacheCompressor& compressor;
};

// Packs each layer with the header the tile cache expects. The caller takes over the returned
// buffers; a layer that fails to pack is left out.
std::vector<LayerData> compressLayers(const rcHeightfieldLayerSet& set, int tx, int tz,
                                      dtTileCacheCompressor& compressor) {
    std::vector<LayerData> out;
    for (int i = 0; i < set.nlayers; ++i) {
        const rcHeightfieldLayer& layer = set.layers[i];
        dtTileCacheLayerHeader header;
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        // Detour calls the second tile axis y; in the world it runs along z.
        header.ty = tz;
        header.tlayer = i;
        dtVcopy(header.bmin, layer.bmin);
        dtVcopy(header.bmax, layer.bmax);
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);
        LayerData data;
        if (dtStatusSucceed(dtBuildTileCacheLayer(&compressor, &header, layer.heights, layer.areas,
                                                  layer.cons, &data.data, &data.size)))
            out.push_back(data);
    }
    return out;
}

// Voxelises one tile and splits it into height layers, the form the tile cache rebuilds from.
std::vector<LayerData> buildTile(rcContext& ctx, const TileInput& in, int tx, int tz) {
    // An empty result means the tile has nothing to stand on or a step failed; build simply leaves
    // such a tile out.
    const Grid& g = in.grid;
    const int tile = tz * g.tilesX + tx;
    const int first = in.buckets.start[static_cast<size_t>(tile)];
    const int last = in.buckets.start[static_cast<size_t>(tile) + 1];
    if (first == last)
        return {};
    const float margin = static_cast<float>(g.border) * g.cs;
    float bmin[3], bmax[3];
    rcVcopy(bmin, g.bmin);
    rcVcopy(bmax, g.bmax);
    // Moves to the tile and one border back. For tx 2 with 64 cells and a border of 6, the grid
    // covers cells 122 to 198, the 76 that size works out to. The height range stays that of the
    // whole grid, so neighbouring tiles share the same height cells.
    bmin[0] += static_cast<float>(tx) * g.tileWidth() - margin;
    bmin[2] += static_cast<float>(tz) * g.tileWidth() - margin;
    bmax[0] = bmin[0] + g.tileWidth() + 2.0f * margin;
    bmax[2] = bmin[2] + g.tileWidth() + 2.0f * margin;
    const int size = g.tileSize + 2 * g.border;

    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* compact = rcAllocCompactHeightfield();
    rcHeightfieldLayerSet* layers = rcAllocHeightfieldLayerSet();
    std::vector<LayerData> out;
    if (solid && compact && layers && rcCreateHeightfield(&ctx, *solid, size, size, bmin, bmax, g.cs, g.ch)) {
        for (int i = first; i < last; ++i) {
            const size_t t = static_cast<size_t>(in.buckets.tris[static_cast<size_t>(i)]);
            const int* tri = &in.tris[t * 3];
            // Triangles too steep to walk on go in as well, with area 0, so that they still take
            // up space and block headroom.
            rcRasterizeTriangle(
                &ctx, &in.verts[static_cast<size_t>(tri[0]) * 3], &in.verts[static_cast<size_t>(tri[1]) * 3],
                &in.verts[static_cast<size_t>(tri[2]) * 3], in.areas[t], *solid, g.walkableClimb);
        }
        // This filter can make spans walkable, while the next two only take that away, so it has
        // to run first.
        rcFilterLowHangingWalkableObstacles(&ctx, g.walkableClimb, *solid);
        rcFilterLedgeSpans(&ctx, g.walkableHeight, g.walkableClimb, *solid);
        rcFilterWalkableLowHeightSpans(&ctx, g.walkableHeight, *solid);
        // Each stage needs the one before it, and the chain stops at the first failure. Erosion
        // shrinks the ground by the agent's radius, so paths for its centre keep clear of walls.
        if (rcBuildCompactHeightfield(&ctx, g.walkableHeight, g.walkableClimb, *solid, *compact) &&
            rcErodeWalkableArea(&ctx, g.walkableRadius, *compact) &&
            rcBuildHeightfieldLayers(&ctx, *compact, g.border, g.walkableHeight, *layers))
            out = compressLayers(*layers, tx, tz, in.compressor);
    }
    // Reached on every path, including failed allocations; the free functions accept null.
    rcFreeHeightfieldLayerSet(layers);
    rcFreeCompactHeightfield(compact);
    rcFreeHeightField(solid);
    return out;
}

// Each worker takes the next tile number from the atomic counter, so slow tiles do not hold up the
// rest. result has its full size beforehand and every tile writes its own slot, so the results
// need no lock and keep tile order.
TileLayers buildTiles(const TileInput& in) {
    const int tiles = in.grid.tilesX * in.grid.tilesZ;
    TileLayers result(static_cast<size_t>(tiles));
    std::atomic<int> next{0};
    auto work = [&] {
        // One context per thread, with logging and timers off.
        rcContext ctx(false);
        for (int i = next++; i < tiles; i = next++)
            result[static_cast<size_t>(i)] = buildTile(ctx, in, i % in.grid.tilesX, i / in.grid.tilesX);
    };
    const int hardware = static_cast<int>(std::thread::hardware_concurrency());
    // hardware_concurrency may return 0, which the clamp turns into 1. The calling thread is one
    // of the workers, so the pool gets one fewer.
    const int workers = std::clamp(std::min(hardware, tiles), 1, maxWorkers);
    std::vector<std::thread> pool;
    for (int i = 1; i < workers; ++i)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();
    return result;
}

// Sizes the tile cache and the mesh for the layers actually built. False when their number leaves
// too few bits for polygons or when data refuses the parameters.
bool initData(NavMeshData& data, const Grid& g, const NavMeshAgentType& agent, int layerCount) {
    dtTileCacheParams cache{};
    rcVcopy(cache.orig, g.bmin);
    cache.cs = g.cs;
    cache.ch = g.ch;
    cache.width = g.tileSize;
    cache.height = g.tileSize;
    // The cache wants these three in world units, unlike the cell counts in Grid.
    cache.walkableHeight = agent.height;
    cache.walkableRadius = agent.radius;
    cache.walkableClimb = agent.maxClimb;
    cache.maxSimplificationError = maxSimplificationError;
    // Every layer takes a tile slot of its own, so layers are counted here and not grid tiles.
    cache.maxTiles = std::max(1, layerCount);
    cache.maxObstacles = maxObstacles;

    // Poly refs are 32 bits: salt (at least 10), tile and polygon indices share them.
    const int tileBits = static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned int>(cache.maxTiles))));
    // 100 layers round up to 128, which takes 7 bits and leaves 15, or 32768 polygons per tile. At
    // least 8 must remain, so 14 tile bits, 16384 layers, is the limit.
    const int polyBits = 22 - tileBits;
    if (polyBits < 8) {
        Log::error("navigation: {} layers of tiles are too many for one mesh", layerCount);
        return false;
    }
    dtNavMeshParams mesh{};
    rcVcopy(mesh.orig, g.bmin);
    mesh.tileWidth = g.tileWidth();
    mesh.tileHeight = g.tileWidth();
    mesh.maxTiles = 1 << tileBits;
    mesh.maxPolys = 1 << polyBits;
    return data.init(cache, mesh);
}

} // namespace

// Returns null when there is no ground within the bounds or when no polygon comes out of it.
std::shared_ptr<NavMeshData> NavMeshBuilder::build(const NavTriangles& triangles,
                                                   const NavMeshBuildSettings& settings) {
    std::vector<float> verts;
    verts.reserve(triangles.vertices.size() * 3);
    for (const Vector3& v : triangles.vertices)
        verts.insert(verts.end(), {v.x, v.y, v.z});
    float bmin[3], bmax[3];
    if (triangles.triangleCount() == 0 || !boundsOf(verts, settings.bounds, bmin, bmax))
        return nullptr;
    const Grid grid = configure(settings, bmin, bmax);
    const std::vector<int>& tris = triangles.indices;
    const int triCount = static_cast<int>(triangles.triangleCount());

    // Starts at 0, not walkable; marking changes just the triangles within the slope limit.
    std::vector<unsigned char> areas(static_cast<size_t>(triCount), 0);
    rcContext ctx(false);
    rcMarkWalkableTriangles(&ctx, grid.slope, verts.data(), static_cast<int>(triangles.vertices.size()),
                            tris.data(), triCount, areas.data());

    // Created before the tiles because the workers compress with its compressor.
    auto data = std::make_shared<NavMeshData>(settings.agent, grid.cs, grid.ch);
    const Buckets buckets = bucketTriangles(grid, verts, tris);
    TileLayers tiles = buildTiles({grid, verts, tris, areas, buckets, data->compressor()});

    int layerCount = 0;
    for (const auto& t : tiles)
        layerCount += static_cast<int>(t.size());
    const bool ready = layerCount > 0 && initData(*data, grid, settings.agent, layerCount);
    // A layer that is accepted belongs to the cache, which frees it. Those refused, or all of them
    // when the mesh is not ready, are freed here. From now on tiles may be asked whether it is
    // empty, but its buffers must not be read.
    for (const auto& t : tiles)
        for (const LayerData& layer : t)
            if (!ready || dtStatusFailed(data->tileCache().addTile(layer.data, layer.size,
                                                                   DT_COMPRESSEDTILE_FREE_DATA, nullptr)))
                dtFree(layer.data);
    if (!ready)
        return nullptr;
    // Runs after all layers are in, since the cache builds the polygons of a tile from every layer
    // stored at that place.
    for (int z = 0; z < grid.tilesZ; ++z)
        for (int x = 0; x < grid.tilesX; ++x)
            if (!tiles[static_cast<size_t>(z * grid.tilesX + x)].empty())
                data->tileCache().buildNavMeshTilesAt(x, z, &data->navMesh());
    // Layers can exist without any walkable polygon, for example when erosion leaves nothing of a
    // narrow ledge.
    if (data->polygonCount() == 0)
        return nullptr;
    return data;
}

} // namespace kx
