/*
 * Times whole engine frames over 100 game objects, with 100 endless routines on each and then with
 * none. Each resume adds one to a counter on the owning component, and after the timed loop the
 * counters must match the frames run, so skipped or doubled resumes end in an error.
 */
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kx {
namespace {

constexpr int owners = 100;
constexpr int perOwner = 100;

class Spinner : public Component {
public:
    Routine spin() {
        for (;;) {
            ++resumes;
            co_await NextFrame{};
        }
    }
    uint64_t resumes = 0;
};

std::vector<Spinner*> makeOwners() {
    std::vector<Spinner*> spinners;
    for (int i = 0; i < owners; ++i)
        spinners.push_back(&GameObject::create("Spinner" + std::to_string(i)).addComponent<Spinner>());
    return spinners;
}

// The same scene with its routines, then without: the difference is the routines' share.
void runFrames(benchmark::State& state, bool withRoutines) {
    Engine engine;
    const std::vector<Spinner*> spinners = makeOwners();
    if (withRoutines)
        for (Spinner* s : spinners)
            for (int r = 0; r < perOwner; ++r)
                s->startRoutine(s->spin());
    // One frame runs untimed first, and frames starts at 1 to include it. After nine timed frames,
    // frames is 10 and each spinner must show 100 * 11 = 1100 resumes.
    engine.runFrame(1.0f / 60);
    uint64_t frames = 1;
    for (auto _ : state) {
        engine.runFrame(1.0f / 60);
        ++frames;
    }
    // Each routine ran once when started, then once a frame.
    const uint64_t expected = withRoutines ? perOwner * (frames + 1) : 0;
    for (const Spinner* s : spinners)
        if (s->resumes != expected) {
            state.SkipWithError("a routine missed a frame");
            return;
        }
    state.counters["routines"] = withRoutines ? owners * perOwner : 0;
}

void BM_FrameWithRoutines(benchmark::State& state) {
    runFrames(state, true);
    // The rate is per iteration and inverted, giving seconds per routine per frame. It divides the
    // whole frame's time, not just the part the routines add.
    state.counters["per_routine"] = benchmark::Counter(
        owners * perOwner, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithRoutines)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_FrameWithoutRoutines(benchmark::State& state) {
    runFrames(state, false);
}
BENCHMARK(BM_FrameWithoutRoutines)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kx
