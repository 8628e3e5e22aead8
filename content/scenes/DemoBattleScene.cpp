/*
 * Sets up a battle in two steps. First buildDemoBattleScene makes ground, cover, the battle
 * controller and finally the navigation mesh, which is built from the colliders and so has to come
 * after them. Then placeDemoBattleTeams turns a setup into a roster, repeats it for each team and
 * initialises each unit at a spot worked out from its team's facing and its place in the ranks.
 * The functions here keep no state of their own between calls; the placed units come back as a
 * list.
 */
#include "content/scenes/DemoBattleScene.h"

#include "content/templates/TurtleTemplate.h"
#include "foundation/catalogue/PrefabIndex.h"
#include "foundation/catalogue/PrefabsManager.h"
#include "foundation/core/Layers.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/physics/BoxCollider.h"
#include "sandbox/Map.h"
#include "sandbox/MapManager.h"
#include "sandbox/SandboxMainScript.h"
#include "units/core/Bot.h"

#include <algorithm>
#include <array>
#include <memory>

namespace kx {
namespace {

struct Cover {
    Vector3 centre;
    Vector3 size;
};

// Taller than a Turtle's turret, so they block shots and sight; set off the centre lines, so some
// pairs of units see each other at once and others must walk round.
constexpr std::array<Cover, 6> COVER{
    Cover{{-12.0f, 1.0f, 5.0f}, {1.0f, 2.0f, 5.0f}}, Cover{{12.0f, 1.0f, -5.0f}, {1.0f, 2.0f, 5.0f}},
    Cover{{0.0f, 1.0f, 0.0f}, {3.0f, 2.0f, 3.0f}},   Cover{{-5.0f, 1.0f, -12.0f}, {5.0f, 2.0f, 1.0f}},
    Cover{{5.0f, 1.0f, 12.0f}, {5.0f, 2.0f, 1.0f}},  Cover{{-18.0f, 0.75f, -18.0f}, {2.0f, 1.5f, 2.0f}}};

void buildGround() {
    GameObject& ground = GameObject::create("Ground");
    ground.setLayer(Layers::GROUND);
    // The box is 1 thick, so a centre at -0.5 puts its top at height 0, the height unitSpot gives.
    ground.transform().setPosition({0.0f, -0.5f, 0.0f});
    ground.addComponent<BoxCollider>().setSize(
        {DemoBattleField::GROUND_SIZE, 1.0f, DemoBattleField::GROUND_SIZE});
}

// On the default layer: solid to bodies, shots and sight, and walked round, as static scenery is.
void buildCover() {
    GameObject& folder = GameObject::create("Cover");
    for (const Cover& cover : COVER) {
        GameObject& box = GameObject::create("CoverBox", folder);
        box.transform().setPosition(cover.centre);
        box.addComponent<BoxCollider>().setSize(cover.size);
    }
}

// From the colliders standing now: the ground and the cover.
bool buildNavigation() {
    NavMeshSurface& surface = GameObject::create("Navigation").addComponent<NavMeshSurface>();
    surface.agentType = turtleAgentType();
    surface.layerMask = SandboxMainScript::CAN_STAND_ON_LAYERS;
    return surface.build();
}

void buildBattleController() {
    GameObject& sandbox = GameObject::create("SandboxMainScript");
    MapManager& manager = sandbox.addComponent<MapManager>();
    manager.map = std::make_shared<Map>("Demo");
    manager.map->setPlayerTeam(DemoBattleField::NO_PLAYER_TEAM);
    sandbox.addComponent<SandboxMainScript>().mapManager = Handle<MapManager>(manager);
}

} // namespace

Vector3 DemoBattleField::teamFacing(int team) {
    static constexpr std::array<Vector3, 4> facings{Vector3{1.0f, 0.0f, 0.0f}, Vector3{-1.0f, 0.0f, 0.0f},
                                                    Vector3{0.0f, 0.0f, 1.0f}, Vector3{0.0f, 0.0f, -1.0f}};
    // Teams 0 and 1 face each other along x, 2 and 3 along z. A fifth team would wrap round to
    // team 0's facing and therefore to its spots, so more than four cannot be placed apart.
    return facings[static_cast<size_t>(team) % facings.size()];
}

// Expects index from 0 to perTeam - 1. Example: team 0, index 6 of 9 is file 1 of rank 1, which
// holds 4 units; across is (1 - 1.5) * 4 = -2 and back is 30 + 5 = 35. Team 0 looks along +x and
// its right is -z, so the spot is (-35, 0, 2).
Vector3 DemoBattleField::unitSpot(int team, int index, int perTeam) {
    const Vector3 forward = teamFacing(team);
    const Vector3 right = Vector3::cross(Vector3::up(), forward);
    const int rank = index / RANK_WIDTH;
    const int file = index % RANK_WIDTH;
    // A short rank still centres on the team's line.
    const int filesInRank = std::min(RANK_WIDTH, perTeam - rank * RANK_WIDTH);
    const float across =
        (static_cast<float>(file) - static_cast<float>(filesInRank - 1) / 2.0f) * FILE_SPACING;
    const float back = FRONT_DISTANCE + static_cast<float>(rank) * RANK_SPACING;
    return -forward * back + right * across;
}

bool buildDemoBattleScene() {
    buildGround();
    buildCover();
    buildBattleController();
    return buildNavigation();
}

namespace {

struct PresetUnit {
    int index;
    const char* name;
};

// The preset units in the order a mixed team stands: the front rank of five first.
constexpr std::array<PresetUnit, 9> PRESET_UNITS{{{PrefabIndex::TURTLE, "Turtle"},
                                                  {PrefabIndex::BERSERKER, "Berserker"},
                                                  {PrefabIndex::IRONFIST, "Ironfist"},
                                                  {PrefabIndex::FORCHER, "Forcher"},
                                                  {PrefabIndex::HOT_HEAD, "HotHead"},
                                                  {PrefabIndex::B_DROID, "Droid"},
                                                  {PrefabIndex::ELECTRO_SLING, "ElectroSling"},
                                                  {PrefabIndex::LUMINOS, "Luminos"},
                                                  {PrefabIndex::SAUDAN, "Saudan"}}};

} // namespace

std::vector<int> DemoBattleSetup::mixedRoster() {
    std::vector<int> roster;
    for (const PresetUnit& unit : PRESET_UNITS)
        roster.push_back(unit.index);
    return roster;
}

std::vector<int> DemoBattleSetup::teamRoster() const {
    // A given roster wins and perTeam is then ignored; a negative perTeam counts as 0, since the
    // cast to size_t would otherwise ask for a huge vector.
    return roster.empty() ? std::vector<int>(static_cast<size_t>(std::max(perTeam, 0)), PrefabIndex::TURTLE)
                          : roster;
}

std::string unitTypeName(int index) {
    for (const PresetUnit& unit : PRESET_UNITS)
        if (unit.index == index)
            return unit.name;
    // These two are not in the preset list but share the name of B_DROID, which is.
    if (index == PrefabIndex::C_DROID || index == PrefabIndex::D_DROID)
        return "Droid";
    return "unit";
}

std::vector<Bot*> placeDemoBattleTeams(const DemoBattleSetup& setup) {
    const std::vector<int> roster = setup.teamRoster();
    // The roster's length, not perTeam, is what unitSpot must centre on: a mixed roster has nine
    // units even while perTeam keeps its default of 4.
    const int size = static_cast<int>(roster.size());
    std::vector<Bot*> units;
    for (int team = 0; team < setup.teams; ++team) {
        const Quaternion facing = Quaternion::lookRotation(DemoBattleField::teamFacing(team));
        for (int i = 0; i < size; ++i) {
            const int index = roster[static_cast<size_t>(i)];
            GameObject* object =
                PrefabsManager::createItem(index, DemoBattleField::unitSpot(team, i, size), facing);
            Bot* unit = object ? object->getComponent<Bot>() : nullptr;
            if (!unit)
                return {};
            unit->init(index, team, 1.0f, 1.0f, DemoBattleField::SHOOTING_RANGE, DemoBattleField::VISION,
                       DemoBattleField::SHOOTING_DEVIATION, 0.0f, 0.0f, setup.aimode);
            // Ordered by team, then by roster place: with four to a team, unit 2 of team 1 is at 1
            // * 4 + 2 = 6.
            units.push_back(unit);
        }
    }
    return units;
}

} // namespace kx
