#pragma once

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include "foundation/audio/AudioLord.h"

namespace kx {

// One looping sound of a robot part, voice-limited by its kind's limiter. Enabling it registers
// the sound and fades it "On"; disabling it fades it "Off" and takes it out of the limiter, so a
// switched-off part (or a hidden wreck whose fade cannot run) never holds one of the few voices.
class AudioWrapper : public Component {
public:
    Handle<AudioSource> audioSource;
    Handle<Animator> audioAnimator; // states "On" and "Off" come with the part's template

    void onEnable() override;
    void onDisable() override;

protected:
    explicit AudioWrapper(bool crossFades) : crossFades_(crossFades) {}

    // The live limiter of this wrapper's kind, or null.
    virtual AudioLord* lord() const = 0;

private:
    void fadeTo(const char* state);

    bool crossFades_; // over 0.3 of the state's length, else at once
};

template <typename Lord, bool CrossFades>
class AudioWrapperOf : public AudioWrapper {
public:
    AudioWrapperOf() : AudioWrapper(CrossFades) {}

protected:
    AudioLord* lord() const override { return Lord::Instance(); }
};

class JetAudioWrapper final : public AudioWrapperOf<JetAudioLord, true> {};
class WheelAudioWrapper final : public AudioWrapperOf<WheelAudioLord, true> {};
class SawWheelAudioWrapper final : public AudioWrapperOf<SawWheelAudioLord, false> {};
class SawGrindAudioWrapper final : public AudioWrapperOf<SawGrindAudioLord, false> {};

} // namespace kx
