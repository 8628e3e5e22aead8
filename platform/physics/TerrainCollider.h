#pragma once

#include "platform/physics/Collider.h"

#include <memory>
#include <vector>

namespace kx {

// A height field over x and z: resolution x resolution samples spread over size.x by size.z, from
// the object's position (the minimum corner) upward by height x size.y, height in [0, 1].
struct TerrainData {
    int resolution = 2;
    Vector3 size = {100, 10, 100};
    std::vector<float> heights; // row-major, z rows of x samples

    float heightAt(int x, int z) const { return heights[static_cast<size_t>(z * resolution + x)]; }
    // World-independent height in metres at a local (x, z) point, bilinear.
    float sampleHeight(float localX, float localZ) const;
};

using TerrainDataRef = std::shared_ptr<const TerrainData>;

class TerrainCollider : public Collider {
public:
    const TerrainDataRef& terrainData() const { return data_; }
    void setTerrainData(TerrainDataRef data);

private:
    TerrainDataRef data_;
};

} // namespace kx
