#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <vector>

namespace kx {

class Block;
class Bot;
class BotComponent;
class ParticleSystem;
class Transform;

// The head hit of a HotHead's jump. Each enabling opens a half-second window in which every block,
// unit and unit part the head's triggers touch is damaged once; the component then switches itself
// off. It stays off between jumps.
class HotHeadHitMaster : public Component {
public:
    static constexpr float HIT_WINDOW = 0.5f;

    // Set in the template.
    Handle<Bot> bot;
    AudioClipRef hitSound;
    Handle<ParticleSystem> hitEffect;
    float damage = 0.0f; // one hit, times the unit's damage multiplier

    // State of the running window.
    bool sounded = false;
    std::vector<Handle<Bot>> botsHit;
    std::vector<Handle<BotComponent>> botComponentsHit;
    std::vector<Handle<Block>> blocksHit;

    void onEnable() override;
    void processHit(Transform& hitTransform);
    void turnOff(float time);

private:
    void sound();
    Routine turnOffRoutine(float time);
};

} // namespace kx
