#pragma once

#include "platform/animation/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

class GameObject;

// Runs a controller's state machines on its object tree: each layer plays one state's clip and
// writes the curves onto the objects the clip's paths name. Starts every layer in its default
// state when enabled; while disabled the pose holds, and destroying it leaves the pose as it is.
class Animator : public Component {
public:
    Animator();
    Animator(const Animator& other);
    ~Animator() override;

    AnimatorControllerRef controller;
    float speed = 1.0f; // multiplies every state's speed

    // Switches to the state at once, from normalizedTime of its length. An unknown state or layer
    // warns and changes nothing.
    void play(std::string_view stateName, int layer = 0, float normalizedTime = 0.0f);
    // Blends from the current pose to the state over normalizedDuration of its length; the state
    // counts as current from the call on. Ignored while already fading into that state.
    void crossFade(std::string_view stateName, float normalizedDuration, int layer = 0,
                   float normalizedTimeOffset = 0.0f);

    bool isCurrentState(std::string_view stateName, int layer = 0) const;
    // Empty without a controller or states.
    std::string currentStateName(int layer = 0) const;
    // Time in the current state over its length; goes past 1 (counting loops) rather than wrapping.
    float currentNormalizedTime(int layer = 0) const;
    bool isInTransition(int layer = 0) const;
    bool hasState(std::string_view stateName, int layer = 0) const;
    int layerCount() const;

    // A trigger stays set until a transition takes it (or it is reset).
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    bool isTriggerSet(std::string_view name) const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // Called by the animation system once a frame with the game delta.
    void advance(float dt);
    uint64_t serial() const { return serial_; }

private:
    struct Pose {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale = Vector3::one();
        Vector3 euler; // of rotation, when eulerKnown
        bool eulerKnown = false;
    };
    enum class Channel : uint8_t {
        PositionX,
        PositionY,
        PositionZ,
        RotationX,
        RotationY,
        RotationZ,
        ScaleX,
        ScaleY,
        ScaleZ,
        Active,
        Value
    };
    struct BoundCurve {
        const AnimationClip::Curve* curve;
        Channel channel;
        bool warned = false; // no component took the value
    };
    // The curves of one clip aimed at one object.
    struct Target {
        std::string path;
        Handle<GameObject> object; // looked up again while missing (a child made later)
        std::vector<BoundCurve> curves;
        bool position = false, rotation = false, scale = false;
        int rotationAxes = 0;
        // The last rotation written and its angles: while nothing else turns the object, unkeyed
        // axes come from here rather than from decomposing the rotation again.
        Quaternion written;
        Vector3 writtenEuler;
        bool wrote = false;
    };
    struct Binding {
        AnimationClipRef clip; // keeps the curves alive
        std::vector<Target> targets;
    };
    struct LayerRun {
        const AnimatorState* state = nullptr;
        float time = 0.0f; // seconds into the state
        bool fading = false;
        float fadeElapsed = 0.0f;
        float fadeDuration = 0.0f;
        std::vector<Pose> fadeFrom; // pose at the fade start, one per target of the state's clip
    };

    const AnimatorLayer* layerAt(int layer) const;
    LayerRun* runAt(int layer);
    const LayerRun* runAt(int layer) const;
    void ensureLayers() const;
    void enter(LayerRun& run, const AnimatorState& state, float time);
    void takeTrigger(const AnimatorLayer& layer, int index);
    bool consumeTrigger(const std::string& name);
    void advanceLayer(const AnimatorLayer& layer, LayerRun& run, float dt);
    void apply(LayerRun& run);
    Binding* bind(const AnimationClipRef& clip);
    GameObject* resolvePath(const std::string& path) const;
    Pose sample(const Target& target, float time, const Pose& base) const;
    static Pose poseOf(const Transform& t);
    static Vector3 baseEuler(const Target& target, const Pose& base);
    void applyDiscrete(Target& target, float time);

    uint64_t serial_;
    mutable const AnimatorController* boundController_ = nullptr;
    mutable bool needsDefault_ = true;
    mutable std::vector<LayerRun> layers_;
    std::deque<Binding> bindings_; // stable: a value set during apply may start another clip
    std::vector<std::string> triggers_;
    bool registered_ = false;
    friend class AnimationSystem;
};

} // namespace kx
