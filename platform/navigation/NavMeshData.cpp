/*
 * Queues obstacle changes by id and carves them into a tiled Detour mesh in batches. setObstacle
 * and removeObstacle only record the latest change; applyObstacles turns the record into tile
 * cache requests, removals first, and then rebuilds the touched tiles. Each request goes through
 * makeRoomFor, which tracks queued requests and distinct tiles and flushes through
 * rebuildTouchedTiles before a cache queue would overflow. init has to succeed before anything
 * that uses the mesh, cache or query.
 */
#include "platform/navigation/NavMeshData.h"

#include "platform/base/Log.h"

#include <DetourNavMeshBuilder.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kx {
namespace {

// Size of the query's node pool, which bounds how far one search can spread.
constexpr int queryNodes = 16384;
// The tile cache silently drops work past these (its request and rebuild queues).
constexpr int maxRequests = 64;
constexpr int maxTileUpdates = 64;
constexpr unsigned short walkableFlag = 1;

} // namespace

// Tiles are stored as they are, so the compressed size equals the input size and maxCompressedSize
// can hand back its argument unchanged.
dtStatus NavMeshData::PassThrough::compress(const unsigned char* buffer, int bufferSize,
                                            unsigned char* compressed, int maxCompressedSize,
                                            int* compressedSize) {
    if (bufferSize > maxCompressedSize)
        return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
    *compressedSize = bufferSize;
    return DT_SUCCESS;
}

dtStatus NavMeshData::PassThrough::decompress(const unsigned char* compressed, int compressedSize,
                                              unsigned char* buffer, int maxBufferSize, int* bufferSize) {
    if (compressedSize > maxBufferSize)
        return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
    *bufferSize = compressedSize;
    return DT_SUCCESS;
}

// The cache calls this for each tile it builds, carved ones included, so the flags survive a
// rebuild. Polygons of another area get 0 and drop out of searches through filter_.
void NavMeshData::WalkableFlags::process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                                         unsigned short* polyFlags) {
    // The default query filter passes only flagged polygons.
    for (int i = 0; i < params->polyCount; ++i)
        polyFlags[i] = polyAreas[i] == DT_TILECACHE_WALKABLE_AREA ? walkableFlag : 0;
}

NavMeshData::NavMeshData(const NavMeshAgentType& agent, float cellSize, float cellHeight)
    : agent_(agent), cellSize_(cellSize), cellHeight_(cellHeight) {
    filter_.setIncludeFlags(walkableFlag);
}

NavMeshData::~NavMeshData() = default;

bool NavMeshData::init(const dtTileCacheParams& cacheParams, const dtNavMeshParams& meshParams) {
    mesh_.reset(dtAllocNavMesh());
    cache_.reset(dtAllocTileCache());
    query_.reset(dtAllocNavMeshQuery());
    if (!mesh_ || !cache_ || !query_)
        return false;
    // The cache keeps the three helper pointers, so they point at members, which are declared
    // ahead of cache_ and so outlive it.
    return dtStatusSucceed(mesh_->init(&meshParams)) &&
           dtStatusSucceed(cache_->init(&cacheParams, &allocator_, &compressor_, &meshProcess_)) &&
           dtStatusSucceed(query_->init(mesh_.get(), queryNodes));
}

int NavMeshData::polygonCount() const {
    int count = 0;
    const dtNavMesh& mesh = *mesh_;
    // getMaxTiles counts slots, not tiles in use; a free slot has no header.
    for (int i = 0; i < mesh.getMaxTiles(); ++i)
        if (const dtMeshTile* tile = mesh.getTile(i); tile && tile->header)
            count += tile->header->polyCount;
    return count;
}

dtPolyRef NavMeshData::nearest(const Vector3& position, const Vector3& halfExtents, Vector3& point,
                               bool* overPolygon) const {
    float center[3], extents[3], found[3];
    toDetour(position, center);
    toDetour(halfExtents, extents);
    dtPolyRef ref = 0;
    bool over = false;
    // Detour can succeed with a ref of 0 when the box holds no polygon, so both are tested. point
    // and overPolygon are then left untouched.
    if (dtStatusFailed(query_->findNearestPoly(center, extents, &filter_, &ref, found, &over)) || !ref)
        return 0;
    point = fromDetour(found);
    if (overPolygon)
        *overPolygon = over;
    return ref;
}

