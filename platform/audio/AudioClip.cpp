/*
 * Builds immutable, shared sound assets; a length that is NaN, infinite or negative leaves the
 * field at 0, so positions are always compared with a finite number.
 */
#include "platform/audio/AudioClip.h"

#include "platform/base/Log.h"

#include <cmath>

namespace kx {

AudioClip::AudioClip(std::string name, float lengthSeconds) : name_(std::move(name)) {
    if (std::isfinite(lengthSeconds) && lengthSeconds >= 0.0f)
        length_ = lengthSeconds;
    else
        Log::warning("audio clip '{}': length {} refused, using 0", name_, lengthSeconds);
}

AudioClipRef AudioClip::create(std::string name, float lengthSeconds) {
    return std::make_shared<const AudioClip>(std::move(name), lengthSeconds);
}

} // namespace kx
