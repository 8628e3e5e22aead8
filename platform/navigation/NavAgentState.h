#pragma once

#include "platform/math/Vector3.h"

#include <DetourPathCorridor.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace kx {

class NavMeshAgent;
class NavMeshData;

// An agent's walk: the mesh it is on, its corridor of polygons toward the destination and its
// motion. Settings are read from the agent on each call.
class NavAgentState {
public:
    NavAgentState();

    bool setDestination(NavMeshAgent& agent, const Vector3& target);
    bool warp(NavMeshAgent& agent, const Vector3& position);
    bool isOnNavMesh(const NavMeshAgent& agent) const;
    void step(NavMeshAgent& agent, float dt);
    void stop();
    // The next step starts from wherever the transform is then.
    void resume() { replan_ = hasTarget_; }
    void resetPath();

    bool hasPath() const { return hasPath_; }
    bool hasTarget() const { return hasTarget_; }
    Vector3 destination() const { return hasPath_ ? destination_ : target_; }
    bool pathComplete() const { return complete_; }
    float remainingDistance() const;
    std::vector<Vector3> pathCorners() const;
    Vector3 velocity() const { return velocity_; }
    bool placed() const { return placed_; }
    Vector3 position() const { return position_; }

private:
    // The agent type's newest mesh, moving over to it when it changed; false (warned once) when none.
    bool bind(const NavMeshAgent& agent, bool syncObstacles);
    bool plan(const Vector3& from);
    bool pathValid() const;
    float distanceToPath(const Vector3& point) const;
    int corners(float* verts, unsigned char* flags, int max) const;
    void move(NavMeshAgent& agent, float dt);
    void write(NavMeshAgent& agent, const Vector3& position);
    void turn(NavMeshAgent& agent, float dt) const;

    std::shared_ptr<NavMeshData> mesh_;
    uint64_t revision_ = 0;
    mutable dtPathCorridor corridor_;
    Vector3 target_;      // as asked
    Vector3 destination_; // the reachable end of the path
    Vector3 position_;    // on the mesh
    Vector3 written_;     // where the agent last put its transform
    Vector3 velocity_;
    float speed_ = 0.0f;
    bool hasTarget_ = false;
    bool hasPath_ = false;
    bool complete_ = false;
    bool placed_ = false;
    bool replan_ = false;
    bool warned_ = false;
};

} // namespace kx
