#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"

#include <vector>

namespace kx {

class ShortSoundsPlayer;

// The scene's pool of one-shot sound sources. Gameplay sounds reach it through shortSoundsPlayer,
// which keeps one clip from sounding too often; the battle time control pauses and re-pitches
// audioSources together with the unit sounds.
class AudioMaster : public Component {
public:
    static inline Handle<AudioMaster> instance;
    static AudioMaster* Instance() { return instance.get(); }

    Handle<ShortSoundsPlayer> shortSoundsPlayer;
    std::vector<Handle<AudioSource>> audioSources; // the pool; its length is fixed by the scene

    // The newest master wins: each scene brings its own.
    void awake() override { instance = Handle<AudioMaster>(this); }

    // Plays on the first pooled source that is not playing; with every source busy the sound is
    // dropped, and the pool never grows.
    void playSound(const AudioClipRef& clip, float volume, const Vector3& position);
};

} // namespace kx
