#pragma once

#include "platform/math/Color.h"
#include "platform/render/Material.h"

namespace kx {

// Scene lighting and quality settings of the running engine (each engine starts from the
// defaults below).
class RenderSettings {
public:
    struct Values {
        Color ambientLight{0.2f, 0.2f, 0.2f, 1.0f};
        MaterialRef skybox;
        float shadowDistance = 150.0f;
        int msaaSampleCount = 1;
    };

    static Color ambientLight();
    static void setAmbientLight(const Color& color);
    static const MaterialRef& skybox();
    static void setSkybox(MaterialRef material);
    // Metres from the camera within which shadows are drawn; negative values count as 0.
    static float shadowDistance();
    static void setShadowDistance(float metres);
    // 1 (off), 2, 4 or 8; other counts are taken down to the nearest of those.
    static int msaaSampleCount();
    static void setMsaaSampleCount(int samples);
    // True while an active post-processing volume has bloom on.
    static bool bloomEnabled();
};

} // namespace kx
