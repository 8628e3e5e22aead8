/*
 * Makes a black image over the whole canvas and gives it an animator whose two states ramp the
 * image's alpha in opposite directions.
 */
#include "content/scenes/SceneFader.h"

#include "content/scenes/SceneWidgets.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiImage.h"

#include <memory>

namespace kx {
namespace {

// Sets both the clip length and the time of the last key, so a ramp ends exactly with its clip.
constexpr float kFadeSeconds = 0.25f;

AnimatorState fadeState(const char* name, float fromAlpha, float toAlpha) {
    auto clip = std::make_shared<AnimationClip>(kFadeSeconds);
    clip->addCurve("", "alpha", {{0.0f, fromAlpha}, {kFadeSeconds, toAlpha}});
    AnimatorState state;
    state.name = name;
    state.clip = std::move(clip);
    return state;
}

// Shared by every fader: the clips never change once built.
const AnimatorControllerRef& faderController() {
    // A function-local static is built on the first call only; later faders get the same
    // controller.
    static const AnimatorControllerRef controller = [] {
        auto built = std::make_shared<AnimatorController>();
        AnimatorLayer layer;
        layer.name = "Base Layer";
        layer.states.push_back(fadeState("PhadeIn0_25", 1.0f, 0.0f));
        layer.states.push_back(fadeState("PhadeOut0_25", 0.0f, 1.0f));
        layer.defaultState = "PhadeIn0_25";
        built->layers.push_back(std::move(layer));
        return AnimatorControllerRef(std::move(built));
    }();
    return controller;
}

} // namespace

Animator& buildSceneFader(GameObject& canvas) {
    GameObject& fader = fullRect("Phader", canvas);
    // The image still covers the canvas at alpha 0, so as a raycast target it would block the
    // buttons below.
    addImage(fader, nullptr, Color::black()).setRaycastTarget(false);
    auto& animator = fader.addComponent<Animator>();
    animator.controller = faderController();
    return animator;
}

} // namespace kx
