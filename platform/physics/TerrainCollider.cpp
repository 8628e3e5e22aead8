/*
 * Reads terrain heights by blending the four samples around a local point, and swaps the height
 * data a collider holds.
 */
#include "platform/physics/TerrainCollider.h"

#include <algorithm>
#include <cmath>

namespace kx {

float TerrainData::sampleHeight(float localX, float localZ) const {
    const int res = std::max(2, resolution);
    if (heights.size() < static_cast<size_t>(res * res) || !(size.x > 0) || !(size.z > 0))
        return 0.0f;
    const float n = static_cast<float>(res - 1);
    // With size.x = 100 and a resolution of 3, localX = 75 gives fx = 1.5, halfway between samples
    // 1 and 2. Points outside the terrain take the height at its edge.
    const float fx = std::clamp(localX / size.x * n, 0.0f, n);
    const float fz = std::clamp(localZ / size.z * n, 0.0f, n);
    // Stops at res - 2 so that x0 + 1 stays in the row; at the far edge fx equals n and tx becomes
    // 1.
    const int x0 = std::min(static_cast<int>(fx), res - 2);
    const int z0 = std::min(static_cast<int>(fz), res - 2);
    const float tx = fx - static_cast<float>(x0);
    const float tz = fz - static_cast<float>(z0);
    auto at = [&](int x, int z) { return std::clamp(heights[static_cast<size_t>(z * res + x)], 0.0f, 1.0f); };
    const float near = at(x0, z0) + (at(x0 + 1, z0) - at(x0, z0)) * tx;
    const float far = at(x0, z0 + 1) + (at(x0 + 1, z0 + 1) - at(x0, z0 + 1)) * tx;
    return (near + (far - near) * tz) * size.y;
}

// A terrain lies at its object's position and ignores the object's rotation and scale.
void TerrainCollider::setTerrainData(TerrainDataRef data) {
    data_ = std::move(data);
    shapeChanged();
}

} // namespace kx
