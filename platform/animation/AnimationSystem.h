#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Handle.h"

#include <vector>

namespace kx {

class Animator;

// Steps every enabled animator once a frame after the updates, in creation order, on game time
// (so animation freezes at time scale 0).
class AnimationSystem : public EngineSystem {
public:
    int order() const override { return 300; }
    void afterUpdate(float dt) override;

    void add(Animator& animator);
    void remove(Animator& animator);
    size_t animatorCount() const { return animators_.size(); }

private:
    std::vector<Handle<Animator>> animators_;
    std::vector<Handle<Animator>> stepping_; // this frame's list, so animators may come and go
};

} // namespace kx
