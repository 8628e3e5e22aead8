/*
 * Stores the collider's mesh and convex flag, then calls shapeChanged.
 */
#include "platform/physics/MeshCollider.h"

namespace kx {

void MeshCollider::setMesh(CollisionMeshRef mesh) {
    mesh_ = std::move(mesh);
    shapeChanged();
}

void MeshCollider::setConvex(bool convex) {
    // An equal value returns early, without shapeChanged.
    if (convex_ == convex)
        return;
    convex_ = convex;
    shapeChanged();
}

} // namespace kx
