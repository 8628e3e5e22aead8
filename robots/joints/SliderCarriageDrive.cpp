/*
 * Copies the slide point's position and the joint's limit spring into the carriage's drive each
 * frame, writing only what changed.
 */
#include "robots/joints/SliderCarriageDrive.h"

#include "platform/core/Transform.h"
#include "platform/physics/ConfigurableJoint.h"

namespace kx {

void SliderCarriageDrive::update() {
    ConfigurableJoint* carriage = joint.get();
    const Transform* point = slidePoint.get();
    if (!carriage || !point)
        return;
    // Read anew on every update, so a spring that changes later still reaches the drive.
    const SoftJointLimitSpring spring = carriage->linearLimitSpring();
    const JointDrive drive{.positionSpring = spring.spring, .positionDamper = spring.damper};
    const JointDrive now = carriage->zDrive();
    if (now.positionSpring != drive.positionSpring || now.positionDamper != drive.positionDamper)
        carriage->setZDrive(drive);
    const Vector3 target = point->localPosition();
    if (!(carriage->targetPosition() == target))
        carriage->setTargetPosition(target);
}

} // namespace kx
