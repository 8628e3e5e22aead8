/*
 * Limits how often each clip may sound before passing it to the scene's pool.
 */
#include "foundation/audio/ShortSoundsPlayer.h"

#include "foundation/audio/AudioMaster.h"
#include "platform/core/Time.h"

namespace kx {

void ShortSoundsPlayer::playSound(const AudioClipRef& clip, float volume, const Vector3& position) {
    if (!clip)
        return;
    // The first play of a clip always passes.
    auto [entry, added] = nextTimeCanSound.try_emplace(clip, -10.0f);
    const float now = Time::realtimeSinceStartup();
    if (now <= entry->second)
        return;
    // With a separation of 0.5, a play at 5.0 blocks this clip through 5.5; other clips are
    // unaffected.
    entry->second = now + minSeparation;
    if (AudioMaster* master = AudioMaster::Instance())
        master->playSound(clip, volume, position);
}

} // namespace kx
