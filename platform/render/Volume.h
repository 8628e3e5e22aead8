#pragma once

#include "platform/core/Component.h"

namespace kx {

class RenderWorld;

// A post-processing volume. Only bloom is kept: on/off, with its intensity.
class Volume : public Component {
public:
    Volume() = default;
    Volume(const Volume& other);
    ~Volume() override;

    bool bloomEnabled() const { return bloom_; }
    void setBloomEnabled(bool on) { bloom_ = on; }
    float bloomIntensity() const { return bloomIntensity_; }
    void setBloomIntensity(float intensity) { bloomIntensity_ = intensity; }

    void onEnable() override;
    void onDisable() override;

private:
    bool bloom_ = true;
    float bloomIntensity_ = 1.0f;
    RenderWorld* world_ = nullptr;
};

} // namespace kx
