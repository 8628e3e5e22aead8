/*
 * Advances the registered animators from a list ordered by serial. Animators add and remove
 * themselves as they are enabled and disabled, even in the middle of a pass.
 */
#include "platform/animation/AnimationSystem.h"

#include "platform/animation/Animator.h"

#include <algorithm>

namespace kx {

void AnimationSystem::afterUpdate(float dt) {
    stepping_ = animators_;
    // The registered_ check skips an animator disabled earlier in this pass; one added during it
    // waits for the next frame.
    for (const Handle<Animator>& handle : stepping_) {
        Animator* animator = handle.get();
        if (animator && animator->registered_ && animator->isActiveAndEnabled())
            animator->advance(dt);
    }
    stepping_.clear();
}

void AnimationSystem::add(Animator& animator) {
    // Kept sorted by creation so re-enabled animators keep their place.
    auto at = std::upper_bound(
        animators_.begin(), animators_.end(), animator.serial(),
        [](uint64_t serial, const Handle<Animator>& h) { return h.get() && serial < h->serial(); });
    animators_.insert(at, Handle<Animator>(animator));
}

void AnimationSystem::remove(Animator& animator) {
    // Handles whose animator is gone are swept out on the way.
    std::erase_if(animators_, [&](const Handle<Animator>& h) { return !h.get() || h.get() == &animator; });
}

} // namespace kx
