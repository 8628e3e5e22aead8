/*
 * A source has one main voice, which can wait, loop and be repositioned, and a list of one-shot
 * voices that run once beside it. Playing only sets state; the audio system then calls advance
 * after the frame's updates to move the positions, and collectAudible at render to turn them into
 * volumes. Sources join that system in onEnable and leave it in onDisable. playing_ is set only
 * when there is a clip, and setClip clears it, so the voice code uses clip_ without a check.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/base/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace kx {
namespace {

bool refuseBad(float value, const char* what) {
    if (std::isfinite(value))
        return false;
    Log::warning("audio source: {} {} refused", what, value);
    return true;
}

} // namespace

// A setting added to the class must be added here by hand. Fields left out take their default
// initialisers, so the copy registers for itself in onEnable.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other), clip_(other.clip_), volume_(other.volume_), pitch_(other.pitch_),
      spatialBlend_(other.spatialBlend_), minDistance_(other.minDistance_), maxDistance_(other.maxDistance_),
      loop_(other.loop_), mute_(other.mute_), playOnAwake_(other.playOnAwake_) {}

AudioSource::~AudioSource() = default;

void AudioSource::setClip(AudioClipRef clip) {
    if (clip == clip_)
        return;
    clip_ = std::move(clip);
    playing_ = false;
    time_ = 0.0;
    delay_ = 0.0;
}

void AudioSource::setVolume(float volume) {
    if (!refuseBad(volume, "volume"))
        volume_ = Mathf::clamp01(volume);
}

void AudioSource::setPitch(float pitch) {
    if (!refuseBad(pitch, "pitch"))
        pitch_ = std::max(pitch, 0.0f);
}

void AudioSource::setSpatialBlend(float blend) {
    if (!refuseBad(blend, "spatial blend"))
        spatialBlend_ = Mathf::clamp01(blend);
}

void AudioSource::setMinDistance(float distance) {
    if (refuseBad(distance, "min distance"))
        return;
    minDistance_ = std::max(distance, 0.0f);
    // Raising the minimum past the maximum drags the maximum up, which keeps the two in order:
    // with 1 and 500, a minimum of 600 gives 600 and 600.
    maxDistance_ = std::max(maxDistance_, minDistance_);
}

void AudioSource::setMaxDistance(float distance) {
    if (!refuseBad(distance, "max distance"))
        maxDistance_ = std::max(distance, minDistance_);
}

bool AudioSource::canPlay(const char* what) const {
    if (isActiveAndEnabled() && gameObject().isLive())
        return true;
    Log::warning("audio source '{}': {} refused, the source is not active and enabled", name(), what);
    return false;
}

void AudioSource::play() {
    playDelayed(0.0f);
}

void AudioSource::playDelayed(float seconds) {
    if (!canPlay("play"))
        return;
    if (!clip_) {
        Log::warning("audio source '{}': play without a clip", name());
        return;
    }
    playing_ = true;
    paused_ = false;
    time_ = 0.0;
    delay_ = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0;
}

void AudioSource::pause() {
    // Pausing a silent source does nothing; otherwise paused_ would stay set and hold a later
    // one-shot, since playOneShot does not clear it.
    if (playing_ || !oneShots_.empty())
        paused_ = true;
}

void AudioSource::unPause() {
    paused_ = false;
}

void AudioSource::stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0.0;
    delay_ = 0.0;
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    return !paused_ && (playing_ || !oneShots_.empty());
}

void AudioSource::setTime(float seconds) {
    if (!refuseBad(seconds, "time"))
        time_ = clip_ ? Mathf::clamp(seconds, 0.0f, clip_->length()) : 0.0;
}

void AudioSource::playOneShot(AudioClipRef clip, float volumeScale) {
    if (!clip || !canPlay("one-shot"))
        return;
    oneShots_.push_back(
        {std::move(clip), std::isfinite(volumeScale) ? Mathf::clamp01(volumeScale) : 1.0f, 0.0});
}

void AudioSource::playClipAtPoint(AudioClipRef clip, const Vector3& position, float volume) {
    if (!clip) {
        Log::warning("audio: playClipAtPoint without a clip");
        return;
    }
    GameObject& object = GameObject::create("One shot audio");
    object.transform().setPosition(position);
    auto& source = object.addComponent<AudioSource>();
    // Read by advance, which destroys the whole object, not just this component, once no voice is
    // left.
    source.removeWhenSilent_ = true;
    source.setSpatialBlend(1.0f);
    source.setVolume(volume);
    source.setClip(std::move(clip));
    source.play();
}

bool AudioSource::setAnimatedValue(std::string_view property, float value) {
    if (property == "volume")
        setVolume(value);
    else if (property == "pitch")
        setPitch(value);
    else if (property == "spatialBlend")
        setSpatialBlend(value);
    else
        return false;
    return true;
}

void AudioSource::onEnable() {
    AudioSystem::current().add(*this);
    registered_ = true;
    if (playOnAwake_ && clip_)
        play();
}

void AudioSource::onDisable() {
    stop();
    // registered_ is true only between onEnable and onDisable, so a disable without an enable does
    // not reach for the system.
    if (registered_)
        AudioSystem::current().remove(*this);
    registered_ = false;
}

void AudioSource::advance(float dt) {
    if (paused_)
        return;
    const double step = static_cast<double>(dt) * pitch_;
    if (playing_ && !advanceMain(dt))
        playing_ = false;
    for (OneShot& shot : oneShots_)
        shot.time += step;
    // Ended voices go before the silence test, so a temporary object is destroyed in the same
    // frame its last voice ends.
    std::erase_if(oneShots_, [](const OneShot& s) { return s.time >= s.clip->length(); });
    if (removeWhenSilent_ && !isPlaying() && !gameObject().isPendingDestroy())
        Object::destroy(gameObject());
}

// False once the main voice has ended.
bool AudioSource::advanceMain(double dt) {
    // With 0.04 s left to wait and a frame of 0.1 s, the clip advances by 0.06 s times the pitch.
    if (delay_ > 0.0) {
        // The wait runs in game time; what is left of the frame plays.
        const double waited = std::min(delay_, dt);
        delay_ -= waited;
        dt -= waited;
        if (delay_ > 0.0)
            return true;
    }
    const double length = clip_->length();
    time_ += dt * pitch_;
    if (time_ < length)
        return true;
    // Keeps the overshoot: with length 2, time 2.3 continues at 0.3. A zero length would make fmod
    // return NaN, so such a clip ends at once even when looping.
    if (loop_ && length > 0.0) {
        time_ = std::fmod(time_, length);
        return true;
    }
    time_ = 0.0;
    return false;
}

float AudioSource::attenuation(const Vector3& listener) const {
    const float d = Vector3::distance(transform().position(), listener);
    float byDistance = 1.0f;
    // Inverse distance between the two limits: minimum 2 and distance 8 give 0.25, and a blend of
    // 0.5 lifts that to 0.625. The division is reached only with d above minDistance_, which is at
    // least 0, so the divisor is positive.
    if (d > maxDistance_)
        byDistance = 0.0f;
    else if (d > minDistance_)
        byDistance = minDistance_ / d;
    return Mathf::lerp(1.0f, byDistance, spatialBlend_);
}

void AudioSource::collectAudible(const Vector3& listener, float globalVolume,
                                 std::vector<AudibleVoice>& out) {
    // Muted voices are left out here, but advance still moves them, so unmuting picks up mid-clip.
    if (mute_ || paused_)
        return;
    const float base = volume_ * globalVolume * attenuation(listener);
    auto add = [&](const AudioClip& clip, float volume, double time, bool oneShot) {
        if (volume > 0.0f)
            out.push_back(
                {Handle<AudioSource>(this), clip.name(), volume, static_cast<float>(time), oneShot});
    };
    if (playing_ && delay_ <= 0.0)
        add(*clip_, base, time_, false);
    for (const OneShot& shot : oneShots_)
        add(*shot.clip, base * shot.volumeScale, shot.time, true);
}

} // namespace kx
