/*
 * Fills a transformation sound and describes its fields to the record system; values are stored
 * unchecked, so an out-of-range clip index stays until TransformSoundRepo::getClip answers it with
 * null.
 */
#include "robots/files/TransformSound.h"

namespace kx {

void TransformSound::init(int32_t audioIndex_, float volume_, float time_) {
    audioIndex = audioIndex_;
    volume = volume_;
    time = time_;
}

const RecordClass<TransformSound>& TransformSound::recordClass() {
    // Built on the first call, then shared by reference.
    static const auto cls = RecordClass<TransformSound>("TransformSound")
                                .field("audioIndex", &TransformSound::audioIndex)
                                .field("volume", &TransformSound::volume)
                                .field("time", &TransformSound::time);
    return cls;
}

} // namespace kx
