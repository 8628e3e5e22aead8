#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

#include <unordered_map>

namespace kx {

// The entry for every gameplay one-shot sound: a clip may sound again only minSeparation seconds
// of real time after it last did (so the gap holds in slow motion and while paused), then it goes
// to AudioMaster::instance's pool.
class ShortSoundsPlayer : public Component {
public:
    float minSeparation = 0.0f; // seconds of real time, set by the scene
    // Real time after which each clip may sound again.
    std::unordered_map<AudioClipRef, float> nextTimeCanSound;

    // The gap moves on as soon as it is passed, also when the pool then has no free source.
    void playSound(const AudioClipRef& clip, float volume, const Vector3& position);
};

} // namespace kx
