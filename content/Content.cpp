#include "content/Content.h"

#include "content/PhysicsLayers.h"
#include "content/scenes/StartUpScene.h"

namespace kx {

void registerContent() {
    // The collision matrix belongs to each engine's physics world; the rest is registered once.
    registerPhysicsLayers();
    static bool done = false;
    if (done)
        return;
    done = true;
    registerStartUpScene();
}

} // namespace kx
