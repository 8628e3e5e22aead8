#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

#include <memory>
#include <vector>

namespace kx {

class NavAgentState;

// Moves its object's transform along paths on the navigation mesh of its agent type. While it is
// stopped or switched off it leaves the transform alone. A destination off the mesh is replaced by
// the nearest reachable point.
class NavMeshAgent : public Component {
public:
    NavMeshAgent();
    NavMeshAgent(const NavMeshAgent& other);
    ~NavMeshAgent() override;

    int agentTypeId = 0;
    float speed = 3.5f;
    float acceleration = 8.0f;
    float angularSpeed = 120.0f; // degrees per second
    float stoppingDistance = 0.0f;
    bool updatePosition = true;
    bool updateRotation = true;
    float baseOffset = 0.0f; // the transform sits this high above the mesh

    // False when there is no mesh for the agent's type, the agent is not near it, or nothing
    // reachable lies near the target. A partial path (to the nearest reachable point) counts.
    bool setDestination(const Vector3& target);
    // The end of the current path, else the target last asked for.
    Vector3 destination() const;
    bool isStopped() const { return stopped_; }
    // Resuming plans anew from wherever the transform is then.
    void setStopped(bool stopped);
    // Moves the agent to the mesh point nearest to position at once (a destination is kept and
    // planned from there); false when none is within a few metres.
    bool warp(const Vector3& position);
    bool isOnNavMesh() const;
    bool hasPath() const;
    bool pathPending() const { return false; } // paths are found at once
    // Along the path's corners; 0 without a path, infinity when the end is not known from here.
    float remainingDistance() const;
    // From the agent's position on the mesh to the end of the path; empty without a path.
    std::vector<Vector3> pathCorners() const;
    Vector3 velocity() const;
    // Where the agent puts its transform (its simulated position when updatePosition is off).
    Vector3 nextPosition() const;
    void resetPath();

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    NavAgentState* state() const { return state_.get(); }

private:
    friend class NavigationWorld;
    bool stopped_ = false;
    std::unique_ptr<NavAgentState> state_; // made when the agent first goes live
};

} // namespace kx
