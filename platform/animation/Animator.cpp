/*
 * Turns controller states into poses. advance() first lets a set trigger start a transition, then
 * moves each layer's clock and follows finished states to their next one, and finally apply()
 * samples the clip and writes to the objects. play() and crossFade() change a layer's run directly
 * and serve the triggers too. Clips are bound to objects on first use and the bindings kept, while
 * the layer runs are rebuilt by ensureLayers() when the controller changes or the animator is
 * enabled.
 */
#include "platform/animation/Animator.h"

#include "platform/animation/AnimationSystem.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace kx {
namespace {

// Copies draw a fresh number as well, so a copy sorts after the animators that already exist.
uint64_t nextSerial = 0;

struct ChannelName {
    std::string_view name;
    int channel;
};
// The numbers must match the order of the Channel enum, since bind() casts them straight to it.
constexpr ChannelName channelNames[] = {{"localPosition.x", 0},    {"localPosition.y", 1},
                                        {"localPosition.z", 2},    {"localEulerAngles.x", 3},
                                        {"localEulerAngles.y", 4}, {"localEulerAngles.z", 5},
                                        {"localScale.x", 6},       {"localScale.y", 7},
                                        {"localScale.z", 8},       {"active", 9}};

// Maps a state's running time onto its clip. At 5 s into a 2 s state, a looping one samples at 1 s
// and any other stays at 2 s. A length of zero samples the start, which keeps repeat() from being
// given an empty range.
float sampleTime(const AnimatorState& state, float time) {
    float length = state.duration();
    if (length <= 0.0f)
        return 0.0f;
    return state.loop ? Mathf::repeat(time, length) : Mathf::clamp(time, 0.0f, length);
}

} // namespace

Animator::Animator() : serial_(nextSerial++) {}

// Settings only: the copy binds its own tree on first use.
Animator::Animator(const Animator& other)
    : Component(other), controller(other.controller), speed(other.speed), serial_(nextSerial++) {}

Animator::~Animator() = default;

void Animator::onEnable() {
    // Only a mark: the layers restart at the next ensureLayers(), which drops whatever was played
    // while disabled. Triggers are not cleared.
    needsDefault_ = true;
    if (!registered_) {
        Engine::current().system<AnimationSystem>().add(*this);
        registered_ = true;
    }
}

void Animator::onDisable() {
    if (registered_) {
        Engine::current().system<AnimationSystem>().remove(*this);
        registered_ = false;
    }
}

void Animator::onDestroy() {
    // Does nothing more if the animator was already disabled, because registered_ is false by
    // then.
    onDisable();
}

// Const so that queries can call it too: even isCurrentState() right after enabling sees the
// default state. A rebuild discards running states and fades. The state pointers lead into the
// controller's layers, so runs made for one controller must not be used with another.
void Animator::ensureLayers() const {
    const AnimatorController* current = controller.get();
    if (current == boundController_ && !needsDefault_)
        return;
    boundController_ = current;
    needsDefault_ = false;
    layers_.assign(current ? current->layers.size() : 0, LayerRun{});
    for (size_t i = 0; i < layers_.size(); ++i)
        layers_[i].state = current->layers[i].initialState();
}

// Every access by layer number goes through here first, which brings layers_ to the same size as
// the controller's list. A non-null result therefore also means that layers_ can be indexed with
// the same number.
const AnimatorLayer* Animator::layerAt(int layer) const {
    ensureLayers();
    if (!controller || layer < 0 || layer >= static_cast<int>(controller->layers.size()))
        return nullptr;
    return &controller->layers[static_cast<size_t>(layer)];
}

Animator::LayerRun* Animator::runAt(int layer) {
    return layerAt(layer) ? &layers_[static_cast<size_t>(layer)] : nullptr;
}

const Animator::LayerRun* Animator::runAt(int layer) const {
    return layerAt(layer) ? &layers_[static_cast<size_t>(layer)] : nullptr;
}

// A hard cut: any fade in progress ends and its snapshot is dropped. crossFade() sets its fade up
// again afterwards.
void Animator::enter(LayerRun& run, const AnimatorState& state, float time) {
    run.state = &state;
    run.time = time;
    run.fading = false;
    run.fadeFrom.clear();
}

void Animator::play(std::string_view stateName, int layer, float normalizedTime) {
    const AnimatorLayer* l = layerAt(layer);
    const AnimatorState* state = l ? l->find(stateName) : nullptr;
    if (!state) {
        Log::warning("Animator on '{}': no state '{}' in layer {}", gameObject().name(), stateName, layer);
        return;
    }
    LayerRun& run = layers_[static_cast<size_t>(layer)];
    enter(run, *state, normalizedTime * state->duration());
    // Writes the pose now instead of at the next advance(). A disabled animator records the state
    // but leaves the objects alone.
    if (isActiveAndEnabled())
        apply(run);
}

