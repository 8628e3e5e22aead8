#pragma once

#include "platform/serialization/RecordClass.h"

#include <cstdint>

namespace kx {

// One sound of a transformation: a clip of the scene's sound repository, its volume and when it
// plays after the transformation (or its reverse) starts. The clip index is saved data, so the
// repository's clip order is part of every robot file.
class TransformSound {
public:
    void init(int32_t audioIndex, float volume, float time);
    int32_t getAudioIndex() const { return audioIndex; }
    float getVolume() const { return volume; }
    float getTime() const { return time; }

    int32_t audioIndex = 0;
    float volume = 0.0f;
    float time = 0.0f;

    static const RecordClass<TransformSound>& recordClass();
};

} // namespace kx
