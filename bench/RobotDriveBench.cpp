#include "app/RobotDrive.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineSystem.h"
#include "robots/core/CustomKranix.h"
#include "robots/files/CustomKranixManager.h"

#include "bench/PhaseClocks.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

// Goal, on one thread (the engine's only one): twenty sample robots of about 40 parts each,
// driving by their AI programs on flat ground toward an enemy and transforming every few seconds,
// run at least 10 times faster than real time. Also the share of a frame spent in physics, in
// navigation, in the game's own code and in the other engine systems, as the battle bench counts
// them.

namespace kx {
namespace {

using bench::PhaseClocks;

using Clock = std::chrono::steady_clock;

constexpr std::string_view SAMPLE_FOLDER = KRANIX_SAMPLE_ROBOTS_DIR;
// The samples the field is filled with, in turn: the car has forty parts, a rear wing among them.
constexpr std::array<const char*, 1> SAMPLES{"Car"};
constexpr int ROBOTS = 20;
constexpr int ROWS_OF = 5;            // robots side by side
constexpr float SPACING = 8.0f;       // between neighbours, so they drive clear of each other
constexpr float ENEMY_AHEAD = 60.0f;  // of the front row
constexpr int FRAMES = 1500;          // 30 s of game time
constexpr int TRANSFORM_FRAMES = 150; // every 3 s each robot's slots change pose

std::vector<std::shared_ptr<CustomKranixRecord>> loadSamples() {
    std::vector<std::shared_ptr<CustomKranixRecord>> records;
    for (const char* name : SAMPLES) {
        const auto loaded = CustomKranixManager::loadCustomKranixRecord(std::string(SAMPLE_FOLDER) + name);
        if (!loaded.ok())
            return {};
        records.push_back(loaded.record);
    }
    return records;
}

// Twenty robots in rows of five, the enemy ahead of them all; false when one cannot be built.
bool fill(RobotDriveField& field, const std::vector<std::shared_ptr<CustomKranixRecord>>& records) {
    for (int i = 0; i < ROBOTS; ++i) {
        const Vector3 spot{(static_cast<float>(i % ROWS_OF) - (ROWS_OF - 1) / 2.0f) * SPACING, 0.0f,
                           -static_cast<float>(i / ROWS_OF) * SPACING};
        if (!field.place(records[static_cast<size_t>(i) % records.size()], spot))
            return false;
    }
    return field.placeEnemy(Vector3::forward() * ENEMY_AHEAD) != nullptr;
}

// Each slot of each robot transforms, or detransforms, whichever it may.
void changePoses(RobotDriveField& field) {
    for (size_t i = 0; i < field.robotCount(); ++i)
        if (CustomKranix* robot = field.robot(i))
            for (int n = 1; n <= CustomKranix::SLOT_COUNT; ++n) {
                robot->transformSlotWithCheck(n);
                robot->detransformSlotWithCheck(n);
            }
}

void BM_DriveTwentySampleRobots(benchmark::State& state) {
    const auto records = loadSamples();
    if (records.empty()) {
        state.SkipWithError("the sample robots could not be read");
        return;
    }
    bench::FrameShares shares;
    double parts = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto field = std::make_unique<RobotDriveField>(1u);
        if (!field->ready() || !fill(*field, records)) {
            state.SkipWithError("the field or its robots could not be made");
            return;
        }
        field->step();
        field->wake();
        for (size_t i = 0; i < field->robotCount(); ++i)
            parts += static_cast<double>(field->robot(i)->customKranixComponents.size());
        PhaseClocks clocks;
        clocks.attach(field->engine());
        state.ResumeTiming();

        const Clock::time_point start = Clock::now();
        for (int frame = 1; frame <= FRAMES; ++frame) {
            if (frame % TRANSFORM_FRAMES == 0)
                changePoses(*field);
            field->step();
        }
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();

        state.PauseTiming();
        shares.add(wall, FRAMES * RobotDriveField::STEP, clocks);
        clocks.detach(field->engine());
        field.reset();
        state.ResumeTiming();
    }
    const auto iterations = static_cast<double>(state.iterations());
    shares.report(state, RobotDriveField::STEP);
    state.counters["parts_per_robot"] = parts / iterations / ROBOTS;
}

BENCHMARK(BM_DriveTwentySampleRobots)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
} // namespace kx
