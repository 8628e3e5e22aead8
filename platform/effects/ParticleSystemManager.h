#pragma once

#include "platform/base/Random.h"
#include "platform/core/EngineSystem.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kx {

class ParticleSystem;

// Steps every enabled particle system after the frame's updates, then delivers the frame's
// particle collisions (so callbacks see every system already advanced).
class ParticleSystemManager : public EngineSystem {
public:
    static ParticleSystemManager& get();

    int order() const override { return 400; }
    void afterUpdate(float dt) override;

    void add(ParticleSystem& system);
    void remove(ParticleSystem& system);
    size_t systemCount() const { return systems_.size(); }
    // Seeds handed to systems without their own, in the order they ask.
    uint32_t nextSeed() { return seeds_.nextU32(); }

private:
    void deliverHits();

    std::vector<ParticleSystem*> systems_;
    Random seeds_{0x9E3779B9u};
};

} // namespace kx
