/*
 * Static accessors over one Values struct held by the current RenderWorld, so a read or write
 * lands in whichever engine is current at that moment. Bloom is not stored there but worked out
 * from the listed volumes on each call.
 */
#include "platform/render/RenderSettings.h"

#include "platform/render/RenderWorld.h"
#include "platform/render/Volume.h"

#include <cmath>

namespace kx {
namespace {
RenderSettings::Values& values() {
    return RenderWorld::current().settings();
}
} // namespace

Color RenderSettings::ambientLight() {
    return values().ambientLight;
}

void RenderSettings::setAmbientLight(const Color& color) {
    values().ambientLight = color;
}

const MaterialRef& RenderSettings::skybox() {
    return values().skybox;
}

void RenderSettings::setSkybox(MaterialRef material) {
    values().skybox = std::move(material);
}

float RenderSettings::shadowDistance() {
    return values().shadowDistance;
}

void RenderSettings::setShadowDistance(float metres) {
    // NaN and infinity are stored as 0 too, not only negative distances.
    values().shadowDistance = std::isfinite(metres) && metres > 0 ? metres : 0.0f;
}

int RenderSettings::msaaSampleCount() {
    return values().msaaSampleCount;
}

void RenderSettings::setMsaaSampleCount(int samples) {
    int allowed = 1;
    // Doubles while the next power of two still fits: 6 goes 1, 2, 4 and stops because 8 > 6. Zero
    // and negative counts stay at 1.
    while (allowed < 8 && allowed * 2 <= samples)
        allowed *= 2;
    values().msaaSampleCount = allowed;
}

bool RenderSettings::bloomEnabled() {
    for (const Volume* v : RenderWorld::current().volumes())
        if (v->bloomEnabled())
            return true;
    return false;
}

} // namespace kx
