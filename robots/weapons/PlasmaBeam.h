#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/physics/RaycastHit.h"

#include <vector>

namespace kx {

class Animator;
class AudioSource;
class Block;
class Bot;
class BotComponent;
class CapsuleCollider;
class Collider;
class ParticleSystem;
class Rigidbody;
class SphereCollider;
class Transform;

// The beam's animator states; the templates that carry a beam build them under these names.
struct PlasmaBeamAnim {
    static constexpr const char* BEAM = "Beam";
    static constexpr const char* BEAM_OFF = "BeamOff";
    static constexpr const char* HUM_PLAY = "Play";
    static constexpr const char* HUM_STOP = "Stop";
};

// A continuous damaging beam from this object along its forward. Enabled it burns: every physics
// step its length follows a ray, and what its two triggers touch is damaged by damage per second
// and pushed along it. The touch lists are rebuilt about every GATHER_TIME by switching the
// triggers off and on, so whatever overlaps them reports itself again.
class PlasmaBeam : public Component {
public:
    static constexpr float REACH = 1000.0f;
    static constexpr float NO_HIT_LENGTH = 300.0f;
    static constexpr float GATHER_TIME = 0.1f;
    static constexpr float PUSH_BELOW_SPEED = 1.0f; // along the beam
    static constexpr float START_SOUND_DELAY = 0.02f;
    static constexpr float END_VOLUME = 1.0f;

    // Set in the template (ownerBot also by the weapon that carries it).
    Handle<Bot> ownerBot; // never listed as a unit; may be absent
    Handle<AudioSource> beamStartSound;
    Handle<Animator> beamSoundAnimator; // "Play", "Stop"
    Handle<AudioSource> beamEndSound;
    AudioClipRef beamEndClip;
    Handle<CapsuleCollider> beamColl;  // trigger along the local z axis
    Handle<SphereCollider> sphereColl; // trigger at the tip
    Handle<Animator> beamStatic;       // "Beam", "BeamOff"
    Handle<Transform> boneEnd;
    Handle<ParticleSystem> beamHit;
    float force = 0.0f;
    float damage = 0.0f; // per second

    // State.
    std::vector<Handle<Rigidbody>> rgBodies;
    std::vector<Handle<BotComponent>> botComponents;
    std::vector<Handle<Bot>> bots;
    std::vector<Handle<Block>> blocks;
    // The gathering of what the beam touches, every physics step.
    struct State {
        static constexpr int CLEAR_LISTS = 1;
        static constexpr int TRIGGERS_ON = 2;
        static constexpr int GATHERING = 3;
    };
    float timeInState = 0.0f;
    int state = State::CLEAR_LISTS;
    RaycastHit hit;
    std::vector<Handle<Bot>> struck; // units this burn has reached, each counted once as a hit

    // Fits the beam to the first hit ahead, in its own (scaled) units.
    void setBeam();

    void onEnable() override;
    void onDisable() override;
    void fixedUpdate() override;
    void onTriggerEnter(Collider& other) override;

private:
    void gather();
    void push();
    void burn();
    void setCollidersEnabled(bool on);
};

} // namespace kx
