/*
 * Each update aims the first rotator, then reads its angles back to limit the pitch and to hand
 * the yaw to the second.
 */
#include "foundation/dev/Test2.h"

namespace kx {

float Test2::limitPitch(float pitch) {
    if (pitch > MAX_PITCH && pitch < 180.0f)
        return MAX_PITCH;
    // A pitch of -40 reads back as 320 and is held at 330, which is -30.
    if (pitch >= 180.0f && pitch < 360.0f - MAX_PITCH)
        return 360.0f - MAX_PITCH;
    return pitch;
}

void Test2::update() {
    Transform* aim = rotator1Ref.get();
    const Transform* base = ballista.get();
    const Transform* goal = target.get();
    if (!aim || !base || !goal)
        return;
    aim->lookAt(*goal, base->up());
    const Vector3 euler = aim->localEulerAngles();
    aim->setLocalEulerAngles({limitPitch(euler.x), euler.y, 0.0f});
    if (Transform* yawOnly = rotator2Ref.get())
        yawOnly->setLocalEulerAngles({0.0f, aim->localEulerAngles().y, 0.0f});
}

} // namespace kx
