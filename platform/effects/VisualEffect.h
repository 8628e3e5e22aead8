#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

#include <map>
#include <string>
#include <string_view>

namespace kx {

// A scripted visual effect with named inputs (floats and vectors) the game sets while it runs.
// Headless: it keeps its state and values; nothing is drawn. After stop() it stays alive for
// lifetime seconds of game time, the time its last particles would take to fade.
class VisualEffect : public Component {
public:
    VisualEffect() = default;
    VisualEffect(const VisualEffect& other); // settings and values, not the play state

    float lifetime() const { return lifetime_; }
    void setLifetime(float seconds) { lifetime_ = seconds < 0.0f ? 0.0f : seconds; }
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool on) { playOnAwake_ = on; }

    void play();
    void stop();
    // Restarts from scratch: playing, with its values kept.
    void reinit();
    bool isPlaying() const;
    // Times play() or reinit() started the effect.
    int playCount() const { return playCount_; }

    bool hasFloat(std::string_view name) const;
    float getFloat(std::string_view name) const; // 0 when unknown
    void setFloat(std::string_view name, float value);
    bool hasVector3(std::string_view name) const;
    Vector3 getVector3(std::string_view name) const; // zero when unknown
    void setVector3(std::string_view name, const Vector3& value);

    void onEnable() override;
    void start() override;
    // Animation curves drive the float values the effect already has.
    bool setAnimatedValue(std::string_view property, float value) override;

private:
    float lifetime_ = 1.0f;
    bool playOnAwake_ = true;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Vector3, std::less<>> vectors_;

    bool running_ = false;
    bool stopped_ = false;
    float stopTime_ = 0.0f;
    int playCount_ = 0;
};

} // namespace kx
