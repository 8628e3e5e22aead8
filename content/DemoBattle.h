#pragma once

#include "content/scenes/DemoBattleScene.h"
#include "platform/core/Handle.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kx {

class Bot;
class Engine;

struct DemoBattleOptions {
    DemoBattleSetup setup;
    uint32_t seed = 1;
    float timeLimit = 300.0f; // game seconds
};

struct DemoBattleResult {
    struct Team {
        int alive = 0;
        float health = 0.0f; // of the living units
    };

    bool fought = false; // false when the field or its units could not be made
    int winner = -1;     // the one team left with living units; -1 for a draw
    std::vector<Team> teams;
    int64_t shots = 0;
    int64_t hits = 0;
    double damage = 0.0;
    float gameSeconds = 0.0f;
    uint64_t checksum = 0; // of every unit's team, life, health and position, bit for bit
};

// One demo battle in an engine of its own (so no other engine may exist meanwhile),
// stepped at 50 frames and physics steps per second. The engine's random generator is seeded
// first, so the same options give the same battle. It is decided once at most one team has living
// units, and over once decided or out of time. The weapons count their shots and hits into
// BattleStats.
class DemoBattle {
public:
    static constexpr float STEP = 0.02f;

    explicit DemoBattle(const DemoBattleOptions& options);
    ~DemoBattle();
    DemoBattle(const DemoBattle&) = delete;
    DemoBattle& operator=(const DemoBattle&) = delete;

    // False when the field or its units could not be made; such a battle never starts.
    bool ready() const { return !units_.empty(); }
    void step();
    bool decided() const;
    bool over() const;
    float gameSeconds() const;
    DemoBattleResult result() const;

    Engine& engine() { return *engine_; }
    const std::vector<Handle<Bot>>& units() const { return units_; }

private:
    void start();
    int teamsStanding() const;

    DemoBattleOptions options_;
    std::unique_ptr<Engine> engine_;
    std::vector<Handle<Bot>> units_; // in placement order, team by team
    int64_t frames_ = 0;             // since the units were woken
};

// "red", "blue", "gold", "green".
std::string teamName(int team);
// "winner: team 0 (red)" or "draw".
std::string describeWinner(const DemoBattleResult& result);
// "4 Turtles", or "9 (Turtle, Berserker, ...)" for a roster.
std::string describeRoster(const DemoBattleSetup& setup);
// One status line: time, living units and their health per team, shots, hits.
std::string describeStatus(const DemoBattleResult& result);

// Runs a battle to its end. report, when given, hears the starting line, a status line every 5 s
// of game time and the closing lines (status, winner, checksum).
DemoBattleResult runDemoBattle(const DemoBattleOptions& options,
                               const std::function<void(const std::string&)>& report = {});

} // namespace kx
