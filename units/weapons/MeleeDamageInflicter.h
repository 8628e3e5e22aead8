#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <vector>

namespace kx {

class Bot;
class ParticleSystem;

// Contact damage of a unit's limb: while its object is on, each unit the limb strikes is damaged
// once, and the first solid contact of the strike sounds. The unit's template decides when the
// limb's object is switched on.
class MeleeDamageInflicter : public Component {
public:
    // Set in the template.
    Handle<Bot> unit;
    AudioClipRef hitSound1;
    AudioClipRef hitSound2;
    AudioClipRef hitSound3;
    float volume = 0.0f;
    Handle<ParticleSystem> hitEffect;
    float damage = 0.0f; // times the unit's damage multiplier at each hit

    void onEnable() override;
    void onDisable() override { active = false; }
    void onCollisionEnter(const Collision& collision) override;

private:
    void playHitSound();

    std::vector<Handle<Bot>> enemiesHit;
    bool sounded = false;
    bool active = false;
};

} // namespace kx
