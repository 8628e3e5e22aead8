#pragma once

#include <cstdint>

namespace kx {

// The engine's clocks. Game time is scaled by the time scale and frozen at 0; inside a physics
// step, time() and deltaTime() are the physics clock and the step length. Real time advances by
// the unscaled frame deltas the engine is driven with, so a headless run is deterministic.
class Time {
public:
    static float time();
    static float deltaTime();
    static float fixedTime();
    static float fixedDeltaTime();
    static void setFixedDeltaTime(float seconds);
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float realtimeSinceStartup();
    // Game seconds since the active scene was loaded.
    static float timeSinceLevelLoad();
    static uint64_t frameCount();
    static float timeScale();
    static void setTimeScale(float scale); // clamped to [0, 100]
    static float maximumDeltaTime();
    static void setMaximumDeltaTime(float seconds);
    static bool inFixedTimeStep();

    // Full-precision clocks for the engine's own bookkeeping.
    static double timeAsDouble();
    static double realtimeAsDouble();

private:
    friend class Engine;
    struct State {
        double time = 0.0;
        double fixedTime = 0.0;
        double unscaledTime = 0.0;
        double realtime = 0.0;
        double levelLoadTime = 0.0;
        float deltaTime = 0.0f;
        float unscaledDeltaTime = 0.0f;
        float fixedDeltaTime = 0.02f;
        float timeScale = 1.0f;
        float maximumDeltaTime = 1.0f / 3.0f;
        uint64_t frameCount = 0;
        bool inFixedStep = false;
    };
    static State& state();
};

} // namespace kx
