/*
 * Implements stateless helpers for hierarchy walks, distances, steering, random choice, sound and
 * key input. The random helpers draw from the one global generator, and the clip picker and shot
 * deviation go through them. Key queries share a single look-up that tries the game's own key
 * names before the engine's. Several helpers change the transform, body or joint they are given
 * rather than return a result.
 */
#include "foundation/core/Utils.h"

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Random.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/io/FileSystem.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Jpeg.h"
#include "platform/ui/UiImage.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace kx {
namespace {

// The engine keys behind each of our key names; the second key is asked only when the first is
// not held.
struct NamedKey {
    std::string_view name;
    KeyCode first;
    KeyCode second;
};

constexpr NamedKey namedKeys[] = {
    {Utils::LEFT_MOUSE_CLICK, KeyCode::Mouse0, KeyCode::None},
    {Utils::RIGHT_MOUSE_CLICK, KeyCode::Mouse1, KeyCode::None},
    {Utils::TAB, KeyCode::Tab, KeyCode::None},
    {Utils::SHIFT, KeyCode::LeftShift, KeyCode::RightShift},
    {Utils::CTRL, KeyCode::LeftControl, KeyCode::RightControl},
    {Utils::ALT, KeyCode::LeftAlt, KeyCode::RightAlt},
    {Utils::SPACEBAR, KeyCode::Space, KeyCode::None},
    {Utils::ENTER, KeyCode::Return, KeyCode::None},
    {Utils::ARROW_UP, KeyCode::UpArrow, KeyCode::None},
    {Utils::ARROW_DOWN, KeyCode::DownArrow, KeyCode::None},
    {Utils::ARROW_LEFT, KeyCode::LeftArrow, KeyCode::None},
    {Utils::ARROW_RIGHT, KeyCode::RightArrow, KeyCode::None},
};

// Resolves a key name for both the held and the just-pressed query; the caller supplies the
// matching engine functions. A name in the table is answered by key code alone and never reaches
// byName, so SHIFT is true for either the left or the right key.
bool testKey(std::string_view key, bool (*byCode)(KeyCode), bool (*byName)(std::string_view)) {
    if (key.empty())
        return false;
    for (const NamedKey& k : namedKeys)
        if (k.name == key)
            return byCode(k.first) || (k.second != KeyCode::None && byCode(k.second));
    return byName(key);
}

// Takes pointers so that no clip reference is copied; the result refers to the caller's own
// argument and lives only as long as that. The list must not be empty. The draw is 1 to the count,
// so 1 is taken off to get the offset.
const AudioClipRef& pick(std::initializer_list<const AudioClipRef*> clips) {
    const int i = Utils::rand(1, static_cast<int>(clips.size()));
    return **(clips.begin() + (i - 1));
}

} // namespace

Rigidbody* Utils::getRigidBody(const Transform& parent) {
    return parent.gameObject().getComponentInParent<Rigidbody>(true);
}

float Utils::calculateTotalMass(const Transform& trans) {
    const Rigidbody* body = trans.getComponent<Rigidbody>();
    float mass = body ? body->mass() : 0.0f;
    // A node without a body adds 0, but its children are still visited: a root of 5, a bare child
    // and a grandchild of 2 give 7.
    for (size_t i = 0; i < trans.childCount(); ++i)
        mass += calculateTotalMass(trans.child(i));
    return mass;
}

int Utils::getRigidBodyCount(const Transform& trans) {
    int count = trans.getComponent<Rigidbody>() ? 1 : 0;
    for (size_t i = 0; i < trans.childCount(); ++i)
        count += getRigidBodyCount(trans.child(i));
    return count;
}

void Utils::disableAllColliders(const Transform& parent) {
    for (Collider* collider : parent.getComponentsInChildren<Collider>(true))
        collider->setEnabled(false);
}

