#pragma once

#include "platform/math/Bounds.h"
#include "platform/navigation/NavMeshAgentType.h"
#include "platform/navigation/NavTriangles.h"

#include <memory>

namespace kx {

class NavMeshData;

struct NavMeshBuildSettings {
    NavMeshAgentType agent;
    float cellSize = 0.0f; // 0: radius / 3
    int tileSize = 64;     // cells along a tile's side
    Bounds bounds;         // zero size: all the triangles
};

// Turns world-space triangles into a tiled Detour mesh kept in a tile cache, so that carving
// obstacles can rebuild single tiles later. Tiles are voxelised on all cores; the result does not
// depend on how the work was shared.
class NavMeshBuilder {
public:
    // Null when nothing walkable was found.
    static std::shared_ptr<NavMeshData> build(const NavTriangles& triangles,
                                              const NavMeshBuildSettings& settings);
};

} // namespace kx
