#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Rigidbody.h"

#include <limits>
#include <memory>

namespace kx {

class PhysicsJoint;

// Base of joints. A joint ties the Rigidbody on its own object to connectedBody, or to the world
// when there is none. Anchors are in the own body's local space and the connected body's local
// space (world space when connected to the world). Breaking (force or torque above the limit)
// destroys the joint component. Destroying a joint frees the bodies; a joint whose connected body
// is destroyed is then connected to the world where it stands, unless it is set to go with it.
class Joint : public Component {
public:
    Joint();
    Joint(const Joint& other);
    ~Joint() override;

    Rigidbody* connectedBody() const { return connectedBody_.get(); }
    void setConnectedBody(Rigidbody* body);
    Vector3 anchor() const { return anchor_; }
    void setAnchor(const Vector3& local);
    Vector3 axis() const { return axis_; }
    void setAxis(const Vector3& local);
    // Computed from the anchor at creation unless turned off.
    bool autoConfigureConnectedAnchor() const { return autoConnectedAnchor_; }
    void setAutoConfigureConnectedAnchor(bool on);
    Vector3 connectedAnchor() const { return connectedAnchor_; }
    void setConnectedAnchor(const Vector3& anchor);
    float breakForce() const { return breakForce_; }
    void setBreakForce(float force);
    float breakTorque() const { return breakTorque_; }
    void setBreakTorque(float torque);
    bool enableCollision() const { return enableCollision_; }
    void setEnableCollision(bool on);
    // Off: a destroyed connected body leaves the joint holding its own body to the world. On: the
    // joint component is destroyed with it and its own body moves on free (robot parts: a piece
    // shot off must not leave what hung on it tethered in mid-air).
    bool destroyWithConnectedBody() const { return destroyWithConnectedBody_; }
    void setDestroyWithConnectedBody(bool on) { destroyWithConnectedBody_ = on; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    PhysicsJoint* native() const { return native_.get(); }

protected:
    // Subclasses call this when a setting that needs a rebuilt constraint changes.
    void settingsChanged();
    // ... and this when limits, motors or drives change: applied by the next step, bodies woken.
    void configChanged();
    // False (with a warning naming what) when ok is false: how setters refuse bad values.
    bool accept(bool ok, const char* what) const;

    // Engine side, called by PhysicsJoint. configure sets the limits and the motor of a fresh or
    // changed constraint (all locked here, as a fixed joint); beforeStep runs right before each
    // step (springs, drives); secondaryFrameAxis is the joint frame's y in local space.
    virtual void configure(PhysicsJoint& native) const;
    virtual void beforeStep(PhysicsJoint& /*native*/, float /*dt*/) {}
    virtual Vector3 secondaryFrameAxis() const { return Vector3::up(); }

private:
    friend class PhysicsWorld;
    friend class PhysicsJoint;

    Handle<Rigidbody> connectedBody_;
    Vector3 anchor_;
    Vector3 axis_ = Vector3::right();
    Vector3 connectedAnchor_;
    bool autoConnectedAnchor_ = true;
    float breakForce_ = std::numeric_limits<float>::infinity();
    float breakTorque_ = std::numeric_limits<float>::infinity();
    bool enableCollision_ = false;
    bool destroyWithConnectedBody_ = false;
    std::unique_ptr<PhysicsJoint> native_;
};

} // namespace kx
