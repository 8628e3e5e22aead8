#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/base/Log.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/render/Texture.h"
#include "platform/serialization/RecordStream.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace kx {

class Bot;
class ConfigurableJoint;
class GameObject;
class IObject;
class Rigidbody;
class Transform;
struct JointDrive;

// Static helpers shared by every part of the game. The walks from a hit collider up to its unit or
// map object and the weapon ray tests are defined with the units; the walk up to a robot part and
// the robot collider count come with the robot parts.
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
    // None gives none; a record that cannot be written gives none with a logged error.
    template <DeclaredRecord E>
    static std::shared_ptr<E> getClone(const std::shared_ptr<E>& record);
    // A list of records copied as one graph, so records shared between its items stay shared.
    template <DeclaredRecord E>
    static std::vector<std::shared_ptr<E>> getClone(const std::vector<std::shared_ptr<E>>& records);

    // The first rigid body on the transform or up its parents; null when there is none.
    static Rigidbody* getRigidBody(const Transform& parent);
    // The same for the unit and the map object a hit collider belongs to (defined with the units).
    static Bot* getBotScript(const Transform& parent);
    static IObject* getObjectScript(const Transform& parent);
    // Sums over the transform and all of its descendants.
    static float calculateTotalMass(const Transform& trans);
    static int getRigidBodyCount(const Transform& trans);
    static void disableAllColliders(const Transform& parent);

    // The weapons' ray tests (defined with the units): one ray of reach 1000 against the sandbox's
    // masks, triggers ignored, decided by the first collider hit; false when nothing is hit.
    // The ray toward the enemy's highest aim point is not cut there: whatever it meets first counts.
    static bool canSeeEnemy(const Vector3& shootPos, const Bot& enemy);
    // The ray along shootDir first meets a unit of myTeam.
    static bool isFriendlyFire(const Vector3& shootPos, const Vector3& shootDir, int myTeam);
    // The ray toward target first meets myself or something under it.
    static bool isShootingMyself(const Vector3& shootPos, const Vector3& target, const Transform& myself);
    // Listed units of other teams (dead ones too) strictly nearer than the root of distanceSqr, in
    // registry order.
    static std::vector<Bot*> getEnemiesWithinDistanceSquared(float distanceSqr, float myTeam,
                                                             const Vector3& myPos);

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

private:
    template <typename T>
    static std::optional<T> cloneValue(const T& value);
};

template <DeclaredRecord E>
std::shared_ptr<E> Utils::getClone(const std::shared_ptr<E>& record) {
    if (!record)
        return nullptr;
    return cloneValue(record).value_or(nullptr);
}

template <DeclaredRecord E>
std::vector<std::shared_ptr<E>> Utils::getClone(const std::vector<std::shared_ptr<E>>& records) {
    return cloneValue(records).value_or(std::vector<std::shared_ptr<E>>{});
}

template <typename T>
std::optional<T> Utils::cloneValue(const T& value) {
    auto bytes = RecordStream::write(value);
    if (!bytes) {
        Log::error("cannot copy a record: {}", bytes.error());
        return std::nullopt;
    }
    auto copy = RecordStream::read<T>(bytes.value());
    if (!copy) {
        Log::error("cannot copy a record: {}", copy.error());
        return std::nullopt;
    }
    return std::move(copy.value());
}

} // namespace kx
