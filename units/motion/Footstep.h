#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kx {

class Bot;
class Collider;

// A foot's step sound, on an object the walk animation switches on for each step: the first
// touch of the ground, a block or a map object sounds once per enabling, through the unit's own
// footstep limit.
class Footstep : public Component {
public:
    Handle<Bot> unit;
    AudioClipRef footstepSound;
    float volume = 1.0f;

    bool sounded = false; // state

    void onEnable() override;
    void onTriggerEnter(Collider& other) override;
    void onCollisionEnter(const Collision& collision) override;

private:
    void touch(const Collider& other);
};

} // namespace kx
