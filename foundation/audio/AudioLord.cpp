/*
 * Keeps the nearest audible loops switched on and the others off. Registration and a randomly
 * spaced timer in update both lead to reSort, which ranks the sources by distance to the main
 * camera. Without a main camera the sources stay as they are.
 */
#include "foundation/audio/AudioLord.h"

#include "foundation/audio/AudioWrapper.h"
#include "foundation/core/Utils.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

#include <algorithm>

namespace kx {

void AudioLord::addAudioWrapper(AudioWrapper& wrapper) {
    if (std::find(audioWrappers.begin(), audioWrappers.end(), &wrapper) == audioWrappers.end())
        audioWrappers.emplace_back(&wrapper);
    // Must be above zero: reSort skips silent sources, so at 0 the newcomer would be left out of
    // the ranking.
    if (AudioSource* source = wrapper.audioSource.get())
        source->setVolume(0.01f);
    reSort();
}

// Does not re-sort, so a freed voice passes to another source at the next check or registration.
void AudioLord::removeAudioWrapper(AudioWrapper& wrapper) {
    std::erase(audioWrappers, &wrapper);
}

void AudioLord::update() {
    const float now = Time::timeSinceLevelLoad();
    if (now <= nextTimeToCheck)
        return;
    nextTimeToCheck = now + Utils::rand(0.25f, 0.5f);
    reSort();
}

void AudioLord::reSort() {
    const Camera* camera = Camera::main();
    if (!camera)
        return;
    const Vector3 eye = camera->transform().position();
    struct Voice {
        float sqrDistance;
        AudioSource* source;
    };
    std::vector<Voice> audible;
    for (const Handle<AudioWrapper>& handle : audioWrappers) {
        const AudioWrapper* wrapper = handle.get();
        AudioSource* source = wrapper ? wrapper->audioSource.get() : nullptr;
        // Silent sources keep whatever state they had when last heard.
        if (source && source->volume() > 0.0f)
            audible.push_back({(wrapper->transform().position() - eye).sqrMagnitude(), source});
    }
    // Squared distances sort like real ones, and a stable sort keeps equal distances in
    // registration order, so ties do not swap voices.
    std::stable_sort(audible.begin(), audible.end(),
                     [](const Voice& a, const Voice& b) { return a.sqrDistance < b.sqrDistance; });
    // The clamp stops a negative limit from turning into a huge unsigned one. With a limit of 2
    // and four audible sources, indexes 0 and 1 go on, 2 and 3 off.
    const size_t voices = static_cast<size_t>(std::max(maxSounds(), 0));
    for (size_t i = 0; i < audible.size(); ++i)
        audible[i].source->setEnabled(i < voices);
}

} // namespace kx
