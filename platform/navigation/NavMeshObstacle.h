#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

namespace kx {

// A box that carves a hole in every navigation mesh while enabled, following its transform.
// Moving or removing it updates the meshes within the next frame.
class NavMeshObstacle : public Component {
public:
    NavMeshObstacle();
    NavMeshObstacle(const NavMeshObstacle& other);
    ~NavMeshObstacle() override;

    Vector3 center;                // local
    Vector3 size = Vector3::one(); // local, scaled by the object
    bool carving = true;

    void onEnable() override;
    void onDisable() override;

private:
    friend class NavigationWorld;
    int obstacleId_ = -1;
};

} // namespace kx
