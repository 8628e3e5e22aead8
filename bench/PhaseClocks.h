#pragma once

#include "platform/core/Engine.h"
#include "platform/core/EngineSystem.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace kx::bench {

// Time between a pair of marks, summed over every frame.
struct Stopwatch {
    using Clock = std::chrono::steady_clock;
    Clock::time_point opened;
    double seconds = 0.0;

    void open() { opened = Clock::now(); }
    void close() { seconds += std::chrono::duration<double>(Clock::now() - opened).count(); }
};

// An engine system that does nothing but open or close a stopwatch wherever systems are stepped,
// so a pair placed either side of a system's order times just that system (systems step in
// ascending order, and each engine hook steps them all in turn).
class PhaseMark : public EngineSystem {
public:
    PhaseMark(int order, Stopwatch& watch, bool opens) : order_(order), watch_(watch), opens_(opens) {}

    int order() const override { return order_; }
    void beginFrame() override { mark(); }
    void fixedStep(float) override { mark(); }
    void afterUpdate(float) override { mark(); }
    void render() override { mark(); }

private:
    void mark() { opens_ ? watch_.open() : watch_.close(); }

    int order_;
    Stopwatch& watch_;
    bool opens_;
};

// Orders of the engine's own systems (platform/*/...World.h): physics 100, navigation 200; the
// rest lie between 0 and 950.
struct PhaseClocks {
    Stopwatch physics, navigation, systems;
    PhaseMark marks[6]{{99, physics, true},      {101, physics, false},  {199, navigation, true},
                       {201, navigation, false}, {-1000, systems, true}, {1000, systems, false}};

    void attach(Engine& engine) {
        for (PhaseMark& mark : marks)
            engine.addSystem(mark);
    }
    void detach(Engine& engine) {
        for (PhaseMark& mark : marks)
            engine.removeSystem(mark);
    }
};

// Wall and simulated time summed over a benchmark's runs, with each run's phase clocks, reported
// as the same counters by every bench: how much faster than real time, and each phase's share.
struct FrameShares {
    double wall = 0.0, simulated = 0.0, physics = 0.0, navigation = 0.0, systems = 0.0;

    void add(double runWall, double runSimulated, const PhaseClocks& clocks) {
        wall += runWall;
        simulated += runSimulated;
        physics += clocks.physics.seconds;
        navigation += clocks.navigation.seconds;
        systems += clocks.systems.seconds;
    }
    void report(benchmark::State& state, float step) const {
        state.counters["times_real_time"] = simulated / wall;
        state.counters["physics_share"] = physics / wall;
        state.counters["navigation_share"] = navigation / wall;
        state.counters["other_systems_share"] = (systems - physics - navigation) / wall;
        state.counters["game_share"] = (wall - systems) / wall;
        state.counters["frame_ms"] = wall * 1e3 / (simulated / step);
    }
};

} // namespace kx::bench