void Animator::crossFade(std::string_view stateName, float normalizedDuration, int layer,
                         float normalizedTimeOffset) {
    const AnimatorLayer* l = layerAt(layer);
    const AnimatorState* state = l ? l->find(stateName) : nullptr;
    if (!state) {
        Log::warning("Animator on '{}': no state '{}' in layer {}", gameObject().name(), stateName, layer);
        return;
    }
    LayerRun& run = layers_[static_cast<size_t>(layer)];
    // Code that asks for the same fade every frame would otherwise restart it each time and never
    // arrive.
    if (run.fading && run.state == state)
        return;
    float length = state->duration();
    enter(run, *state, normalizedTimeOffset * length);
    // The fraction is of the target state's length: 0.25 of a 2 s state fades for 0.5 s. A state
    // without length gives 0 and switches at once, so apply() never divides by a zero
    // fadeDuration.
    run.fadeDuration = normalizedDuration * length;
    if (run.fadeDuration <= 0.0f) {
        if (isActiveAndEnabled())
            apply(run);
        return;
    }
    run.fading = true;
    run.fadeElapsed = 0.0f;
    // The snapshot covers the objects the target drives; whatever they show now is the source.
    if (Binding* binding = bind(state->clip)) {
        run.fadeFrom.reserve(binding->targets.size());
        // One entry per target in the same order, with a default pose for a missing object,
        // because apply() pairs snapshot and target by index. The source is frozen here; the old
        // state does not play on during the fade.
        for (const Target& target : binding->targets) {
            Pose pose;
            if (GameObject* object = target.object.get()) {
                const Transform& t = object->transform();
                pose = poseOf(t);
                // With an axis unkeyed, its angle has to be fixed now. The first blended frame
                // overwrites the target's written rotation, and after that the angles could only
                // be had by decomposing.
                if (target.rotation && target.rotationAxes < 3) {
                    pose.euler = baseEuler(target, pose);
                    pose.eulerKnown = true;
                }
            }
            run.fadeFrom.push_back(pose);
        }
    }
}

bool Animator::isCurrentState(std::string_view stateName, int layer) const {
    const LayerRun* run = runAt(layer);
    return run && run->state && run->state->name == stateName;
}

std::string Animator::currentStateName(int layer) const {
    const LayerRun* run = runAt(layer);
    return run && run->state ? run->state->name : std::string();
}

float Animator::currentNormalizedTime(int layer) const {
    const LayerRun* run = runAt(layer);
    if (!run || !run->state)
        return 0.0f;
    float length = run->state->duration();
    // A state without length counts as finished.
    return length > 0.0f ? run->time / length : 1.0f;
}

bool Animator::isInTransition(int layer) const {
    const LayerRun* run = runAt(layer);
    return run && run->fading;
}

bool Animator::hasState(std::string_view stateName, int layer) const {
    const AnimatorLayer* l = layerAt(layer);
    return l && l->find(stateName);
}

int Animator::layerCount() const {
    return controller ? static_cast<int>(controller->layers.size()) : 0;
}

void Animator::setTrigger(std::string_view name) {
    // Each name is held at most once, so consumeTrigger() can stop at the first match.
    if (!isTriggerSet(name))
        triggers_.emplace_back(name);
}

void Animator::resetTrigger(std::string_view name) {
    std::erase(triggers_, name);
}

bool Animator::isTriggerSet(std::string_view name) const {
    return std::find(triggers_.begin(), triggers_.end(), name) != triggers_.end();
}

bool Animator::consumeTrigger(const std::string& name) {
    auto it = std::find(triggers_.begin(), triggers_.end(), name);
    if (it == triggers_.end())
        return false;
    triggers_.erase(it);
    return true;
}

// Needs a layer with a current state; advance() skips the others. The state's own transitions come
// before the any-state ones, and the first whose trigger is set wins. Since consumeTrigger() is
// not called once one is taken, other triggers stay set for later frames.
void Animator::takeTrigger(const AnimatorLayer& layer, int index) {
    const LayerRun& run = layers_[static_cast<size_t>(index)];
    const AnimatorTransition* taken = nullptr;
    for (const AnimatorTransition& t : run.state->transitions)
        if (!taken && consumeTrigger(t.trigger))
            taken = &t;
    if (!taken)
        for (const AnimatorTransition& t : layer.anyStateTransitions)
            if (!taken && consumeTrigger(t.trigger))
                taken = &t;
    // Setting the trigger of the state already shown (a button told "Normal" while normal) uses
    // it up without restarting anything.
    if (!taken || (taken->target == run.state->name))
        return;
    // The trigger is already used up at this point, so the warning comes once per setTrigger() and
    // not every frame.
    if (!layer.find(taken->target)) {
        Log::warning("Animator on '{}': transition to unknown state '{}'", gameObject().name(),
                     taken->target);
        return;
    }
    // The transition's duration is passed on as a fraction of the target state's length, not as
    // seconds.
    if (taken->duration > 0.0f)
        crossFade(taken->target, taken->duration, index);
    else
        play(taken->target, index);
}

