#include "content/DemoBattle.h"
#include "foundation/core/Layers.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "units/core/Bot.h"

#include "bench/PhaseClocks.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <limits>
#include <memory>

// Goals, on one thread (the engine's only one), counted over the first minute of game time (the
// walk in and the heaviest fighting):
// - a battle of 100 Turtles in four teams of 25 runs at least 10 times faster than real time,
//   aiming at 15;
// - the mixed demo (two teams of one of each preset unit, 18 units) and four such teams (36 units,
//   with their projectiles, missiles, beams and blasts) aim at 30 times real time;
// - the 100 Turtles again, each carrying 40 static parts with colliders below its body (stand-ins
//   for a robot's blocks, on a layer that meets nothing and no battle ray looks at): a frame costs
//   at most 10 % more than without them. The parts move their bodies' centre of mass and inertia,
//   as a robot's blocks do, so the fights drift apart a little and the frames compare on average.
// Also the share of a frame spent in physics (the simulation step with its contact callbacks), in
// navigation (the agents), in the game's own code (components, routines, starts and destruction,
// with the ray queries they cast) and in the other engine systems.

namespace kx {
namespace {

using bench::PhaseClocks;

using Clock = std::chrono::steady_clock;

constexpr int battleFrames = 3000; // 60 s of game time at 50 frames per second

// Forty small blocks in a grid on each unit's hull, fixed to its body.
void addStaticParts(DemoBattle& battle) {
    constexpr int kParts = 40;
    for (const Handle<Bot>& unit : battle.units()) {
        Rigidbody* body = unit ? unit->mainRgBody.get() : nullptr;
        if (!body)
            continue;
        GameObject& owner = body->gameObject();
        for (int i = 0; i < kParts; ++i) {
            GameObject& part = GameObject::create("Part", owner);
            part.setLayer(Layers::SELECTION_CIRCLE);
            part.transform().setLocalPosition(
                {-0.6f + 0.3f * static_cast<float>(i % 5), 0.25f, -0.7f + 0.2f * static_cast<float>(i / 5)});
            part.addComponent<BoxCollider>().setSize({0.1f, 0.1f, 0.1f});
        }
    }
}

void runBattle(benchmark::State& state, const DemoBattleOptions& options, bool withParts = false) {
    bench::FrameShares shares;
    int64_t alive = 0, shots = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto battle = std::make_unique<DemoBattle>(options);
        if (!battle->ready()) {
            state.SkipWithError("the battle could not be made");
            return;
        }
        if (withParts)
            addStaticParts(*battle);
        PhaseClocks clocks;
        clocks.attach(battle->engine());
        state.ResumeTiming();

        const Clock::time_point start = Clock::now();
        int frames = 0;
        for (; frames < battleFrames && !battle->decided(); ++frames)
            battle->step();
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();

        state.PauseTiming();
        shares.add(wall, frames * DemoBattle::STEP, clocks);
        const DemoBattleResult result = battle->result();
        for (const DemoBattleResult::Team& team : result.teams)
            alive += team.alive;
        shots += result.shots;
        clocks.detach(battle->engine());
        battle.reset();
        state.ResumeTiming();
    }
    const auto iterations = static_cast<double>(state.iterations());
    shares.report(state, DemoBattle::STEP);
    state.counters["alive_at_end"] = static_cast<double>(alive) / iterations;
    state.counters["shots"] = static_cast<double>(shots) / iterations;
}
DemoBattleOptions fourTeams() {
    DemoBattleOptions options;
    options.setup.teams = 4;
    options.timeLimit = std::numeric_limits<float>::max();
    return options;
}

void BM_Battle100Turtles(benchmark::State& state) {
    DemoBattleOptions options = fourTeams();
    options.setup.perTeam = 25;
    runBattle(state, options);
}

void BM_Battle100TurtlesWithParts(benchmark::State& state) {
    DemoBattleOptions options = fourTeams();
    options.setup.perTeam = 25;
    runBattle(state, options, true);
}

void BM_BattleMixedTeams(benchmark::State& state) {
    DemoBattleOptions options = fourTeams();
    options.setup.roster = DemoBattleSetup::mixedRoster();
    runBattle(state, options);
}

void BM_BattleMixedDemo(benchmark::State& state) {
    DemoBattleOptions options;
    options.setup.roster = DemoBattleSetup::mixedRoster();
    options.timeLimit = std::numeric_limits<float>::max();
    runBattle(state, options);
}

BENCHMARK(BM_BattleMixedDemo)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BattleMixedTeams)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Battle100Turtles)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Battle100TurtlesWithParts)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
} // namespace kx