// Keys sort by row along z, then by x within the row. With the origin at 0 and tiles 10 wide, x =
// 25 and z = 12 give tx = 2, tz = 1 and key 65538. floor puts a position just below the origin in
// tile -1, where a plain cast would give 0.
int NavMeshData::tileKey(const Vector3& position) const {
    const dtNavMeshParams* params = mesh_->getParams();
    const int tx = static_cast<int>(std::floor((position.x - params->orig[0]) / params->tileWidth));
    const int tz = static_cast<int>(std::floor((position.z - params->orig[2]) / params->tileHeight));
    return tz * 65536 + tx;
}

// Call once before each cache request, as it also counts that request. With 60 tiles pending, a
// box over 6 tiles of which 2 are pending brings 4 fresh ones: 64 still fits. With only 1 pending
// it would be 65, so the queue is flushed first and all 6 are listed anew.
void NavMeshData::makeRoomFor(const float* bmin, const float* bmax) {
    dtCompressedTileRef touched[DT_MAX_TOUCHED_TILES];
    int count = 0;
    cache_->queryTiles(bmin, bmax, touched, &count, DT_MAX_TOUCHED_TILES);
    auto pending = [&](dtCompressedTileRef t) {
        return std::find(pendingTiles_.begin(), pendingTiles_.end(), t) != pendingTiles_.end();
    };
    int fresh = 0;
    for (int i = 0; i < count; ++i)
        fresh += !pending(touched[i]);
    if (pendingRequests_ + 1 > maxRequests || static_cast<int>(pendingTiles_.size()) + fresh > maxTileUpdates)
        rebuildTouchedTiles();
    for (int i = 0; i < count; ++i)
        if (!pending(touched[i]))
            pendingTiles_.push_back(touched[i]);
    ++pendingRequests_;
}

// Replaces a change still queued for the id, so a box moved five times between applies is carved
// once, at its last place.
void NavMeshData::setObstacle(int id, const NavObstacleBox& box) {
    changes_[id] = {true, box};
}

void NavMeshData::removeObstacle(int id) {
    changes_[id] = {false, {}};
}

void NavMeshData::add(int id, const NavObstacleBox& box) {
    // Grown by the agent so that the mesh keeps its centre clear of the box, and reaching down by
    // the agent's height: nothing walks under a box lower than itself.
    const Vector3 half = box.halfExtents + Vector3(agent_.radius, 0.5f * agent_.height, agent_.radius);
    // The half height grows by as much as the centre drops, so the top stays put. A box from y = 0
    // to 2 with an agent 2 high becomes -2 to 2.
    const Vector3 center = box.center - Vector3(0.0f, 0.5f * agent_.height, 0.0f);
    // Pieces no wider than a tile (a turned one by its bounding square), so each touches at most
    // two tiles a side.
    const float tile = mesh_->getParams()->tileWidth / (box.yaw == 0.0f ? 1.0f : 1.41f);
    // A half extent of 12 with tiles of 10 gives ceil(2.4) = 3 pieces. A flat box still gets one.
    auto pieces = [&](float extent) {
        return std::clamp(static_cast<int>(std::ceil(2.0f * extent / tile)), 1, 64);
    };
    // The cap keeps a huge extent from overflowing the cast to int in pieces.
    const int nx = pieces(std::min(half.x, 1e6f));
    const int nz = pieces(std::min(half.z, 1e6f));
    const Vector3 piece(half.x / static_cast<float>(nx), half.y, half.z / static_cast<float>(nz));
    const float c = std::cos(box.yaw), s = std::sin(box.yaw);
    std::vector<dtObstacleRef>& refs = obstacles_[id];
    for (int i = 0; i < nx; ++i)
        for (int k = 0; k < nz; ++k) {
            // Piece centres in the box's own frame: half.x = 12 in 3 pieces has piece.x = 4 and
            // centres at -8, 0 and 8.
            const float lx = piece.x * static_cast<float>(2 * i + 1) - half.x;
            const float lz = piece.z * static_cast<float>(2 * k + 1) - half.z;
            // The offset is turned by yaw about the box's centre; a quarter turn takes local +x to
            // world -z. A refused piece returns 0 and is not stored, while the others are still
            // carved.
            if (const dtObstacleRef ref =
                    addPiece(center + Vector3(c * lx + s * lz, 0.0f, c * lz - s * lx), piece, box.yaw))
                refs.push_back(ref);
        }
}

