#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/render/Material.h"

#include <vector>

namespace kx {

class MeshRenderer;
class SkinnedMeshRenderer;

// Paints the listed renderers in a team's material: 0 red, 1 blue, 2 gold, 3 green. Units call it
// from Bot::init; robot parts and shots call it for their firing team.
class TeamColourSetter : public Component {
public:
    MaterialRef red;
    MaterialRef blue;
    MaterialRef gold;
    MaterialRef green;
    std::vector<Handle<MeshRenderer>> meshes;
    std::vector<Handle<SkinnedMeshRenderer>> skinnedMeshes;

    // A team outside 0 to 3 changes nothing.
    virtual void setTeamColour(int team);

protected:
    // The one of the four for team; null outside 0 to 3.
    static const MaterialRef* pick(int team, const MaterialRef& red, const MaterialRef& blue,
                                   const MaterialRef& gold, const MaterialRef& green);
    // For plain and skinned renderers alike.
    template <typename Renderer>
    static void paint(const std::vector<Handle<Renderer>>& renderers, const MaterialRef& material) {
        for (const Handle<Renderer>& renderer : renderers)
            if (Renderer* r = renderer.get())
                r->setMaterial(material);
    }
};

} // namespace kx
