/*
 * Walks one agent over its navigation mesh. Setting a target or warping first runs bind, which
 * joins the mesh of the agent's type; plan then snaps both ends to that mesh and fills corridor_.
 * From there step drives the walk: it notices outside pushes and rebuilt tiles, plans again when
 * replan_ is set, and hands over to move, which advances position_ and writes the transform. The
 * target is kept apart from the path, so it can outlive a lost path and be planned again.
 */
#include "platform/navigation/NavAgentState.h"

#include "platform/base/Log.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshData.h"
#include "platform/navigation/NavigationWorld.h"

#include <array>
#include <cmath>
#include <limits>

namespace kx {
namespace {

constexpr int maxPath = 1024;        // polygons in a corridor
constexpr int maxCorners = 8;        // looked ahead while walking
constexpr int maxStraightPath = 256; // corners reported
constexpr float replanDrift = 1.0f;  // pushed further than this off the path: plan anew
constexpr float arriveSlack = 0.01f;
constexpr float onMeshTolerance = 0.5f;

// Projects p onto the segment and clamps to its ends. With a at x 0, b at x 4 and p at x 6, t is
// 24 / 16 = 1.5, clamped to 1, so the distance is 2. A segment of zero length falls back to the
// distance to a, avoiding a division by zero.
float segmentDistance(const Vector3& p, const Vector3& a, const Vector3& b) {
    const Vector3 ab = b - a;
    const float len = ab.sqrMagnitude();
    const float t = len > 0.0f ? Mathf::clamp01(Vector3::dot(p - a, ab) / len) : 0.0f;
    return Vector3::distance(p, a + ab * t);
}

// Undoes the offset that write adds, so an untouched transform gives back written_, apart from
// rounding.
Vector3 feetOf(const NavMeshAgent& agent) {
    return agent.transform().position() - Vector3::up() * agent.baseOffset;
}

} // namespace

// The corridor needs its buffer before any reset. findPath is capped by the same maxPath, so a
// found path fits.
NavAgentState::NavAgentState() {
    corridor_.init(maxPath);
}

// Runs before anything else uses mesh_. Polygon references belong to one mesh, so losing or
// changing it drops the path and the placement but keeps the target, with replan_ set so that step
// picks it up again.
bool NavAgentState::bind(const NavMeshAgent& agent, bool syncObstacles) {
    NavigationWorld& world = NavigationWorld::get();
    std::shared_ptr<NavMeshData> mesh =
        syncObstacles ? world.mesh(agent.agentTypeId) : world.find(agent.agentTypeId);
    if (!mesh) {
        // warned_ is cleared once a mesh turns up, so a later loss is reported again.
        if (!warned_)
            Log::warning("navigation: agent '{}' has no mesh for agent type {}", agent.name(),
                         agent.agentTypeId);
        warned_ = true;
        // Let an old mesh go; a later one is joined from wherever the agent is then.
        mesh_.reset();
        hasPath_ = false;
        placed_ = false;
        replan_ = hasTarget_;
        stop();
        return false;
    }
    warned_ = false;
    if (mesh != mesh_) {
        // A rebuilt mesh: carry on from the current position.
        mesh_ = std::move(mesh);
        // Recorded here so that step does not take the new mesh's revision for an obstacle change.
        revision_ = mesh_->revision();
        hasPath_ = false;
        placed_ = false;
        replan_ = hasTarget_;
    }
    return true;
}

bool NavAgentState::setDestination(NavMeshAgent& agent, const Vector3& target) {
    if (!bind(agent, true))
        return false;
    target_ = target;
    hasTarget_ = true;
    replan_ = false;
    // With updatePosition off the transform says nothing about the walk, so an agent already
    // placed plans from its simulated position. If planning fails the target is dropped and step
    // stays idle.
    if (plan(agent.updatePosition || !placed_ ? feetOf(agent) : position_))
        return true;
    hasTarget_ = false;
    return false;
}

// Clears the path first, so a failure at any point leaves hasPath_ false. target_ is left alone;
// the callers decide whether to keep it.
bool NavAgentState::plan(const Vector3& from) {
    hasPath_ = false;
    complete_ = false;
    Vector3 start, end;
    const dtPolyRef startRef = mesh_->nearest(from, navPlaceReach, start);
    // A zero reference means nothing was found; without a start the search for the end is skipped.
    const dtPolyRef endRef = startRef ? mesh_->nearest(target_, navTargetReach, end) : 0;
    if (!endRef)
        return false;
    dtNavMeshQuery& query = mesh_->query();
    std::array<dtPolyRef, maxPath> polys;
    float s[3], e[3];
    toDetour(start, s);
    toDetour(end, e);
    int count = 0;
    if (dtStatusFailed(
            query.findPath(startRef, endRef, s, e, &mesh_->filter(), polys.data(), &count, maxPath)) ||
        count == 0)
        return false;
    // findPath also succeeds when the target is cut off, returning polygons toward it; the path is
    // whole when the last one is the target's.
    complete_ = polys[static_cast<size_t>(count) - 1] == endRef;
    if (!complete_) {
        // Partial: as near to the target as the mesh allows.
        float nearest[3];
        query.closestPointOnPoly(polys[static_cast<size_t>(count) - 1], e, nearest, nullptr);
        end = fromDetour(nearest);
        toDetour(end, e);
    }
    // The order matters: reset shrinks the corridor to the start polygon, then setCorridor puts in
    // the full list and the end point.
    corridor_.reset(startRef, s);
    corridor_.setCorridor(e, polys.data(), count);
    position_ = start;
    // Holds the unsnapped start. Storing the snapped point would make step see the snapping
    // distance as an outside push.
    written_ = from;
    destination_ = end;
    placed_ = true;
    hasPath_ = true;
    revision_ = mesh_->revision();
    return true;
}

// Moves the transform even when updatePosition is off. A point out of reach leaves the transform
// and path as bind left them. Once moved, the result is true even if planning to a kept target
// fails.
bool NavAgentState::warp(NavMeshAgent& agent, const Vector3& position) {
    if (!bind(agent, true))
        return false;
    Vector3 point;
    const dtPolyRef ref = mesh_->nearest(position, navWarpReach, point);
    if (!ref)
        return false;
    float p[3];
    toDetour(point, p);
    corridor_.reset(ref, p);
    position_ = point;
    placed_ = true;
    hasPath_ = false;
    stop();
    write(agent, point);
    if (hasTarget_)
        plan(point);
    return true;
}

// Looks up the mesh itself instead of calling bind, so asking changes no state of the walk. The
// search box is 0.1 to each side and 0.5 up and down; feet 0.4 above the mesh point pass if
// nearest also sets over.
bool NavAgentState::isOnNavMesh(const NavMeshAgent& agent) const {
    const std::shared_ptr<NavMeshData> mesh = NavigationWorld::get().mesh(agent.agentTypeId);
    if (!mesh)
        return false;
    const Vector3 feet = feetOf(agent);
    Vector3 point;
    bool over = false;
    return mesh->nearest(feet, {0.1f, onMeshTolerance, 0.1f}, point, &over) && over &&
           std::fabs(point.y - feet.y) <= onMeshTolerance;
}

// Ends the motion but keeps target and path. With speed_ at zero the next move ramps up from rest.
void NavAgentState::stop() {
    velocity_ = Vector3::zero();
    speed_ = 0.0f;
}

// position_ and placed_ stay, so the agent still knows where it stands on the mesh.
void NavAgentState::resetPath() {
    hasTarget_ = false;
    hasPath_ = false;
    complete_ = false;
    replan_ = false;
    stop();
}

// One tick, in a fixed order: join the mesh, take in outside moves, check for rebuilt tiles, plan
// if needed, then move. The earlier checks just set replan_, so several reasons in one tick lead
// to a single plan.
void NavAgentState::step(NavMeshAgent& agent, float dt) {
    if (!bind(agent, false))
        return;
    if (!hasTarget_) {
        stop();
        return;
    }
    const Vector3 feet = feetOf(agent);
    // The squared limit of 1e-8 is 0.0001 units, which lets rounding from adding and removing
    // baseOffset pass unnoticed.
    if (!replan_ && hasPath_ && agent.updatePosition && (feet - written_).sqrMagnitude() > 1e-8f) {
        // Something else moved the transform: carry on from there, or plan anew when it left the path.
        float p[3];
        toDetour(feet, p);
        // Distance is tested before movePosition, which alters the corridor. A push of 0.6 slides
        // along the corridor, one of 1.5 plans anew.
        if (distanceToPath(feet) > replanDrift ||
            !corridor_.movePosition(p, &mesh_->query(), &mesh_->filter()))
            replan_ = true;
        else
            position_ = fromDetour(corridor_.getPos());
    }
    if (mesh_->revision() != revision_) {
        // Obstacles rebuilt tiles: a path through one of them has lost its polygons.
        revision_ = mesh_->revision();
        // A path whose polygons all survived is kept. An agent whose last plan failed gets another
        // try here, since the change may have opened a way.
        if (!hasPath_ || !pathValid())
            replan_ = true;
    }
    if (replan_) {
        // Cleared before planning, so a failure is not retried on every tick but waits for a mesh
        // change, a resume or a new request.
        replan_ = false;
        if (!plan(agent.updatePosition || !placed_ ? feet : position_)) {
            stop();
            return;
        }
    }
    if (hasPath_)
        move(agent, dt);
}

// Looks a few corners ahead, picks a speed, walks that far along the corners and lets the corridor
// settle the result on the mesh.
void NavAgentState::move(NavMeshAgent& agent, float dt) {
    float verts[maxCorners * 3];
    unsigned char flags[maxCorners];
    const int n = corners(verts, flags, maxCorners);
    const Vector3 from = position_;
    float remaining = 0.0f;
    Vector3 previous = from;
    for (int i = 0; i < n; ++i) {
        remaining += Vector3::distance(previous, fromDetour(&verts[i * 3]));
        previous = fromDetour(&verts[i * 3]);
    }
    // Without the end flag, remaining covers just the corners seen, so neither braking nor arrival
    // may rely on it.
    const bool endKnown = n > 0 && (flags[n - 1] & DT_STRAIGHTPATH_END);
    const float stopAt = std::max(0.0f, agent.stoppingDistance);
    if (n == 0 || (endKnown && remaining <= stopAt + arriveSlack)) {
        stop();
        return;
    }
    // Speed ramps up by the acceleration and brakes so as to halt at the stopping distance.
    const float accel = agent.acceleration;
    float wanted = std::max(0.0f, agent.speed);
    // The speed from which accel can still halt in the distance left: at 8, 0.25 to go allows
    // sqrt(2 * 8 * 0.25) = 2. The arrival test above keeps the root's argument positive.
    if (endKnown && accel > 0.0f)
        wanted = std::min(wanted, std::sqrt(2.0f * accel * (remaining - stopAt)));
    // Speeding up is limited by accel, while a lower wanted speed applies at once. An acceleration
    // of zero or less means full speed immediately.
    speed_ = accel > 0.0f ? std::min(wanted, speed_ + accel * dt) : wanted;
    float travel = speed_ * dt;
    if (endKnown)
        travel = std::min(travel, remaining - stopAt);

    Vector3 goal = from;
    // Spends travel leg by leg. With 3 to go and legs of 2 and 5, the first uses up 2 and the goal
    // lies 1/5 along the second. Since travel is above zero, d is too when dividing.
    for (int i = 0; i < n && travel > 0.0f; ++i) {
        const Vector3 corner = fromDetour(&verts[i * 3]);
        const float d = Vector3::distance(goal, corner);
        if (d >= travel) {
            goal += (corner - goal) * (travel / d);
            break;
        }
        travel -= d;
        goal = corner;
    }
    float g[3];
    toDetour(goal, g);
    if (!corridor_.movePosition(g, &mesh_->query(), &mesh_->filter())) {
        replan_ = true;
        stop();
        return;
    }
    // The corridor keeps the point on the mesh, so it can differ from goal; velocity_ comes from
    // the real displacement, not from speed_.
    position_ = fromDetour(corridor_.getPos());
    velocity_ = (position_ - from) / dt;
    if (agent.updatePosition)
        write(agent, position_);
    if (agent.updateRotation)
        turn(agent, dt);
}

// written_ must change together with the transform, or step would mistake the agent's own move for
// a push.
void NavAgentState::write(NavMeshAgent& agent, const Vector3& position) {
    written_ = position;
    agent.transform().setPosition(position + Vector3::up() * agent.baseOffset);
}

// Relies on the velocity_ just set by move. Yaw 0 faces +z, so moving along +x gives atan2(1, 0),
// 90 degrees. At 120 degrees per second a tick of 0.02 turns at most 2.4. Pitch and roll are set
// to zero.
void NavAgentState::turn(NavMeshAgent& agent, float dt) const {
    const Vector3 flat(velocity_.x, 0.0f, velocity_.z);
    // Too slow to give a direction, so the heading is kept.
    if (flat.sqrMagnitude() < 1e-6f)
        return;
    Transform& t = agent.transform();
    const float target = std::atan2(flat.x, flat.z) * Mathf::Rad2Deg;
    const float yaw =
        Mathf::moveTowardsAngle(t.eulerAngles().y, target, std::max(0.0f, agent.angularSpeed) * dt);
    t.setRotation(Quaternion::euler(0.0f, yaw, 0.0f));
}

// polys holds maxCorners entries, hence the cap on max. findCorners is not const in Detour, which
// is why corridor_ is mutable.
int NavAgentState::corners(float* verts, unsigned char* flags, int max) const {
    std::array<dtPolyRef, maxCorners> polys;
    return corridor_.findCorners(verts, flags, polys.data(), std::min(max, maxCorners), &mesh_->query(),
                                 &mesh_->filter());
}

// Detour references carry a salt that changes when a tile is replaced, so old ones fail this
// check.
bool NavAgentState::pathValid() const {
    const dtNavMesh& mesh = mesh_->navMesh();
    for (int i = 0; i < corridor_.getPathCount(); ++i)
        if (!mesh.isValidPolyRef(corridor_.getPath()[i]))
            return false;
    return true;
}

// Measures against the line from position_ through the corners in view, not the whole path. With
// no corners it is the distance to position_.
float NavAgentState::distanceToPath(const Vector3& point) const {
    float verts[maxCorners * 3];
    unsigned char flags[maxCorners];
    const int n = corners(verts, flags, maxCorners);
    Vector3 a = position_;
    float best = Vector3::distance(point, a);
    for (int i = 0; i < n; ++i) {
        const Vector3 b = fromDetour(&verts[i * 3]);
        best = std::min(best, segmentDistance(point, a, b));
        a = b;
    }
    return best;
}

float NavAgentState::remainingDistance() const {
    const std::vector<Vector3> points = pathCorners();
    if (!hasPath_)
        return 0.0f;
    // A full buffer may have cut the path short, so its length cannot be trusted as the total.
    if (points.empty() || points.size() >= static_cast<size_t>(maxStraightPath))
        return std::numeric_limits<float>::infinity(); // not known from here
    float total = 0.0f;
    for (size_t i = 1; i < points.size(); ++i)
        total += Vector3::distance(points[i - 1], points[i]);
    return total;
}

std::vector<Vector3> NavAgentState::pathCorners() const {
    // Tiles may have been rebuilt since the last step, so the polygons are checked again before
    // the query.
    if (!hasPath_ || !mesh_ || !pathValid())
        return {};
    std::array<float, maxStraightPath * 3> verts;
    int count = 0;
    if (dtStatusFailed(mesh_->query().findStraightPath(
            corridor_.getPos(), corridor_.getTarget(), corridor_.getPath(), corridor_.getPathCount(),
            verts.data(), nullptr, nullptr, &count, maxStraightPath)))
        return {};
    std::vector<Vector3> points;
    for (int i = 0; i < count; ++i)
        points.push_back(fromDetour(&verts[static_cast<size_t>(i) * 3]));
    return points;
}

} // namespace kx
