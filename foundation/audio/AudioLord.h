#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <vector>

namespace kx {

class AudioWrapper;

// Voice limiter of one kind of looping sound: of the audible sources registered with it, only the
// maxSounds() nearest the main camera stay switched on. The order is redone every 0.25 to 0.5 s of
// scene time (so it holds while the battle is paused) and at each registration.
class AudioLord : public Component {
public:
    std::vector<Handle<AudioWrapper>> audioWrappers; // registration order, no duplicates
    float nextTimeToCheck = 0.0f;                    // scene clock

    virtual int maxSounds() const = 0;

    // Sets the wrapper's source to a whisper (0.01, its "On" fade raises it) and re-sorts at once.
    void addAudioWrapper(AudioWrapper& wrapper);
    void removeAudioWrapper(AudioWrapper& wrapper);

    void update() override;

private:
    void reSort();
};

// One limiter kind with its own process-wide instance: the first live limiter of the kind serves
// the scene; one left from an earlier scene has been destroyed with it and counts as none.
template <typename Self, int MaxSounds>
class AudioLordOf : public AudioLord {
public:
    static inline Handle<Self> instance;
    static Self* Instance() { return instance.get(); }

    int maxSounds() const override { return MaxSounds; }

    // At creation rather than at the first frame, so parts made in the same scene build find it.
    void awake() override {
        if (!instance)
            instance = Handle<Self>(static_cast<Self*>(this));
    }
};

class JetAudioLord final : public AudioLordOf<JetAudioLord, 3> {};
class WheelAudioLord final : public AudioLordOf<WheelAudioLord, 1> {};
class SawWheelAudioLord final : public AudioLordOf<SawWheelAudioLord, 2> {};
class SawGrindAudioLord final : public AudioLordOf<SawGrindAudioLord, 2> {};

} // namespace kx
