#pragma once

#include "platform/math/Vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kx {

struct MeshShape;

// Triangles of a shape in local space, each wound so that cross(b - a, c - a) points outward
// (up for terrain). Engine side: what the capture draws.
struct ShapeMesh {
    std::vector<Vector3> positions;
    std::vector<uint32_t> indices; // three per triangle

    size_t triangleCount() const { return indices.size() / 3; }

    static std::shared_ptr<const ShapeMesh> build(const MeshShape& shape);
};

} // namespace kx
