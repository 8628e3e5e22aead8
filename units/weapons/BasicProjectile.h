#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Handle.h"
#include "units/weapons/SolidProjectile.h"

namespace kx {

class GameObject;

// A projectile that sticks its final mesh where it lands and deals its damage there.
class BasicProjectile : public SolidProjectile {
public:
    AudioClipRef hitSound;
    Handle<GameObject> finalMesh; // inactive child in the template
    float force = 0.0f;
    float volume = 0.0f;

protected:
    void pierce(const RaycastHit& landing) override;
};

} // namespace kx
