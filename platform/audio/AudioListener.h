#pragma once

#include "platform/core/Component.h"

namespace kx {

// The ears of the scene: spatial sources are attenuated by their distance to its transform. The
// first enabled listener is the one used; without one nothing is heard (voices still advance).
// The global volume and pause belong to the running engine and outlast scene loads.
class AudioListener : public Component {
public:
    void onEnable() override;
    void onDisable() override;

    // Scales every voice; clamped to [0, 1].
    static float volume();
    static void setVolume(float volume);
    // While set, every source holds its position (delays included) and nothing is heard.
    static bool pause();
    static void setPause(bool paused);
};

} // namespace kx
