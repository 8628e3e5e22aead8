#pragma once

#include "platform/math/Vector3.h"
#include "platform/render/Texture.h"

#include <functional>

namespace kx {

class Camera;

// Software pictures of the scene. A capture draws every enabled renderer of an active object
// with its first material's colour, flat-shaded by a fixed sun, depth-tested, over the camera's
// background colour. The picture's own width / height is the aspect (as when a camera draws into
// a texture). Rows run from the bottom up.
class ScreenCapture {
public:
    static Image capture(const Camera& camera, int width, int height);
    // Captures once the frame is done (in the render step, after every update and destruction of
    // the frame) and hands the picture to done. Game code may instead call capture() from a
    // routine waiting for the end of the frame. Dropped, with a warning, if the camera is gone.
    static void captureAtEndOfFrame(const Camera& camera, int width, int height,
                                    std::function<void(const Image&)> done);
    // The part of image at (x, y) from its bottom-left corner, width by height, cut to the image.
    static Image crop(const Image& image, int x, int y, int width, int height);

    // Where the capture's fixed sun shines (world space, unit length) and its shading factor
    // for a face normal: 0.6 + 0.4 max(0, n . -direction).
    static Vector3 sunDirection();
    static float shade(const Vector3& unitNormal);
};

} // namespace kx
