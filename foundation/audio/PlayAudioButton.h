#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/ui/PointerHandlers.h"

namespace kx {

// Plays its click at the camera on the press, on its own voice: interface clicks never wait for
// the gameplay pool or its gaps.
class PlayAudioButton : public Component, public PointerDownHandler {
public:
    AudioClipRef sound;

    void onPointerDown(const PointerEventData& data) override;
};

} // namespace kx
