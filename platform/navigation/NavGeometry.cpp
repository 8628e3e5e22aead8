/*
 * Turns a scene's colliders into one triangle list for building a navigation mesh. collect walks
 * the hierarchy under each root, filters with accepts and lets add append the shape by collider
 * type. Clipping works on whole colliders: one whose box misses the bounds is taken out again,
 * while one that touches them stays complete, overhang included.
 */
#include "platform/navigation/NavGeometry.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"

#include <algorithm>
#include <cmath>

namespace kx {
namespace {

Vector3 absolute(const Vector3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

float largest(const Vector3& v) {
    return std::max({v.x, v.y, v.z});
}

// A sphere stays a sphere, so uneven scale takes the largest axis, with signs removed for mirrored
// objects. Scale (1, -3, 2) turns radius 0.5 into 1.5.
void addSphere(const SphereCollider& c, NavTriangles& out) {
    const Transform& t = c.transform();
    out.addSphere(t.transformPoint(c.center()), c.radius() * largest(absolute(t.lossyScale())));
}

// Scales height along the capsule's axis and radius by the larger of the other two. For axis 1
// those are (1 + 1) % 3 = 2 and (1 + 2) % 3 = 0.
void addCapsule(const CapsuleCollider& c, NavTriangles& out) {
    const Transform& t = c.transform();
    const int axis = std::clamp(c.direction(), 0, 2);
    const Vector3 scale = absolute(t.lossyScale());
    Vector3 local;
    local[axis] = 1.0f;
    const float cross = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    const float radius = c.radius() * cross;
    // Height includes both caps, so it may not fall below twice the radius; a shorter capsule
    // becomes a sphere.
    out.addCapsule(t.transformPoint(c.center()), t.rotation() * local, radius,
                   std::max(c.height() * scale[axis], 2.0f * radius));
}

void addMesh(const MeshCollider& c, NavTriangles& out) {
    if (const CollisionMeshRef& mesh = c.mesh())
        out.addMesh(c.transform().localToWorldMatrix(), mesh->vertices, mesh->indices);
}

// Uses position alone: rotation and scale of the object do not affect the terrain.
void addTerrain(const TerrainCollider& c, NavTriangles& out) {
    if (const TerrainDataRef& data = c.terrainData())
        out.addHeightField(c.transform().position(), data->size, data->resolution, data->heights);
}

// Needs at least one vertex from firstVertex on, since the first seeds the box. It compares boxes,
// so a collider can pass without any triangle inside bounds.
bool touches(const NavTriangles& part, size_t firstVertex, const Bounds& bounds) {
    Bounds box(part.vertices[firstVertex], Vector3::zero());
    for (size_t i = firstVertex; i < part.vertices.size(); ++i)
        box.encapsulate(part.vertices[i]);
    return box.intersects(bounds);
}

} // namespace

// The mask is shifted as unsigned so that the top layer's bit behaves like the others.
bool NavGeometry::accepts(const Collider& c, int layerMask) {
    const GameObject& object = c.gameObject();
    return object.isLive() && !object.isPendingDestroy() && !c.isPendingDestroy() && c.isActiveAndEnabled() &&
           !c.isTrigger() && ((static_cast<unsigned>(layerMask) >> object.layer()) & 1u) &&
           !object.getComponentInParent<Rigidbody>(true);
}

// A collider of a type not listed adds nothing.
void NavGeometry::add(const Collider& c, NavTriangles& out) {
    if (const auto* box = dynamic_cast<const BoxCollider*>(&c))
        out.addBox(c.transform().localToWorldMatrix(), box->center(), box->size());
    else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c))
        addSphere(*sphere, out);
    else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&c))
        addCapsule(*capsule, out);
    else if (const auto* mesh = dynamic_cast<const MeshCollider*>(&c))
        addMesh(*mesh, out);
    else if (const auto* terrain = dynamic_cast<const TerrainCollider*>(&c))
        addTerrain(*terrain, out);
}

NavTriangles NavGeometry::collect(const Scene& scene, int layerMask, const Bounds& bounds) {
    const Vector3 size = bounds.size();
    const bool clip = size.x != 0.0f || size.y != 0.0f || size.z != 0.0f;
    NavTriangles out;
    for (size_t r = 0; r < scene.rootCount(); ++r)
        for (const Collider* c : scene.root(r).getComponentsInChildren<Collider>()) {
            if (!accepts(*c, layerMask))
                continue;
            // Shapes are appended at the end, so cutting both lists back to these sizes removes
            // exactly this collider and leaves earlier indices valid.
            const size_t firstVertex = out.vertices.size();
            const size_t firstIndex = out.indices.size();
            add(*c, out);
            if (clip && out.vertices.size() > firstVertex && !touches(out, firstVertex, bounds)) {
                out.vertices.resize(firstVertex);
                out.indices.resize(firstIndex);
            }
        }
    return out;
}

} // namespace kx
