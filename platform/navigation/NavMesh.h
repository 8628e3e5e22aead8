#pragma once

#include "platform/math/Vector3.h"

#include <vector>

namespace kx {

struct NavMeshHit {
    Vector3 position;
    float distance = 0.0f;
    bool hit = false;
};

// Queries on the newest mesh of an agent type.
class NavMesh {
public:
    static bool samplePosition(const Vector3& position, NavMeshHit& hit, float maxDistance,
                               int agentTypeId = 0);
    // Straight-line corners from start to end; false when no path joins them (the corners then
    // lead as near as the mesh allows).
    static bool calculatePath(const Vector3& start, const Vector3& end, std::vector<Vector3>& corners,
                              int agentTypeId = 0);
};

} // namespace kx
