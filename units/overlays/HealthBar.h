#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kx {

class Bot;
class Transform;

// The billboard bar over a unit: filled by the unit's health ratio, gone once the health is.
class HealthBar : public Component {
public:
    // Set in the unit's template.
    Handle<Bot> bot;
    Handle<Transform> green; // the filled part
    Handle<Transform> black; // the empty part

    void update() override;

    // One frame of any bar: faces the main camera, splits filled and empty parts by ratio (shown
    // within [0, 1], as health may be topped up past full) and removes the bar's object at a
    // ratio of 0 (or below, for a part past its last hit).
    static void showRatio(Component& bar, Transform* filled, Transform* empty, float ratio);
};

} // namespace kx
