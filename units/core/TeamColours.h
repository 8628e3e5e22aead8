#pragma once

#include "platform/math/Color.h"
#include "platform/render/Material.h"

namespace kx {

class TeamColourSetter;
class TeamColourSetter2;

// The team looks every unit template shares, one material per team and surface: 0 red, 1 blue,
// 2 gold, 3 green. The trim set is the darker second surface of two-colour models.
struct TeamColours {
    static constexpr int TEAM_COUNT = 4;

    // White outside 0 to 3.
    static Color colour(int team);
    static Color trimColour(int team);
    // One shared material per team for the whole process; null outside 0 to 3.
    static const MaterialRef& material(int team);
    static const MaterialRef& trimMaterial(int team);

    // Gives a setter the shared materials; the second form fills its second set with the trims.
    static void assign(TeamColourSetter& setter);
    static void assign(TeamColourSetter2& setter);
};

} // namespace kx
