#pragma once

#include "units/core/TeamColourSetter.h"

namespace kx {

// A colour setter for models with a second team-coloured surface (trim, lights): the second
// renderer lists get the team's material of the second set.
class TeamColourSetter2 : public TeamColourSetter {
public:
    MaterialRef red2;
    MaterialRef blue2;
    MaterialRef gold2;
    MaterialRef green2;
    std::vector<Handle<MeshRenderer>> meshes2;
    std::vector<Handle<SkinnedMeshRenderer>> skinnedMeshes2;

    void setTeamColour(int team) override;
};

} // namespace kx