void Animator::advance(float dt) {
    ensureLayers();
    if (!controller)
        return;
    // Layers write in order, so where two drive the same property the later one wins.
    for (size_t i = 0; i < layers_.size(); ++i) {
        if (!layers_[i].state)
            continue;
        const AnimatorLayer& layer = controller->layers[i];
        // Before the clock moves, so that a state entered by a trigger already advances by this
        // frame's step.
        takeTrigger(layer, static_cast<int>(i));
        advanceLayer(layer, layers_[i], dt * speed);
    }
}

void Animator::advanceLayer(const AnimatorLayer& layer, LayerRun& run, float dt) {
    // The state's clock runs at its own speed, while the fade below ignores that speed and follows
    // only the animator's.
    run.time += dt * run.state->speed;
    if (run.fading) {
        run.fadeElapsed += dt;
        if (run.fadeElapsed >= run.fadeDuration) {
            run.fading = false;
            run.fadeFrom.clear();
        }
    }
    // A chain of short states may end within one frame; the bound stops a cycle of empty ones.
    for (size_t hops = 0; hops <= layer.states.size(); ++hops) {
        const AnimatorState& state = *run.state;
        float length = state.duration();
        // A looping state never moves on by itself, and one without a next state holds its end.
        if (state.loop || state.nextState.empty() || run.time < length)
            break;
        const AnimatorState* next = layer.find(state.nextState);
        if (!next) {
            Log::warning("Animator on '{}': no next state '{}'", gameObject().name(), state.nextState);
            break;
        }
        apply(run); // the ended state's last pose lands before the next one takes over
        // The time left over carries into the next state, converted between the two speeds. A 1 s
        // state at speed 1 that has reached 1.3 s hands 0.3 s on, which a next state at speed 2
        // enters as 0.6 s. The lower bound keeps a speed of 0 from dividing by zero. Entering also
        // ends a fade still running.
        enter(run, *next, (run.time - length) * next->speed / std::max(state.speed, 1e-6f));
    }
    apply(run);
}

// Returns the clip's binding, building it the first time. Curves with the same path share one
// target, so that the separate rotation axes can be joined into one rotation. Bindings are not
// dropped, so a clip once played stays alive as long as the animator. Null without a clip.
Animator::Binding* Animator::bind(const AnimationClipRef& clip) {
    if (!clip)
        return nullptr;
    for (Binding& b : bindings_)
        if (b.clip == clip)
            return &b;
    Binding binding{clip, {}};
    for (const AnimationClip::Curve& curve : clip->curves) {
        auto target = std::find_if(binding.targets.begin(), binding.targets.end(),
                                   [&](const Target& t) { return t.path == curve.path; });
        if (target == binding.targets.end()) {
            Target t;
            t.path = curve.path;
            t.object = resolvePath(curve.path);
            if (!t.object)
                Log::warning("Animator on '{}': no object at '{}'", gameObject().name(), curve.path);
            binding.targets.push_back(std::move(t));
            // push_back may have moved the targets, so the iterator is taken anew.
            target = binding.targets.end() - 1;
        }
        // A name not in the table stays Value and is offered to the object's components under that
        // name.
        Channel channel = Channel::Value;
        for (const ChannelName& n : channelNames)
            if (n.name == curve.property)
                channel = static_cast<Channel>(n.channel);
        // Points into the clip's own curve list, which holds only because the binding keeps the
        // clip and a clip does not change once built.
        target->curves.push_back({&curve, channel});
        target->position |= channel <= Channel::PositionZ;
        bool rotation = channel >= Channel::RotationX && channel <= Channel::RotationZ;
        target->rotation |= rotation;
        // Counts rotation curves; below three, some axis is unkeyed and needs its angle from
        // elsewhere.
        target->rotationAxes += rotation;
        target->scale |= channel >= Channel::ScaleX && channel <= Channel::ScaleZ;
    }
    bindings_.push_back(std::move(binding));
    return &bindings_.back();
}

GameObject* Animator::resolvePath(const std::string& path) const {
    if (path.empty())
        return &gameObject();
    Transform* found = transform().find(path);
    return found ? &found->gameObject() : nullptr;
}

