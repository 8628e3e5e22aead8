#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kx {

// Starts its sound each time its panel is shown.
class PlaySoundOnEnable : public Component {
public:
    Handle<AudioSource> sound;

    void onEnable() override;
};

} // namespace kx
