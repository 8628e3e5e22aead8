#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/base/Log.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/render/Texture.h"
#include "platform/serialization/RecordStream.h"

#include <memory>
#include <string_view>
#include <vector>

namespace kx {

class ConfigurableJoint;
class GameObject;
class Rigidbody;
class Transform;
struct JointDrive;

// Static helpers shared by every part of the game. The walks from a hit collider up to its unit,
// map object or robot part, the robot collider count and the weapon ray tests live with the units.
class Utils {
public:
    // Key names of the robot key bindings and the editor's key picker; "" means no key bound.
    static constexpr std::string_view LEFT_MOUSE_CLICK = "LMC";
    static constexpr std::string_view RIGHT_MOUSE_CLICK = "RMC";
    static constexpr std::string_view TAB = "TAB";
    static constexpr std::string_view SHIFT = "SHIFT";
    static constexpr std::string_view CTRL = "CTRL";
    static constexpr std::string_view ALT = "ALT";
    static constexpr std::string_view SPACEBAR = "SPACE";
    static constexpr std::string_view ENTER = "ENTER";
    static constexpr std::string_view ARROW_UP = "UP";
    static constexpr std::string_view ARROW_DOWN = "DOWN";
    static constexpr std::string_view ARROW_LEFT = "LEFT";
    static constexpr std::string_view ARROW_RIGHT = "RIGHT";

    // Deep copy of a record by writing it with the record serializer into memory and reading it
    // back: the copy shares nothing with the original, and objects shared inside it stay shared.
    // Null (with a logged error) when the record cannot be written.
    template <DeclaredRecord E>
    static std::shared_ptr<E> getClone(const std::shared_ptr<E>& record);

    // The first rigid body on the transform or up its parents; null when there is none.
    static Rigidbody* getRigidBody(const Transform& parent);
    // Sums over the transform and all of its descendants.
    static float calculateTotalMass(const Transform& trans);
    static int getRigidBodyCount(const Transform& trans);
    static void disableAllColliders(const Transform& parent);

    // Degrees between shootDir and the way to shootTarget is below tolerance; a zero vector counts
    // as 0 degrees.
    static bool isShootingAngleGood(const Vector3& shootPoint, const Vector3& shootDir,
                                    const Vector3& shootTarget, float tolerance);

    static float getHozDistance(const Vector3& pos1, const Vector3& pos2);
    static Vector3 convToHoz(const Vector3& input);
    static Vector2 conv3DTo2D(const Vector3& input);
    // Every axis difference strictly below cubeDistance.
    static bool isWithinCubeDistance(const Vector3& pos1, const Vector3& pos2, float cubeDistance);
    // |dx| + |dy| + |dz|.
    static float getCubeDistance(const Vector3& pos1, const Vector3& pos2);
    // The nearest position closer than 1000 (the earlier of equals); (0, 0, 0) when none is.
    static Vector3 getClosestPosToTarget(const std::vector<Vector3>& positions, const Vector3& target);
    // Perpendicular distance of point from the infinite line through the two ends, and the foot of
    // that perpendicular.
    static void pointDistanceToLine(float& distance, Vector3& touchPoint, const Vector3& point,
                                    const Vector3& lineEnd1, const Vector3& lineEnd2);
    // Turns looker about the vertical only, to face target.
    static void lookAtHorizontal(Transform& looker, const Vector3& target);
    // One frame's step (frame time x speed) of a normalised linear blend toward target's rotation.
    static void rotateTowards(Transform& source, const Transform& target, float speed);
    // Drives the joint toward reference's local rotation; nothing for a null joint.
    static void copyRotation(ConfigurableJoint* target, const Transform& reference);

    // Both angular drives of the joint; nothing for a null joint.
    static void setJointStrength(ConfigurableJoint* joint, const JointDrive& drive);
    // A random turn of the shot inside a cone of half-angle shootingDeviation degrees.
    static void deviateBullet(GameObject& bullet, float shootingDeviation);
    // Steers body toward destination through refDir: damps sideways drift and holds the forward
    // speed at maxSpeed, less within slowDistance of the destination.
    static void pushRigidBodyAtSpeed(Rigidbody& body, Transform& refDir, const Vector3& destination,
                                     float maxSpeed, float slowDistance, float sidewaysForce,
                                     float forwardForce);

    static float rand(float min, float max);
    // Both ends included.
    static int rand(int min, int max);
    // 1 or -1.
    static float negOrPos();
    // One of the clips, picked at random, played once at position.
    static void playAudio(const AudioClipRef& clip1, const AudioClipRef& clip2, const Vector3& position,
                          float volume);
    static void playAudio(const AudioClipRef& clip1, const AudioClipRef& clip2, const AudioClipRef& clip3,
                          const Vector3& position, float volume);

    // The button takes no more clicks and shows its "Deactivated" look.
    static void deactivateButton(const Transform& button);

    // By the key names above, else by the engine's key name; "" and unknown names read as not
    // held (an unknown name is logged once).
    static bool isKey(std::string_view key);
    static bool isKeyDown(std::string_view key);

    // The multiple of nearest closest to number, halves to the even multiple; number itself for a
    // step of 0.
    static float roundToNearest(float number, float nearest);

    // A preview picture; null when the file is missing or is not a readable JPEG.
    static TextureRef loadTexture(std::string_view filePath);
};

template <DeclaredRecord E>
std::shared_ptr<E> Utils::getClone(const std::shared_ptr<E>& record) {
    auto bytes = RecordStream::write(record);
    if (!bytes) {
        Log::error("cannot copy a record: {}", bytes.error());
        return nullptr;
    }
    auto copy = RecordStream::read<E>(bytes.value());
    if (!copy) {
        Log::error("cannot copy a record: {}", copy.error());
        return nullptr;
    }
    return copy.value();
}

} // namespace kx