Animator::Pose Animator::poseOf(const Transform& t) {
    Pose pose;
    pose.position = t.localPosition();
    pose.rotation = t.localRotation();
    pose.scale = t.localScale();
    return pose;
}

// Finds the angles behind a rotation, best source first: those stored with the pose, then those
// last written if the object still has exactly that rotation, and decomposition last. Several sets
// of angles describe the same rotation, so decomposing can return others than were keyed and make
// the unkeyed axes jump.
Vector3 Animator::baseEuler(const Target& target, const Pose& base) {
    if (base.eulerKnown)
        return base.euler;
    const Quaternion& q = base.rotation;
    const Quaternion& w = target.written;
    if (target.wrote && q.x == w.x && q.y == w.y && q.z == w.z && q.w == w.w)
        return target.writtenEuler;
    return q.eulerAngles();
}

Animator::Pose Animator::sample(const Target& target, float time, const Pose& base) const {
    // Starting from the base leaves unkeyed position and scale axes at its values: the current
    // pose normally, the snapshot during a fade.
    Pose pose = base;
    Vector3 euler;
    if (target.rotation && target.rotationAxes < 3)
        euler = baseEuler(target, base); // unkeyed axes keep what they show
    // Channels come in x, y, z triples: position, rotation, scale.
    Vector3* const triples[] = {&pose.position, &euler, &pose.scale};
    for (const BoundCurve& c : target.curves) {
        const int channel = static_cast<int>(c.channel);
        if (channel > static_cast<int>(Channel::ScaleZ))
            continue; // active flags and named values are applied on their own
        (*triples[channel / 3])[channel % 3] = c.curve->evaluate(time);
    }
    if (target.rotation) {
        pose.rotation = Quaternion::euler(euler);
        pose.euler = euler;
        pose.eulerKnown = true;
    }
    return pose;
}

// The object must exist; apply() skips missing ones before calling this.
void Animator::applyDiscrete(Target& target, float time) {
    GameObject* object = target.object.get();
    for (BoundCurve& c : target.curves) {
        if (c.channel == Channel::Active) {
            bool on = c.curve->evaluate(time) >= 0.5f;
            if (object->activeSelf() != on)
                object->setActive(on);
        } else if (c.channel == Channel::Value) {
            float v = c.curve->evaluate(time);
            bool taken = false;
            // Every component is offered the value, so several can take the same name.
            for (size_t i = 0; i < object->componentCount(); ++i)
                taken |= object->componentAt(i).setAnimatedValue(c.curve->property, v);
            // Warns once per curve instead of every frame.
            if (!taken && !c.warned) {
                c.warned = true;
                Log::warning("Animator on '{}': nothing on '{}' takes '{}'", gameObject().name(),
                             object->name(), c.curve->property);
            }
        }
    }
}

void Animator::apply(LayerRun& run) {
    Binding* binding = bind(run.state->clip);
    if (!binding)
        return;
    float time = sampleTime(*run.state, run.time);
    // A fade 0.1 s into 0.4 s weighs 0.25; the switches further down wait until 0.2 s.
    float weight = run.fading ? Mathf::clamp01(run.fadeElapsed / run.fadeDuration) : 1.0f;
    for (size_t i = 0; i < binding->targets.size(); ++i) {
        Target& target = binding->targets[i];
        GameObject* object = target.object.get();
        if (!object && (object = resolvePath(target.path)))
            target.object = object;
        if (!object)
            continue;
        Transform& t = object->transform();
        if (target.position || target.rotation || target.scale) {
            Pose now = poseOf(t);
            // The size check covers a target without a snapshot, which then blends from its
            // current pose.
            Pose from = run.fading && i < run.fadeFrom.size() ? run.fadeFrom[i] : now;
            Pose pose = sample(target, time, from);
            if (run.fading) {
                pose.position = Vector3::lerp(from.position, pose.position, weight);
                pose.rotation = Quaternion::slerp(from.rotation, pose.rotation, weight);
                pose.scale = Vector3::lerp(from.scale, pose.scale, weight);
            }
            // Groups the clip has no curve for are not written, so other code can move the object
            // on those.
            if (target.position)
                t.setLocalPosition(pose.position);
            if (target.rotation) {
                t.setLocalRotation(pose.rotation);
                // Read back from the transform, because baseEuler() compares exactly and must
                // match even if the transform stores the rotation slightly changed.
                target.written = t.localRotation();
                target.writtenEuler = pose.euler;
                target.wrote = !run.fading; // a blended rotation has no angles of its own
            }
            if (target.scale)
                t.setLocalScale(pose.scale);
        }
        // Switches and named values jump at the middle of a fade.
        if (weight >= 0.5f)
            applyDiscrete(target, time);
    }
}

} // namespace kx
