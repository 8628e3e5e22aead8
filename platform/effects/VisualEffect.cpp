/*
 * Keeps the play state and the named inputs of an effect, without simulating anything. A start
 * sets running_, which stays set through stop(); stopped_ then marks the fade that follows.
 * isPlaying() works out the end of that fade from the clock on each call, so nothing has to tick
 * the effect.
 */
#include "platform/effects/VisualEffect.h"

#include "platform/core/Time.h"

namespace kx {

// The play state keeps its defaults, so a copy of a playing effect is idle with a count of 0.
VisualEffect::VisualEffect(const VisualEffect& other)
    : Component(other), lifetime_(other.lifetime_), playOnAwake_(other.playOnAwake_), floats_(other.floats_),
      vectors_(other.vectors_) {}

// Like particle systems: the first play waits for start, a re-enabled effect plays again.
void VisualEffect::onEnable() {
    if (playOnAwake_ && hasStarted())
        reinit();
}

void VisualEffect::start() {
    // An effect played before start is left alone, even if stopped since.
    if (playOnAwake_ && !running_)
        play();
}

void VisualEffect::play() {
    if (running_ && !stopped_)
        return;
    running_ = true;
    stopped_ = false;
    ++playCount_;
}

void VisualEffect::stop() {
    // A second stop() must not move stopTime_, which would prolong the fade.
    if (!running_ || stopped_)
        return;
    stopped_ = true;
    stopTime_ = Time::time();
}

void VisualEffect::reinit() {
    // Gets past the early return in play(), so a playing effect restarts and is counted too.
    running_ = false;
    play();
}

bool VisualEffect::isPlaying() const {
    if (!running_)
        return false;
    // Stopped at 10 s with a lifetime of 1 s, it plays until just before 11 s.
    return !stopped_ || Time::time() < stopTime_ + lifetime_;
}

bool VisualEffect::hasFloat(std::string_view name) const {
    return floats_.find(name) != floats_.end();
}

float VisualEffect::getFloat(std::string_view name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

void VisualEffect::setFloat(std::string_view name, float value) {
    auto it = floats_.find(name);
    if (it == floats_.end())
        floats_.emplace(std::string(name), value);
    else
        it->second = value;
}

bool VisualEffect::hasVector3(std::string_view name) const {
    return vectors_.find(name) != vectors_.end();
}

Vector3 VisualEffect::getVector3(std::string_view name) const {
    auto it = vectors_.find(name);
    return it == vectors_.end() ? Vector3::zero() : it->second;
}

void VisualEffect::setVector3(std::string_view name, const Vector3& value) {
    auto it = vectors_.find(name);
    if (it == vectors_.end())
        vectors_.emplace(std::string(name), value);
    else
        it->second = value;
}

bool VisualEffect::setAnimatedValue(std::string_view property, float value) {
    auto it = floats_.find(property);
    // Unlike setFloat(), an unknown name is refused, not added.
    if (it == floats_.end())
        return false;
    it->second = value;
    return true;
}

} // namespace kx