bool Utils::isShootingAngleGood(const Vector3& shootPoint, const Vector3& shootDir,
                                const Vector3& shootTarget, float tolerance) {
    // Only directions matter to the angle, so shootDir need not have unit length. An angle equal
    // to the tolerance fails.
    return Vector3::angle(shootDir, shootTarget - shootPoint) < tolerance;
}

float Utils::getHozDistance(const Vector3& pos1, const Vector3& pos2) {
    const float dx = pos1.x - pos2.x, dz = pos1.z - pos2.z;
    return std::sqrt(dx * dx + dz * dz);
}

Vector3 Utils::convToHoz(const Vector3& input) {
    return {input.x, 0.0f, input.z};
}

Vector2 Utils::conv3DTo2D(const Vector3& input) {
    return {input.x, input.z};
}

bool Utils::isWithinCubeDistance(const Vector3& pos1, const Vector3& pos2, float cubeDistance) {
    return std::fabs(pos1.x - pos2.x) < cubeDistance && std::fabs(pos1.y - pos2.y) < cubeDistance &&
           std::fabs(pos1.z - pos2.z) < cubeDistance;
}

float Utils::getCubeDistance(const Vector3& pos1, const Vector3& pos2) {
    return std::fabs(pos1.x - pos2.x) + std::fabs(pos1.y - pos2.y) + std::fabs(pos1.z - pos2.z);
}

Vector3 Utils::getClosestPosToTarget(const std::vector<Vector3>& positions, const Vector3& target) {
    float best = 1000.0f;
    Vector3 closest;
    for (const Vector3& p : positions) {
        const float d = Vector3::distance(p, target);
        if (d < best) {
            best = d;
            closest = p;
        }
    }
    // The origin may also be a real entry of the list, so the result alone does not tell whether a
    // position was found.
    return closest;
}

void Utils::pointDistanceToLine(float& distance, Vector3& touchPoint, const Vector3& point,
                                const Vector3& lineEnd1, const Vector3& lineEnd2) {
    // Measured from a point far along the line, so that point never sits on the far end.
    const Vector3 far = lineEnd1 + (lineEnd2 - lineEnd1).normalized() * 500.0f;
    // The point, its foot on the line and the far point form a right triangle with b as the long
    // side. For a line from (0, 0, 0) to (10, 0, 0) and the point (3, 4, 0), far is (500, 0, 0)
    // and b is about 497.02 long. The sine side gives the distance 4, and the cosine side, 497
    // back from far, gives the foot (3, 0, 0).
    const Vector3 b = far - point;
    const float angle = Vector3::angle(far - lineEnd1, b) * Mathf::Deg2Rad;
    distance = b.magnitude() * std::sin(angle);
    touchPoint = far + (lineEnd1 - far).normalized() * (b.magnitude() * std::cos(angle));
}

void Utils::lookAtHorizontal(Transform& looker, const Vector3& target) {
    // The target is taken at the looker's own height, which keeps the looker from pitching up or
    // down.
    looker.lookAt(Vector3(target.x, looker.position().y, target.z), Vector3::up());
}

void Utils::rotateTowards(Transform& source, const Transform& target, float speed) {
    // The step is a share of the remaining turn, so the motion eases out: speed 5 and a frame of
    // 0.02 s blend by 0.1.
    source.setRotation(Quaternion::lerp(source.rotation(), target.rotation(), Time::deltaTime() * speed));
}

void Utils::copyRotation(ConfigurableJoint* target, const Transform& reference) {
    if (!target)
        return;
    const Quaternion r = reference.localRotation();
    // Negating only w gives the inverse rotation, since a quaternion and its full negative are the
    // same turn. A 90 degree turn about y, (0, 0.707, 0, 0.707), becomes (0, 0.707, 0, -0.707),
    // which is -90 degrees about y.
    target->setTargetRotation(Quaternion(r.x, r.y, r.z, -r.w));
}

void Utils::setJointStrength(ConfigurableJoint* joint, const JointDrive& drive) {
    if (!joint)
        return;
    joint->setAngularXDrive(drive);
    joint->setAngularYZDrive(drive);
}

