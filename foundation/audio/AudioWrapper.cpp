/*
 * Ties a part's loop to its limiter and its fade animation, following the component's enabled
 * state.
 */
#include "foundation/audio/AudioWrapper.h"

namespace kx {

void AudioWrapper::onEnable() {
    if (AudioLord* limiter = lord())
        limiter->addAudioWrapper(*this);
    // Comes after registration, which has just set the source's volume to 0.01.
    fadeTo("On");
}

void AudioWrapper::onDisable() {
    if (AudioLord* limiter = lord())
        limiter->removeAudioWrapper(*this);
    fadeTo("Off");
}

void AudioWrapper::fadeTo(const char* state) {
    Animator* animator = audioAnimator.get();
    if (!animator)
        return;
    if (crossFades_)
        animator->crossFade(state, 0.3f);
    else
        animator->play(state);
}

} // namespace kx
