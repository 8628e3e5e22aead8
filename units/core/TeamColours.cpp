/*
 * Holds the team colours and builds from them two shared sets of materials, main and trim, which
 * assign copies into the slots of a colour setter. Team number is the index throughout, so the
 * tables, the sets and the slots must keep the same order.
 */
#include "units/core/TeamColours.h"

#include "units/core/TeamColourSetter2.h"

#include <array>
#include <string>

namespace kx {
namespace {

constexpr std::array<Color, TeamColours::TEAM_COUNT> COLOURS = {
    Color(0.80f, 0.12f, 0.10f), Color(0.12f, 0.30f, 0.85f), Color(0.90f, 0.70f, 0.15f),
    Color(0.15f, 0.65f, 0.20f)};
constexpr std::array<const char*, TeamColours::TEAM_COUNT> NAMES = {"Red", "Blue", "Gold", "Green"};
// Red's 0.80, 0.12, 0.10 becomes 0.44, 0.066, 0.055 as trim.
constexpr float TRIM_SHADE = 0.55f;

bool isTeam(int team) {
    return team >= 0 && team < TeamColours::TEAM_COUNT;
}

using MaterialSet = std::array<MaterialRef, TeamColours::TEAM_COUNT>;

MaterialSet makeSet(const char* suffix, bool trim) {
    MaterialSet set;
    for (int team = 0; team < TeamColours::TEAM_COUNT; ++team)
        set[static_cast<size_t>(team)] =
            Material::create(std::string("Team") + NAMES[static_cast<size_t>(team)] + suffix,
                             trim ? TeamColours::trimColour(team) : TeamColours::colour(team));
    return set;
}

const MaterialRef& entry(const MaterialSet& set, int team) {
    // Static, because the caller receives a reference that must stay valid after the return.
    static const MaterialRef none;
    return isTeam(team) ? set[static_cast<size_t>(team)] : none;
}

} // namespace

Color TeamColours::colour(int team) {
    return isTeam(team) ? COLOURS[static_cast<size_t>(team)] : Color::white();
}

Color TeamColours::trimColour(int team) {
    if (!isTeam(team))
        return Color::white();
    Color c = COLOURS[static_cast<size_t>(team)] * TRIM_SHADE;
    // Keeps the trim opaque whatever the shading did to alpha.
    c.a = 1.0f;
    return c;
}

const MaterialRef& TeamColours::material(int team) {
    // Built on the first call and kept, so later calls hand out the same materials.
    static const MaterialSet set = makeSet("", false);
    return entry(set, team);
}

const MaterialRef& TeamColours::trimMaterial(int team) {
    static const MaterialSet set = makeSet("Trim", true);
    return entry(set, team);
}

void TeamColours::assign(TeamColourSetter& setter) {
    setter.red = material(0);
    setter.blue = material(1);
    setter.gold = material(2);
    setter.green = material(3);
}

void TeamColours::assign(TeamColourSetter2& setter) {
    // The cast selects the other overload; without it this function would call itself without end.
    assign(static_cast<TeamColourSetter&>(setter));
    setter.red2 = trimMaterial(0);
    setter.blue2 = trimMaterial(1);
    setter.gold2 = trimMaterial(2);
    setter.green2 = trimMaterial(3);
}

} // namespace kx
