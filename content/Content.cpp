#include "content/Content.h"

#include "content/scenes/StartUpScene.h"

namespace kx {

void registerContent() {
    static bool done = false;
    if (done)
        return;
    done = true;
    registerStartUpScene();
}

} // namespace kx
