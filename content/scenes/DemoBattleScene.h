#pragma once

#include "platform/math/Vector3.h"
#include "units/core/AIMode.h"

#include <string>
#include <vector>

namespace kx {

class Bot;

// The demo battle's field, built straight into the active scene rather than registered as a scene:
// its size (teams, units per team, idle mode) is chosen per battle, and its units must have
// started before they are woken, so whoever runs it builds and steps it in an engine of its own.
struct DemoBattleSetup {
    int teams = 2; // 2 to 4: red, blue, gold, green
    int perTeam = 4;
    AIMode aimode = AIMode::GUARD;
    // Each team's units by catalogue index, in placement order; empty for perTeam Turtles.
    std::vector<int> roster;

    // One of each preset unit.
    static std::vector<int> mixedRoster();
    // The units of one team, in placement order.
    std::vector<int> teamRoster() const;
};

// "Turtle", "Droid", ...: the unit type a catalogue index places; "unit" for any other index.
std::string unitTypeName(int index);

struct DemoBattleField {
    static constexpr float GROUND_SIZE = 200.0f;
    // Each team's front rank stands this far from the centre, so two teams face each other
    // twice as far apart.
    static constexpr float FRONT_DISTANCE = 30.0f;
    static constexpr int RANK_WIDTH = 5;
    static constexpr float FILE_SPACING = 4.0f; // between neighbours in a rank
    static constexpr float RANK_SPACING = 5.0f; // between ranks
    // Unit properties: the enemy front is in sight from the start; the Turtle walks in to shoot.
    static constexpr float SHOOTING_RANGE = 40.0f;
    static constexpr float VISION = 80.0f;
    static constexpr float SHOOTING_DEVIATION = 2.0f;
    // The map's player team. Nobody plays a headless battle, and the player's units never alert
    // their allies, so with the sandbox's default (team 0) red would fight with a handicap.
    static constexpr int NO_PLAYER_TEAM = -1;

    // Where team (0 to 3) looks: toward the centre.
    static Vector3 teamFacing(int team);
    // The spot of unit index of a team of perTeam: ranks of RANK_WIDTH, front rank first.
    static Vector3 unitSpot(int team, int index, int perTeam);
};

// The ground (one flat collider on the ground layer), static cover boxes between the teams, the
// navigation mesh for the Turtle's walker size, and the sandbox's battle controller whose map
// manager holds a new map "Demo" (the map rules, layer masks and battle flags units read). False
// when the navigation mesh could not be built.
bool buildDemoBattleScene();

// Every team's units from the catalogue, initialised (team, multipliers 1, the field's range,
// vision and deviation, the idle mode) and still frozen until they are woken for battle. None are
// placed when a template is missing.
std::vector<Bot*> placeDemoBattleTeams(const DemoBattleSetup& setup);

} // namespace kx
