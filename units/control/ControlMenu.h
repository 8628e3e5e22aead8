#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"

namespace kx {

class GameObject;
class Transform;
class VirtualJoystick;

// The single on-screen control pad of the sandbox that every unit type's direct control reads: a
// joystick oriented by the camera, two attack flags held by their buttons, and a two-state
// transform switch that starts at detransform. The unit types perform the transformation
// themselves.
class ControlMenu : public Component {
public:
    static constexpr float MOVE_THRESHOLD = 0.2f; // joystick deflection that counts as moving
    static constexpr float MOVE_REACH = 5.0f;     // walking target distance at full deflection

    // Set in the scene.
    Handle<VirtualJoystick> joystick;
    Handle<GameObject> transformButton;
    Handle<GameObject> deTransformButton;
    Handle<Transform> cam; // its flattened axes orient the joystick

    bool attack1 = false;
    bool attack2 = false;
    bool istransform = false;
    bool isdetransform = true;

    static inline Handle<ControlMenu> instance;
    static ControlMenu* Instance() { return instance.get(); }

    bool IsMoving() const;
    // Offset of the walking target from the unit, on the horizontal plane.
    Vector3 motionDelta() const;

    bool Attack1() const { return attack1; }
    void setAttack1(bool on) { attack1 = on; }
    bool Attack2() const { return attack2; }
    void setAttack2(bool on) { attack2 = on; }
    bool IsTransform() const { return istransform; }
    bool IsDetransform() const { return isdetransform; }

    // The pad's buttons; release of control and the end of a battle detransform too.
    void DoTransform();
    void DoDeTransform();

    void awake() override;
    void onDestroy() override;

private:
    void showTransformButton(bool transformShown);
};

} // namespace kx
