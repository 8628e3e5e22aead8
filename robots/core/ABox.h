#pragma once

#include "robots/core/CustomKranix.h"

namespace kx {

// A robot that never moves by itself: it keeps its main body kinematic in battle and has no
// posture, camera or control hooks of its own. Its AI still runs (weapons, transformations).
class ABox : public CustomKranix {
public:
    static constexpr float CAMERA_BACK = 6.0f;

    void startExtra() override {}
    void updateExtra() override {}
    void fixedUpdateExtra() override {}
    void takeControlExtra() override {}
    void releaseControlExtra() override {}
    void moveCommand(const Vector3&) override {}
    // The robot's own wake-up prepares its parts and makes the main body dynamic; a box then holds
    // it still where it was placed.
    void activateForBattleExtra() override;
    Vector3 getTPSCamOffset() const override { return {0.0f, 0.0f, -CAMERA_BACK}; }
};

} // namespace kx
