/*
 * Selects one of four materials by team number and sets it on both the plain and the skinned
 * renderers.
 */
#include "units/core/TeamColourSetter.h"

#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace kx {

void TeamColourSetter::setTeamColour(int team) {
    const MaterialRef* material = pick(team, red, blue, gold, green);
    // Renderers keep the material they already have.
    if (!material)
        return;
    paint(meshes, *material);
    paint(skinnedMeshes, *material);
}

const MaterialRef* TeamColourSetter::pick(int team, const MaterialRef& redMaterial,
                                          const MaterialRef& blueMaterial, const MaterialRef& goldMaterial,
                                          const MaterialRef& greenMaterial) {
    // The result points at the argument itself, so pass materials that outlive its use, never
    // temporaries.
    switch (team) {
    case 0:
        return &redMaterial;
    case 1:
        return &blueMaterial;
    case 2:
        return &goldMaterial;
    case 3:
        return &greenMaterial;
    default:
        return nullptr;
    }
}

} // namespace kx
