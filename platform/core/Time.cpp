/*
 * Hands out clocks kept in one shared State, which the engine can write as a friend. While
 * inFixedStep is set, the game-time readers switch to the fixed clock, so the same code works in a
 * frame and in a physics step.
 */
#include "platform/core/Time.h"

#include "platform/base/Log.h"

#include <algorithm>
#include <cmath>

namespace kx {

Time::State& Time::state() {
    static State s;
    return s;
}

float Time::time() {
    const State& s = state();
    return static_cast<float>(s.inFixedStep ? s.fixedTime : s.time);
}

float Time::deltaTime() {
    const State& s = state();
    return s.inFixedStep ? s.fixedDeltaTime : s.deltaTime;
}

float Time::fixedTime() {
    return static_cast<float>(state().fixedTime);
}
float Time::fixedDeltaTime() {
    return state().fixedDeltaTime;
}

void Time::setFixedDeltaTime(float seconds) {
    // A rejected step leaves the old one in force: with 0.02 set, a request for 0.00005 changes
    // nothing.
    if (!std::isfinite(seconds) || seconds < 0.0001f) {
        Log::warning("Time: fixed step {} out of range, kept {}", seconds, state().fixedDeltaTime);
        return;
    }
    state().fixedDeltaTime = seconds;
}

float Time::unscaledTime() {
    return static_cast<float>(state().unscaledTime);
}
float Time::unscaledDeltaTime() {
    return state().unscaledDeltaTime;
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(state().realtime);
}

float Time::timeSinceLevelLoad() {
    const State& s = state();
    // Subtracted as doubles and narrowed afterwards; near 100000 seconds, neighbouring floats are
    // about 0.008 apart.
    return static_cast<float>((s.inFixedStep ? s.fixedTime : s.time) - s.levelLoadTime);
}

uint64_t Time::frameCount() {
    return state().frameCount;
}
float Time::timeScale() {
    return state().timeScale;
}

void Time::setTimeScale(float scale) {
    // Checked before the clamp, which would let NaN through because comparisons with NaN are
    // false.
    if (!std::isfinite(scale)) {
        Log::warning("Time: time scale {} ignored", scale);
        return;
    }
    state().timeScale = std::clamp(scale, 0.0f, 100.0f);
}

float Time::maximumDeltaTime() {
    return state().maximumDeltaTime;
}

void Time::setMaximumDeltaTime(float seconds) {
    // Zero, negative and non-finite values are dropped without a warning.
    if (std::isfinite(seconds) && seconds > 0.0f)
        state().maximumDeltaTime = seconds;
}

bool Time::inFixedTimeStep() {
    return state().inFixedStep;
}
double Time::timeAsDouble() {
    return state().inFixedStep ? state().fixedTime : state().time;
}
double Time::realtimeAsDouble() {
    return state().realtime;
}

} // namespace kx
