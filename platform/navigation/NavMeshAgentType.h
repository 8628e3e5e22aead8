#pragma once

#include <string>

namespace kx {

// The size of walker a navigation mesh is built for.
struct NavMeshAgentType {
    int id = 0;
    std::string name;
    float radius = 0.5f;
    float height = 2.0f;
    float maxSlope = 45.0f; // degrees
    float maxClimb = 0.4f;  // step height, metres
};

} // namespace kx
