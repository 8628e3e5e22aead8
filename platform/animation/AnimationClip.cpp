/*
 * Evaluates keyed curves by finding the two keys around a time and interpolating linearly, or
 * holding the earlier key for step curves. addCurve() builds a clip up in a chain of calls.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>

namespace kx {

float AnimationClip::Curve::evaluate(float time) const {
    if (keys.empty())
        return 0.0f;
    if (time <= keys.front().time)
        return keys.front().value;
    if (time >= keys.back().time)
        return keys.back().value;
    // The early returns leave a time strictly between the first and last key, so both neighbours
    // exist. Keys (0, 0) and (2, 10) at time 0.5 give 0 + 10 * 0.5 / 2 = 2.5.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    if (step || b.time <= a.time)
        return a.value;
    return a.value + (b.value - a.value) * (time - a.time) / (b.time - a.time);
}

AnimationClip& AnimationClip::addCurve(std::string path, std::string property, std::vector<Keyframe> keys) {
    Curve curve{std::move(path), std::move(property), std::move(keys)};
    curve.step = curve.property == "active";
    curves.push_back(std::move(curve));
    return *this;
}

} // namespace kx
