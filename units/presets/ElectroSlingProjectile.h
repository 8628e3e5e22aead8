#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Handle.h"
#include "units/weapons/SolidProjectile.h"

namespace kx {

class GameObject;

// The sling's charged shot: glows in flight and leaves its spent, unlit look where it lands.
class ElectroSlingProjectile : public SolidProjectile {
public:
    AudioClipRef hitSound;
    Handle<GameObject> glow;    // the flying look
    Handle<GameObject> notGlow; // inactive child in the template
    float force = 0.0f;
    float volume = 0.0f;

protected:
    void pierce(const RaycastHit& landing) override;
};

} // namespace kx
