#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Handle.h"

#include <string>
#include <string_view>
#include <vector>

namespace kx {

class AudioListener;
class AudioSource;

// One voice heard this frame.
struct AudibleVoice {
    Handle<AudioSource> source;
    std::string clip;    // the clip's name
    float volume = 0.0f; // after mute, distance, source and global volume
    float time = 0.0f;   // position in the clip
    bool oneShot = false;
};

// Advances every enabled source's voices by game time after the frame's updates, and lists at the
// end of the frame what can be heard (tests and debug overlays read it).
class AudioSystem : public EngineSystem {
public:
    static AudioSystem& current();

    int order() const override { return 500; }
    void afterUpdate(float dt) override;
    void render() override;

    const std::vector<AudibleVoice>& audible() const { return audible_; }
    // The loudest heard voice of the clip named, or null.
    const AudibleVoice* heard(std::string_view clipName) const;

    float volume() const { return volume_; }
    void setVolume(float volume);
    bool paused() const { return paused_; }
    void setPaused(bool paused) { paused_ = paused; }

    void add(AudioSource& source);
    void remove(AudioSource& source);
    void add(AudioListener& listener);
    void remove(AudioListener& listener);
    AudioListener* listener() const;

private:
    std::vector<Handle<AudioSource>> sources_;
    std::vector<Handle<AudioListener>> listeners_;
    std::vector<AudibleVoice> audible_;
    float volume_ = 1.0f;
    bool paused_ = false;
};

} // namespace kx
