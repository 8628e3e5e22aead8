#pragma once

#include "platform/math/Matrix4x4.h"
#include "platform/navigation/NavMeshAgentType.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/NavigationWorld.h"

#include <memory>

namespace kx::navtest {

inline NavMeshAgentType infantry() {
    return {0, "infantry", 0.5f, 2.0f, 45.0f, 0.4f};
}
inline NavMeshAgentType smallVehicle() {
    return {1, "smallVehicle", 1.5f, 2.0f, 45.0f, 0.4f};
}
inline NavMeshAgentType largeVehicle() {
    return {2, "largeVehicle", 3.0f, 4.0f, 45.0f, 0.4f};
}

// Static boxes straight to triangles, the way the surface gathers colliders.
struct NavTestScene {
    NavTriangles triangles;

    // A square slab whose top is at y = 0.
    NavTestScene& ground(float halfWidth) { return box({0, -0.5f, 0}, {2 * halfWidth, 1, 2 * halfWidth}); }
    NavTestScene& box(const Vector3& center, const Vector3& size,
                      const Quaternion& rotation = Quaternion::identity()) {
        triangles.addBox(Matrix4x4::trs(center, rotation, Vector3::one()), Vector3::zero(), size);
        return *this;
    }
    std::shared_ptr<NavMeshData> build(const NavMeshAgentType& agent) const {
        NavMeshBuildSettings settings;
        settings.agent = agent;
        return NavMeshBuilder::build(triangles, settings);
    }
    // Builds and makes it the agent type's current mesh.
    std::shared_ptr<NavMeshData> install(const NavMeshAgentType& agent) const {
        std::shared_ptr<NavMeshData> data = build(agent);
        if (data)
            NavigationWorld::get().setMesh(agent.id, data);
        return data;
    }
};

} // namespace kx::navtest
