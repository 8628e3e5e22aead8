#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

#include <string_view>
#include <vector>

namespace kx {

class AudioSystem;
struct AudibleVoice;

// Plays clips headlessly: voices advance by game time times pitch and are listed by the audio
// system while heard. Settings are copied with the object; voices are not.
//
// Choices the game relies on:
// - play() always starts from the beginning; unPause() resumes where pause() held.
// - isPlaying() is true while the main clip plays, while a delayed play waits, and while any
//   one-shot voice plays: the game's sound pool asks it whether a source is busy.
// - Disabling the component or its object stops every voice. On re-enable a source with
//   playOnAwake plays again; others stay stopped until played.
// - play() and playOneShot() on a source that is not active and enabled are refused.
class AudioSource : public Component {
public:
    AudioSource() = default;
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    const AudioClipRef& clip() const { return clip_; }
    // A different clip stops the main voice; one-shots play on.
    void setClip(AudioClipRef clip);

    // Bad values (NaN, infinite) are refused with a warning; others are clamped.
    float volume() const { return volume_; }
    void setVolume(float volume); // [0, 1]
    float pitch() const { return pitch_; }
    void setPitch(float pitch); // playback rate, 0 holds; not below 0
    float spatialBlend() const { return spatialBlend_; }
    void setSpatialBlend(float blend); // 0 plain, 1 fully attenuated by distance
    float minDistance() const { return minDistance_; }
    void setMinDistance(float distance); // full volume within it
    float maxDistance() const { return maxDistance_; }
    void setMaxDistance(float distance); // silent past it
    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }
    bool mute() const { return mute_; }
    void setMute(bool mute) { mute_ = mute; }
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool on) { playOnAwake_ = on; }

    void play();
    // Starts after seconds of game time; the wait holds while paused.
    void playDelayed(float seconds);
    void pause();
    void unPause();
    void stop(); // every voice of this source
    bool isPlaying() const;
    bool isPaused() const { return paused_; }

    // Position of the main voice in its clip, in seconds.
    float time() const { return static_cast<float>(time_); }
    void setTime(float seconds); // clamped to the clip

    // Another voice on this source, leaving the main clip alone; never loops. Like every voice of
    // the source it holds while the source is paused.
    void playOneShot(AudioClipRef clip, float volumeScale = 1.0f);

    // A temporary object at position playing clip fully spatial; it removes itself once silent.
    static void playClipAtPoint(AudioClipRef clip, const Vector3& position, float volume = 1.0f);

    bool setAnimatedValue(std::string_view property, float value) override;

    void onEnable() override;
    void onDisable() override;

private:
    friend class AudioSystem;

    struct OneShot {
        AudioClipRef clip;
        float volumeScale = 1.0f;
        double time = 0.0;
    };

    bool canPlay(const char* what) const;
    void advance(float dt);
    bool advanceMain(double dt);
    // Distance factor for this source heard at listener.
    float attenuation(const Vector3& listener) const;
    void collectAudible(const Vector3& listener, float globalVolume, std::vector<AudibleVoice>& out);

    // Settings.
    AudioClipRef clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    float spatialBlend_ = 0.0f;
    float minDistance_ = 1.0f;
    float maxDistance_ = 500.0f;
    bool loop_ = false;
    bool mute_ = false;
    bool playOnAwake_ = true;

    // Runtime state, never copied.
    std::vector<OneShot> oneShots_;
    double time_ = 0.0;
    double delay_ = 0.0;
    bool playing_ = false; // main voice started (possibly still waiting out a delay)
    bool paused_ = false;
    bool registered_ = false;
    bool removeWhenSilent_ = false; // made by playClipAtPoint
};

} // namespace kx
