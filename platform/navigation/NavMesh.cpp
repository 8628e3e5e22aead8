/*
 * Answers one-off questions about an agent type's mesh: the nearest point to a position, and the
 * corners of a route between two points. Each call checks its input, fetches the mesh from
 * NavigationWorld and keeps nothing afterwards. An agent's own walk is not involved.
 */
#include "platform/navigation/NavMesh.h"

#include "platform/base/Log.h"
#include "platform/navigation/NavMeshData.h"
#include "platform/navigation/NavigationWorld.h"

#include <array>
#include <cmath>

namespace kx {
namespace {

constexpr int maxPath = 2048;
constexpr int maxCorners = 512;

} // namespace

// hit is reset first, so a false result never leaves old values in it.
bool NavMesh::samplePosition(const Vector3& position, NavMeshHit& hit, float maxDistance, int agentTypeId) {
    hit = NavMeshHit{};
    // Written as a negated comparison because NaN fails every comparison and is refused too.
    if (!position.isFinite() || !(maxDistance >= 0.0f) || !std::isfinite(maxDistance)) {
        Log::warning("navigation: samplePosition refused {} within {}", position.toString(), maxDistance);
        return false;
    }
    const std::shared_ptr<NavMeshData> mesh = NavigationWorld::get().mesh(agentTypeId);
    if (!mesh)
        return false;
    Vector3 point;
    if (!mesh->nearest(position, {maxDistance, maxDistance, maxDistance}, point))
        return false;
    // The search covers a box, whose corners reach beyond maxDistance. With a limit of 1, a point
    // 0.9 away on both x and z is about 1.27 off and is turned down.
    const float distance = Vector3::distance(position, point);
    if (distance > maxDistance)
        return false;
    hit = {point, distance, true};
    return true;
}

bool NavMesh::calculatePath(const Vector3& start, const Vector3& end, std::vector<Vector3>& corners,
                            int agentTypeId) {
    // Cleared before any check, so failures return no stale corners.
    corners.clear();
    if (!start.isFinite() || !end.isFinite()) {
        Log::warning("navigation: calculatePath refused {} to {}", start.toString(), end.toString());
        return false;
    }
    const std::shared_ptr<NavMeshData> mesh = NavigationWorld::get().mesh(agentTypeId);
    if (!mesh)
        return false;
    Vector3 from, to;
    const dtPolyRef startRef = mesh->nearest(start, navPlaceReach, from);
    const dtPolyRef endRef = startRef ? mesh->nearest(end, navTargetReach, to) : 0;
    if (!endRef)
        return false;
    dtNavMeshQuery& query = mesh->query();
    std::vector<dtPolyRef> polys(maxPath);
    float s[3], e[3];
    toDetour(from, s);
    toDetour(to, e);
    int count = 0;
    if (dtStatusFailed(
            query.findPath(startRef, endRef, s, e, &mesh->filter(), polys.data(), &count, maxPath)) ||
        count == 0)
        return false;
    const bool complete = polys[static_cast<size_t>(count) - 1] == endRef;
    // The search ended short of the target, so the end moves to the closest point on the last
    // polygon reached. The corners are still filled in, though the result is false.
    if (!complete) {
        float nearest[3];
        query.closestPointOnPoly(polys[static_cast<size_t>(count) - 1], e, nearest, nullptr);
        toDetour(fromDetour(nearest), e);
    }
    std::vector<float> verts(maxCorners * 3);
    int n = 0;
    // Writes at most maxCorners points; n tells how many are there to copy.
    query.findStraightPath(s, e, polys.data(), count, verts.data(), nullptr, nullptr, &n, maxCorners);
    for (int i = 0; i < n; ++i)
        corners.push_back(fromDetour(&verts[static_cast<size_t>(i) * 3]));
    return complete;
}

} // namespace kx
