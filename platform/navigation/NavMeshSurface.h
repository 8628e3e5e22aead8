#pragma once

#include "platform/core/Component.h"
#include "platform/math/Bounds.h"
#include "platform/navigation/NavMeshAgentType.h"

#include <memory>

namespace kx {

class NavMeshData;

// Builds a navigation mesh for one agent type from the scene's static colliders (colliders with no
// rigid body on their object or above, on the layers of layerMask; triggers left out) as they are
// when build() is called. Carving obstacles cut it afterwards without a rebuild. Agents of the
// surface's type walk on the newest mesh built for that type.
class NavMeshSurface : public Component {
public:
    NavMeshSurface();
    NavMeshSurface(const NavMeshSurface& other);
    ~NavMeshSurface() override;

    NavMeshAgentType agentType;
    int layerMask = -1;
    // Cell size in metres across (height cells are half of it); 0 picks radius / 3.
    float voxelSize = 0.0f;
    // Only geometry inside these bounds (all of it when the size is zero).
    Bounds buildBounds;

    // Synchronous: the mesh is ready when this returns. False (logged) when nothing walkable was found.
    bool build();
    void clear();
    bool hasData() const;

    void onDestroy() override;

    NavMeshData* data() const { return data_.get(); }

private:
    std::shared_ptr<NavMeshData> data_;
};

} // namespace kx
