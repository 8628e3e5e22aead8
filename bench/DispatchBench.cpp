#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kx {

// Outside the anonymous namespace, so the compiler cannot see every override and devirtualise the
// plain loop: both sides then pay a real indirect call.
class PlainBase {
public:
    virtual ~PlainBase() = default;
    virtual void update() = 0;
    uint64_t count = 0;
};
class PlainA : public PlainBase {
public:
    void update() override { ++count; }
};
class PlainB : public PlainBase {
public:
    void update() override { count += 1; }
};
class PlainC : public PlainBase {
public:
    void update() override { count = count + 1; }
};

namespace {

constexpr int objectCount = 10000;
constexpr int perObject = 3;
constexpr int componentCount = objectCount * perObject;

// Three distinct classes, as a robot would have a motor, a sensor and a brain.
class CountA : public Component {
public:
    void update() override { ++count; }
    uint64_t count = 0;
};
class CountB : public Component {
public:
    void update() override { ++count; }
    uint64_t count = 0;
};
class CountC : public Component {
public:
    void update() override { ++count; }
    uint64_t count = 0;
};

void BM_FrameDispatch(benchmark::State& state) {
    Engine engine;
    std::vector<CountA*> probes;
    for (int i = 0; i < objectCount; ++i) {
        GameObject& o = GameObject::create("Unit" + std::to_string(i));
        probes.push_back(&o.addComponent<CountA>());
        o.addComponent<CountB>();
        o.addComponent<CountC>();
    }
    engine.runFrame(1.0f / 60); // starts everything, so the loop measures steady frames
    uint64_t frames = 1;
    for (auto _ : state) {
        engine.runFrame(1.0f / 60);
        ++frames;
    }
    for (const CountA* c : probes)
        if (c->count != frames) {
            state.SkipWithError("an update was not dispatched");
            return;
        }
    state.counters["per_component"] = benchmark::Counter(
        componentCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameDispatch)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_PlainVirtualCalls(benchmark::State& state) {
    // Allocated one by one and interleaved, as the components are.
    std::vector<std::unique_ptr<PlainBase>> owned;
    for (int i = 0; i < objectCount; ++i) {
        owned.push_back(std::make_unique<PlainA>());
        owned.push_back(std::make_unique<PlainB>());
        owned.push_back(std::make_unique<PlainC>());
    }
    std::vector<PlainBase*> list;
    for (const auto& p : owned)
        list.push_back(p.get());
    uint64_t frames = 0;
    for (auto _ : state) {
        for (PlainBase* p : list)
            p->update();
        benchmark::ClobberMemory();
        ++frames;
    }
    for (const PlainBase* p : list)
        if (p->count != frames) {
            state.SkipWithError("a call was lost");
            return;
        }
    state.counters["per_component"] = benchmark::Counter(
        componentCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainVirtualCalls)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kx
