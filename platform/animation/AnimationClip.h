#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kx {

// Keyed values over time for named properties of an object tree. Shared between every animator
// playing it, so it never changes once built.
class AnimationClip {
public:
    struct Keyframe {
        float time = 0.0f;
        float value = 0.0f;
    };

    // One property of one object: path relative to the animator's object ("" is the object itself,
    // "Arm/Hand" a descendant by names). Properties: localPosition.x/y/z, localEulerAngles.x/y/z
    // (degrees), localScale.x/y/z, active (on at >= 0.5), or any name a component of the target
    // takes through setAnimatedValue.
    struct Curve {
        std::string path;
        std::string property;
        std::vector<Keyframe> keys; // ascending times
        bool step = false;          // hold each key until the next (always so for "active")

        // Clamped to the first and last keys; 0 without keys.
        float evaluate(float time) const;
    };

    AnimationClip() = default;
    explicit AnimationClip(float seconds) : length(seconds) {}

    float length = 1.0f; // seconds
    std::vector<Curve> curves;

    AnimationClip& addCurve(std::string path, std::string property, std::vector<Keyframe> keys);
};

using AnimationClipRef = std::shared_ptr<const AnimationClip>;

} // namespace kx
