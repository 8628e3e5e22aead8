/*
 * Builds a mesh from the scene's colliders and publishes it in the navigation world under the
 * agent type's id. The old mesh is withdrawn only once a new one exists, so a failed build leaves
 * it in use. clear withdraws the mesh, and onDestroy goes through clear.
 */
#include "platform/navigation/NavMeshSurface.h"

#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/navigation/NavGeometry.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/NavMeshData.h"
#include "platform/navigation/NavigationWorld.h"

namespace kx {

NavMeshSurface::NavMeshSurface() = default;

// data_ is not copied: the new surface has no mesh until its own build().
NavMeshSurface::NavMeshSurface(const NavMeshSurface& other)
    : Component(other), agentType(other.agentType), layerMask(other.layerMask), voxelSize(other.voxelSize),
      buildBounds(other.buildBounds) {}

NavMeshSurface::~NavMeshSurface() = default;

bool NavMeshSurface::build() {
    const NavTriangles triangles = NavGeometry::collect(Engine::current().scene(), layerMask, buildBounds);
    NavMeshBuildSettings settings;
    settings.agent = agentType;
    settings.cellSize = voxelSize;
    settings.bounds = buildBounds;
    std::shared_ptr<NavMeshData> data = NavMeshBuilder::build(triangles, settings);
    if (!data) {
        Log::warning("navigation: nothing walkable for '{}' on '{}' ({} triangles)", agentType.name, name(),
                     triangles.triangleCount());
        return false;
    }
    NavigationWorld& world = NavigationWorld::get();
    if (data_)
        world.removeMesh(agentType.id, data_.get());
    data_ = std::move(data);
    world.setMesh(agentType.id, data_);
    return true;
}

void NavMeshSurface::clear() {
    if (!data_)
        return;
    // With no current engine there is no world to tell, and only this surface's reference is
    // dropped.
    if (Engine* engine = Engine::tryCurrent())
        engine->system<NavigationWorld>().removeMesh(agentType.id, data_.get());
    data_.reset();
}

bool NavMeshSurface::hasData() const {
    return data_ != nullptr;
}

void NavMeshSurface::onDestroy() {
    clear();
}

} // namespace kx
