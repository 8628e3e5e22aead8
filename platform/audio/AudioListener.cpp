/*
 * Registers a listener with the audio system while it is enabled. The static volume and pause
 * calls go straight to that system, so they need no listener to exist.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"

namespace kx {

void AudioListener::onEnable() {
    AudioSystem::current().add(*this);
}

void AudioListener::onDisable() {
    AudioSystem::current().remove(*this);
}

float AudioListener::volume() {
    return AudioSystem::current().volume();
}

void AudioListener::setVolume(float volume) {
    AudioSystem::current().setVolume(volume);
}

bool AudioListener::pause() {
    return AudioSystem::current().paused();
}

void AudioListener::setPause(bool paused) {
    AudioSystem::current().setPaused(paused);
}

} // namespace kx
