/*
 * Finds the current engine's render state and, in the render step, turns the queued captures into
 * pictures for their callbacks.
 */
#include "platform/render/RenderWorld.h"

#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/ScreenCapture.h"

#include <algorithm>

namespace kx {

RenderWorld& RenderWorld::current() {
    if (Engine* engine = Engine::tryCurrent())
        return engine->system<RenderWorld>();
    // Shared by every call made without an engine, so settings stored in it last from one such
    // call to the next.
    static RenderWorld spare;
    return spare;
}

// Captures queued while these run wait for the next frame's end.
void RenderWorld::render() {
    std::vector<Capture> due;
    // Emptying the queue first lets a callback queue another capture without growing the vector
    // this loop walks.
    due.swap(captures_);
    for (Capture& c : due) {
        const Camera* camera = c.camera.get();
        if (!camera) {
            Log::warning("end-of-frame capture dropped: its camera is gone");
            continue;
        }
        const Image image = ScreenCapture::capture(*camera, c.width, c.height);
        if (c.done)
            c.done(image);
    }
}

} // namespace kx
