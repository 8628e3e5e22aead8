#pragma once

#include "platform/math/Vector3.h"
#include "platform/navigation/NavMeshAgentType.h"
#include "platform/navigation/NavObstacleBox.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace kx {

// How far queries look for the mesh (half extents of the search box).
inline constexpr Vector3 navPlaceReach{2.0f, 3.0f, 2.0f};     // an agent or path start standing on it
inline constexpr Vector3 navWarpReach{3.0f, 3.0f, 3.0f};      // warping onto it
inline constexpr Vector3 navTargetReach{25.0f, 25.0f, 25.0f}; // a destination, reachable or not

inline void toDetour(const Vector3& v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
inline Vector3 fromDetour(const float* v) {
    return {v[0], v[1], v[2]};
}

// The Detour side of one build: the tiled mesh, the tile cache that rebuilds tiles around carving
// obstacles, and the query object everything searches with.
class NavMeshData {
public:
    NavMeshData(const NavMeshAgentType& agent, float cellSize, float cellHeight);
    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    // Build side: allocates the mesh and tile cache; false when Detour refuses the parameters.
    bool init(const dtTileCacheParams& cacheParams, const dtNavMeshParams& meshParams);
    dtTileCache& tileCache() { return *cache_; }
    dtNavMesh& navMesh() const { return *mesh_; }
    dtNavMeshQuery& query() const { return *query_; }
    const dtQueryFilter& filter() const { return filter_; }
    // Stateless, so the builder's workers may share it.
    dtTileCacheCompressor& compressor() { return compressor_; }

    const NavMeshAgentType& agentType() const { return agent_; }
    float cellSize() const { return cellSize_; }
    float cellHeight() const { return cellHeight_; }
    int polygonCount() const;

    // Polygon nearest to position within halfExtents (0 when none), and the point on it.
    dtPolyRef nearest(const Vector3& position, const Vector3& halfExtents, Vector3& point,
                      bool* overPolygon = nullptr) const;

    // Carving obstacles, by the navigation world's ids. Changes wait for applyObstacles().
    void setObstacle(int id, const NavObstacleBox& box);
    void removeObstacle(int id);
    bool hasChanges() const { return !changes_.empty(); }
    // Rebuilds every tile the queued changes touch, to completion; true when there were any.
    // Touches nothing outside this mesh (not even the log), so meshes may apply side by side.
    bool applyObstacles();
    // Logs what the last applies could not do.
    void reportProblems();
    // Goes up with each applied change; agents compare it to know when to check their paths.
    uint64_t revision() const { return revision_; }

private:
    struct PassThrough : dtTileCacheCompressor {
        int maxCompressedSize(int bufferSize) override { return bufferSize; }
        dtStatus compress(const unsigned char* buffer, int bufferSize, unsigned char* compressed,
                          int maxCompressedSize, int* compressedSize) override;
        dtStatus decompress(const unsigned char* compressed, int compressedSize, unsigned char* buffer,
                            int maxBufferSize, int* bufferSize) override;
    };
    struct WalkableFlags : dtTileCacheMeshProcess {
        void process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                     unsigned short* polyFlags) override;
    };
    struct MeshDeleter {
        void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
        void operator()(dtTileCache* c) const { dtFreeTileCache(c); }
        void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
    };

    struct Change {
        bool add = false;
        NavObstacleBox box;
    };

    void add(int id, const NavObstacleBox& box);
    dtObstacleRef addPiece(const Vector3& center, const Vector3& half, float yaw);
    void remove(dtObstacleRef ref);
    // Rebuilds first when the tile cache could not take one more request touching these bounds.
    void makeRoomFor(const float* bmin, const float* bmax);
    void rebuildTouchedTiles();
    // Orders changes tile by tile, so that one round of rebuilds covers as many as it can.
    int tileKey(const Vector3& position) const;

    NavMeshAgentType agent_;
    float cellSize_;
    float cellHeight_;
    PassThrough compressor_;
    WalkableFlags meshProcess_;
    dtTileCacheAlloc allocator_;
    dtQueryFilter filter_;
    // Freed in reverse: the query first, then the cache, then the mesh both refer to.
    std::unique_ptr<dtNavMesh, MeshDeleter> mesh_;
    std::unique_ptr<dtTileCache, MeshDeleter> cache_;
    std::unique_ptr<dtNavMeshQuery, MeshDeleter> query_;

    // A box wider than a tile is carved in pieces: the cache cuts one into a few tiles only.
    std::unordered_map<int, std::vector<dtObstacleRef>> obstacles_;
    std::map<int, Change> changes_; // the last change of each obstacle since the last apply
    std::vector<dtCompressedTileRef> pendingTiles_;
    int pendingRequests_ = 0;
    int refused_ = 0; // obstacles the cache had no room for
    bool rebuildFailed_ = false;
    uint64_t revision_ = 0;
};

} // namespace kx
