/*
 * Measures the cost of an engine frame in which 1000 animated objects, each with twenty joints,
 * blend two looping clips. All animators share one controller, and through it the same two clips.
 * Building the scene, the first frame and the start of the fade happen before the timed loop.
 */
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kx {
namespace {

constexpr int animatorCount = 1000;
constexpr int jointCount = 20;

// A walk and a run over the same twenty joints: position, yaw and scale keyed on each.
AnimationClipRef gait(float stride) {
    auto clip = std::make_shared<AnimationClip>(1.0f);
    for (int j = 0; j < jointCount; ++j) {
        const std::string path = "Joint" + std::to_string(j);
        // The swing grows along the joints: with stride 2 it is 0.1 for joint 0 and 2.0 for joint
        // 19.
        const float s = stride * static_cast<float>(j + 1) * 0.05f;
        clip->addCurve(path, "localPosition.x", {{0, 0}, {0.5f, s}, {1, 0}});
        clip->addCurve(path, "localPosition.y", {{0, s}, {0.5f, 0}, {1, s}});
        // Unlike the other curves, this one ends on a different value than it starts with, so it
        // jumps from s back to -s when the clip loops.
        clip->addCurve(path, "localPosition.z", {{0, -s}, {1, s}});
        clip->addCurve(path, "localEulerAngles.y",
                       {{0, -30 * stride}, {0.5f, 30 * stride}, {1, -30 * stride}});
        clip->addCurve(path, "localScale.y", {{0, 1}, {0.5f, 1 + 0.1f * stride}, {1, 1}});
    }
    return clip;
}

AnimatorControllerRef gaitController() {
    auto controller = std::make_shared<AnimatorController>();
    AnimatorLayer layer;
    layer.name = "Base";
    for (auto [name, stride] : {std::pair{"Walk", 1.0f}, std::pair{"Run", 2.0f}}) {
        AnimatorState state;
        state.name = name;
        state.clip = gait(stride);
        state.loop = true;
        layer.states.push_back(state);
    }
    controller->layers.push_back(layer);
    return controller;
}

void BM_Animators1000CrossFading(benchmark::State& state) {
    Engine engine;
    const AnimatorControllerRef controller = gaitController();
    std::vector<Animator*> animators;
    for (int i = 0; i < animatorCount; ++i) {
        GameObject& robot = GameObject::create("Robot");
        for (int j = 0; j < jointCount; ++j)
            GameObject::create("Joint" + std::to_string(j), robot);
        Animator& animator = robot.addComponent<Animator>();
        animator.controller = controller;
        animators.push_back(&animator);
    }
    // Runs one frame untimed, so first-frame work stays out of the measurement.
    engine.runFrame(1.0f / 60);
    // A fade far longer than the run, so every frame blends.
    for (Animator* animator : animators)
        animator->crossFade("Run", 1e6f);
    for (auto _ : state)
        engine.runFrame(1.0f / 60);
    // Guards the result: at 1/60 s a frame the fade lasts about 60 million frames, and without a
    // fade the loop would have timed something cheaper.
    if (!animators.front()->isInTransition())
        state.SkipWithError("the fade ended");
    // Inverting the rate turns iterations per second into seconds per frame.
    state.counters["per_frame"] =
        benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Animators1000CrossFading)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kx
