#pragma once

#include "platform/physics/Collider.h"

#include <memory>
#include <vector>

namespace kx {

// Collision mesh data, shared by colliders like an asset.
struct CollisionMesh {
    std::vector<Vector3> vertices;
    std::vector<int> indices; // triangles
};

using CollisionMeshRef = std::shared_ptr<const CollisionMesh>;

// Convex: the hull of the vertices (works on bodies and as trigger). Not convex: the triangles
// themselves, static colliders only.
class MeshCollider : public Collider {
public:
    const CollisionMeshRef& mesh() const { return mesh_; }
    void setMesh(CollisionMeshRef mesh);
    bool convex() const { return convex_; }
    void setConvex(bool convex);

private:
    CollisionMeshRef mesh_;
    bool convex_ = true;
};

} // namespace kx
