/*
 * The component side of an agent: it holds the settings, refuses non-finite input and passes the
 * work to a NavAgentState. That state is created on first enabling, survives disabling with its
 * target, and is released on destruction; before it exists, queries return neutral values.
 * Enabling also registers the agent with NavigationWorld, and disabling takes it off again.
 */
#include "platform/navigation/NavMeshAgent.h"

#include "platform/base/Log.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavAgentState.h"
#include "platform/navigation/NavigationWorld.h"

namespace kx {

NavMeshAgent::NavMeshAgent() = default;

// Copies the settings and the stopped flag but not state_, so the copy gets a walk of its own when
// it is enabled.
NavMeshAgent::NavMeshAgent(const NavMeshAgent& other)
    : Component(other), agentTypeId(other.agentTypeId), speed(other.speed), acceleration(other.acceleration),
      angularSpeed(other.angularSpeed), stoppingDistance(other.stoppingDistance),
      updatePosition(other.updatePosition), updateRotation(other.updateRotation),
      baseOffset(other.baseOffset), stopped_(other.stopped_) {}

// Defined here, where NavAgentState is a complete type, as the unique_ptr needs for deleting it.
NavMeshAgent::~NavMeshAgent() = default;

bool NavMeshAgent::setDestination(const Vector3& target) {
    if (!target.isFinite()) {
        Log::warning("navigation: agent '{}' refused destination {}", name(), target.toString());
        return false;
    }
    return state_ && isActiveAndEnabled() && state_->setDestination(*this, target);
}

Vector3 NavMeshAgent::destination() const {
    return state_ ? state_->destination() : Vector3::zero();
}

// Repeating the current value does nothing, so calling this each frame does not force new plans.
// Without a state the flag is still remembered.
void NavMeshAgent::setStopped(bool stopped) {
    if (stopped == stopped_)
        return;
    stopped_ = stopped;
    if (!state_)
        return;
    if (stopped)
        state_->stop();
    else
        state_->resume();
}

bool NavMeshAgent::warp(const Vector3& position) {
    if (!position.isFinite()) {
        Log::warning("navigation: agent '{}' refused warp to {}", name(), position.toString());
        return false;
    }
    return state_ && isActiveAndEnabled() && state_->warp(*this, position);
}

bool NavMeshAgent::isOnNavMesh() const {
    return state_ && isActiveAndEnabled() && state_->isOnNavMesh(*this);
}

bool NavMeshAgent::hasPath() const {
    return state_ && state_->hasPath();
}

float NavMeshAgent::remainingDistance() const {
    return state_ ? state_->remainingDistance() : 0.0f;
}

std::vector<Vector3> NavMeshAgent::pathCorners() const {
    return state_ ? state_->pathCorners() : std::vector<Vector3>{};
}

// A stopped or disabled agent reports zero whatever the state holds.
Vector3 NavMeshAgent::velocity() const {
    return state_ && !stopped_ && isActiveAndEnabled() ? state_->velocity() : Vector3::zero();
}

// Until the agent has been placed on a mesh, the transform is the best answer.
Vector3 NavMeshAgent::nextPosition() const {
    if (state_ && state_->placed())
        return state_->position() + Vector3::up() * baseOffset;
    return transform().position();
}

void NavMeshAgent::resetPath() {
    if (state_)
        state_->resetPath();
}

void NavMeshAgent::onEnable() {
    if (!state_)
        state_ = std::make_unique<NavAgentState>();
    // A target kept from before disabling is planned again, as the object may have moved
    // meanwhile.
    state_->resume();
    NavigationWorld::get().addAgent(*this);
}

void NavMeshAgent::onDisable() {
    // Unregistered first; the state is just halted, so target and path remain.
    NavigationWorld::get().removeAgent(*this);
    if (state_)
        state_->stop();
}

void NavMeshAgent::onDestroy() {
    // The mesh goes with the last agent holding it.
    state_.reset();
}

} // namespace kx
