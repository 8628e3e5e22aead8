#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kx {

class Bot;
class Rigidbody;

// A thud when the body lands fast enough on anything but the unit itself: the fastest fall of
// the last three physics steps is compared with minSpeed (a negative vertical speed). At most one
// every 0.2 s, played at this object's position.
class LandingSound : public Component {
public:
    static constexpr float SOUND_GAP = 0.2f;

    AudioClipRef sound;
    Handle<Rigidbody> rgBody;
    Handle<Bot> unit;
    float volume = 1.0f;
    float minSpeed = 0.0f;

    // State: vertical speeds of the last three steps, oldest first.
    float speed1 = 0.0f;
    float speed2 = 0.0f;
    float speed3 = 0.0f;
    float nextTime = 0.0f;

    void fixedUpdate() override;
    void onCollisionEnter(const Collision& collision) override;
};

} // namespace kx
