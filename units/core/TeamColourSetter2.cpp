/*
 * Paints the first surface through the base class, then the second renderer lists with the same
 * team's material from the second set.
 */
#include "units/core/TeamColourSetter2.h"

#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace kx {

void TeamColourSetter2::setTeamColour(int team) {
    TeamColourSetter::setTeamColour(team);
    const MaterialRef* material = pick(team, red2, blue2, gold2, green2);
    if (!material)
        return;
    paint(meshes2, *material);
    paint(skinnedMeshes2, *material);
}

} // namespace kx