void Utils::deviateBullet(GameObject& bullet, float shootingDeviation) {
    Transform& t = bullet.transform();
    // Both turns about the shot's own axes (the default space).
    t.rotate(Vector3(0.0f, 0.0f, rand(0.0f, 360.0f)));
    // The roll before this picks the direction of the miss and this pitch its size. In the
    // opposite order the shot would leave its line in one fixed plane only.
    t.rotate(Vector3(rand(0.0f, shootingDeviation), 0.0f, 0.0f));
}

void Utils::pushRigidBodyAtSpeed(Rigidbody& body, Transform& refDir, const Vector3& destination,
                                 float maxSpeed, float slowDistance, float sidewaysForce,
                                 float forwardForce) {
    const Vector3 position = body.transform().position();
    // refDir is turned for good, and this must come first: the local velocity and both pushes
    // below are measured along its new axes.
    refDir.setForward(destination - position);
    const Vector3 v = refDir.inverseTransformDirection(body.velocity());

    // The sideways push has a fixed strength and opposes the drift, whatever the drift's size.
    body.addForce(refDir.right() * (v.x > 0.0f ? -sidewaysForce : sidewaysForce), ForceMode::Force);

    const float dist = Vector3::distance(position, destination);
    // The allowed speed shrinks in proportion to the distance: with maxSpeed 10 and slowDistance
    // 20, a body 5 away may do 2.5, and at 4 it is pushed backward. A slowDistance of 0 never
    // reaches the division, as no distance is below 0.
    const float cap = dist < slowDistance ? dist / slowDistance * maxSpeed : maxSpeed;
    body.addForce(refDir.forward() * (v.z > cap ? -forwardForce : forwardForce), ForceMode::Force);
}

float Utils::rand(float min, float max) {
    return Random::global().range(min, max);
}

int Utils::rand(int min, int max) {
    // The engine's range leaves out its upper end.
    const auto end = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(max) + 1, INT_MAX));
    // For rand(1, 3) the engine is asked for 1 up to but not including 4. The sum is made in 64
    // bits, so a max of INT_MAX does not overflow and the end is held at INT_MAX.
    return Random::global().range(min, end);
}

float Utils::negOrPos() {
    return rand(0.0f, 1.0f) > 0.5f ? 1.0f : -1.0f;
}

void Utils::playAudio(const AudioClipRef& clip1, const AudioClipRef& clip2, const Vector3& position,
                      float volume) {
    AudioSource::playClipAtPoint(pick({&clip1, &clip2}), position, volume);
}

void Utils::playAudio(const AudioClipRef& clip1, const AudioClipRef& clip2, const AudioClipRef& clip3,
                      const Vector3& position, float volume) {
    AudioSource::playClipAtPoint(pick({&clip1, &clip2, &clip3}), position, volume);
}

void Utils::deactivateButton(const Transform& button) {
    // Image and animator are each optional; a button with just one of them gets just that half of
    // the change.
    if (UiImage* image = button.getComponent<UiImage>())
        image->setRaycastTarget(false);
    if (Animator* animator = button.getComponent<Animator>())
        animator->play("Deactivated");
}

bool Utils::isKey(std::string_view key) {
    // The same name is passed twice, but the parameter types pick two overloads: the one by key
    // code and the one by key name.
    return testKey(key, Input::getKey, Input::getKey);
}

bool Utils::isKeyDown(std::string_view key) {
    return testKey(key, Input::getKeyDown, Input::getKeyDown);
}

float Utils::roundToNearest(float number, float nearest) {
    if (nearest == 0.0f)
        return number;
    // Counts in steps, rounds, then scales back: for a step of 2, the number 5 is 2.5 steps and
    // gives 4, while 7 is 3.5 steps and gives 8.
    return Mathf::round(number / nearest) * nearest;
}

TextureRef Utils::loadTexture(std::string_view filePath) {
    if (!FileSystem::fileExists(filePath))
        return nullptr;
    return Jpeg::loadTexture(filePath, 512, 512);
}

} // namespace kx