dtObstacleRef NavMeshData::addPiece(const Vector3& center, const Vector3& half, float yaw) {
    float c[3], h[3], bmin[3], bmax[3];
    toDetour(center, c);
    toDetour(half, h);
    Vector3 reach = half;
    if (yaw != 0.0f) {
        const float r = 1.41f * std::max(half.x, half.z); // the cache's own bound for a turned box
        reach = {r, half.y, r};
    }
    toDetour(center - reach, bmin);
    toDetour(center + reach, bmax);
    // Has to come before addBoxObstacle, since a flush afterwards would be too late to free a
    // place in the queue.
    makeRoomFor(bmin, bmax);
    dtObstacleRef ref = 0;
    const dtStatus status =
        yaw == 0.0f ? cache_->addBoxObstacle(bmin, bmax, &ref) : cache_->addBoxObstacle(c, h, yaw, &ref);
    if (dtStatusFailed(status)) {
        // Nothing was queued, so the count makeRoomFor added is taken back. The tiles stay listed,
        // which can only bring the next flush forward.
        --pendingRequests_;
        ++refused_;
        return 0;
    }
    return ref;
}

void NavMeshData::remove(dtObstacleRef ref) {
    // Null when the ref no longer names a live obstacle, so there is nothing to take out.
    const dtTileCacheObstacle* ob = cache_->getObstacleByRef(ref);
    if (!ob)
        return;
    float bmin[3], bmax[3];
    cache_->getObstacleBounds(ob, bmin, bmax);
    makeRoomFor(bmin, bmax);
    cache_->removeObstacle(ref);
}

bool NavMeshData::applyObstacles() {
    if (changes_.empty())
        return false;
    struct Removal {
        int key;
        dtObstacleRef ref;
    };
    struct Addition {
        int key;
        int id;
        NavObstacleBox box;
    };
    std::vector<Removal> removals;
    std::vector<Addition> additions;
    for (const auto& [id, change] : changes_) {
        // The old pieces go whether the change adds or removes, so a moved box is a removal plus
        // an addition. Erasing the entry lets add() start from an empty list.
        if (auto it = obstacles_.find(id); it != obstacles_.end()) {
            for (dtObstacleRef ref : it->second)
                if (const dtTileCacheObstacle* ob = cache_->getObstacleByRef(ref)) {
                    float bmin[3], bmax[3];
                    cache_->getObstacleBounds(ob, bmin, bmax);
                    removals.push_back({tileKey(fromDetour(bmin)), ref});
                }
            obstacles_.erase(it);
        }
        if (change.add)
            additions.push_back({tileKey(change.box.center), id, change.box});
    }
    changes_.clear();
    // changes_ is ordered by id and the sort is stable, so changes with the same key keep id
    // order.
    std::stable_sort(removals.begin(), removals.end(), [](auto& a, auto& b) { return a.key < b.key; });
    std::stable_sort(additions.begin(), additions.end(), [](auto& a, auto& b) { return a.key < b.key; });
    for (const Removal& r : removals)
        remove(r.ref);
    for (const Addition& a : additions)
        add(a.id, a.box);
    // Flushes what is still queued after the last makeRoomFor, so the mesh is current before
    // revision_ tells agents to look.
    rebuildTouchedTiles();
    ++revision_;
    return true;
}

// One update call rebuilds at most one tile, hence the loop until the cache reports it is up to
// date. The guard ends the loop if that never happens. A failure in any round stays marked until
// reportProblems clears it.
void NavMeshData::rebuildTouchedTiles() {
    pendingRequests_ = 0;
    pendingTiles_.clear();
    bool upToDate = false;
    for (int guard = 0; !upToDate && guard < 100000; ++guard)
        rebuildFailed_ |= dtStatusFailed(cache_->update(0.0f, mesh_.get(), &upToDate));
}

void NavMeshData::reportProblems() {
    if (refused_ > 0)
        Log::warning("navigation: {} carving obstacles left out of the {} mesh (too many)", refused_,
                     agent_.name);
    if (rebuildFailed_)
        Log::warning("navigation: tiles of the {} mesh could not be rebuilt around obstacles", agent_.name);
    refused_ = 0;
    rebuildFailed_ = false;
}

} // namespace kx
