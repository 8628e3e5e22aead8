/*
 * Keeps the enabled sources and listeners as handles and drives them in two steps a frame:
 * afterUpdate moves the voices, then render rebuilds the audible list from their new positions.
 * Voices move even when there is no listener, while the global pause holds them and empties the
 * list. Entries whose object is gone read as none and are skipped until a removal sweeps them out.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace kx {
namespace {

template <typename T>
void removeFrom(std::vector<Handle<T>>& list, T& item) {
    // Handles of objects being freed already read as none: drop those too.
    std::erase_if(list, [&](const Handle<T>& h) { return !h || h.get() == &item; });
}

} // namespace

AudioSystem& AudioSystem::current() {
    return Engine::current().system<AudioSystem>();
}

void AudioSystem::afterUpdate(float dt) {
    if (paused_)
        return;
    // Copied: a voice ending may destroy its temporary object, which leaves the list later.
    const std::vector<Handle<AudioSource>> sources = sources_;
    for (const auto& source : sources)
        if (source)
            source->advance(dt);
}

void AudioSystem::render() {
    // Cleared before the early return, so a pause, a missing listener or zero volume leaves an
    // empty list rather than last frame's.
    audible_.clear();
    AudioListener* ears = listener();
    if (paused_ || !ears || volume_ <= 0.0f)
        return;
    const Vector3 at = ears->transform().position();
    for (const auto& source : sources_)
        if (source)
            source->collectAudible(at, volume_, audible_);
}

const AudibleVoice* AudioSystem::heard(std::string_view clipName) const {
    // The strict comparison keeps the first listed of equally loud voices. The result points into
    // audible_, so it lasts only until the next render.
    const AudibleVoice* loudest = nullptr;
    for (const AudibleVoice& v : audible_)
        if (v.clip == clipName && (!loudest || v.volume > loudest->volume))
            loudest = &v;
    return loudest;
}

void AudioSystem::setVolume(float volume) {
    if (std::isfinite(volume))
        volume_ = Mathf::clamp01(volume);
    else
        Log::warning("audio: listener volume {} refused", volume);
}

void AudioSystem::add(AudioSource& source) {
    sources_.emplace_back(source);
}

void AudioSystem::remove(AudioSource& source) {
    removeFrom(sources_, source);
}

void AudioSystem::add(AudioListener& listener) {
    if (this->listener())
        Log::warning("audio: more than one listener enabled, '{}' is not used", listener.name());
    listeners_.emplace_back(listener);
}

void AudioSystem::remove(AudioListener& listener) {
    removeFrom(listeners_, listener);
}

AudioListener* AudioSystem::listener() const {
    // Handles stand in the order the listeners were enabled, so when the first one leaves, the
    // next takes over.
    for (const auto& l : listeners_)
        if (l)
            return l.get();
    return nullptr;
}

} // namespace kx
