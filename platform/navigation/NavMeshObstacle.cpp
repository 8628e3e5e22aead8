/*
 * Registers the box with the navigation world while the component is enabled. A copy takes the
 * box's settings but not obstacleId_, which starts at -1 again.
 */
#include "platform/navigation/NavMeshObstacle.h"

#include "platform/navigation/NavigationWorld.h"

namespace kx {

NavMeshObstacle::NavMeshObstacle() = default;

NavMeshObstacle::NavMeshObstacle(const NavMeshObstacle& other)
    : Component(other), center(other.center), size(other.size), carving(other.carving) {}

NavMeshObstacle::~NavMeshObstacle() = default;

void NavMeshObstacle::onEnable() {
    NavigationWorld::get().addObstacle(*this);
}

void NavMeshObstacle::onDisable() {
    NavigationWorld::get().removeObstacle(*this);
}

} // namespace kx
