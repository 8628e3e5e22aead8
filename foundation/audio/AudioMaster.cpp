/*
 * Plays a one-shot sound on the first idle source of a fixed pool.
 */
#include "foundation/audio/AudioMaster.h"

#include "platform/core/Transform.h"

namespace kx {

void AudioMaster::playSound(const AudioClipRef& clip, float volume, const Vector3& position) {
    for (const Handle<AudioSource>& handle : audioSources) {
        AudioSource* source = handle.get();
        if (!source || source->isPlaying())
            continue;
        // The source may still carry its previous sound's settings, so all three are replaced
        // before it plays.
        source->setClip(clip);
        source->setVolume(volume);
        source->transform().setPosition(position);
        source->play();
        return;
    }
}

} // namespace kx
