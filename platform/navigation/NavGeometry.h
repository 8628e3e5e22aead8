#pragma once

#include "platform/math/Bounds.h"
#include "platform/navigation/NavTriangles.h"

namespace kx {

class Collider;
class Scene;

// Gathers the ground a navigation mesh is built on from a scene's colliders.
class NavGeometry {
public:
    // Solid colliders that are live and enabled on active objects, on a layer of layerMask, with no
    // rigid body on their object or above (bodies move; ground does not), touching bounds unless its
    // size is zero.
    static NavTriangles collect(const Scene& scene, int layerMask, const Bounds& bounds);
    static bool accepts(const Collider& collider, int layerMask);
    static void add(const Collider& collider, NavTriangles& out);
};

} // namespace kx
