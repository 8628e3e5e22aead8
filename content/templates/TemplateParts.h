#pragma once

#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/math/Vector3.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "units/motion/WalkingStandIn.h"

#include <initializer_list>
#include <string>
#include <vector>

// The small builders every unit template is made of.
namespace kx {
class Bot;
class BulletShooter;
class Rigidbody;
class EnemyDetector;
class NavMeshAgent;
class TargetPoints;
class TeamColourSetter2;
} // namespace kx

namespace kx::template_parts {

AudioClipRef sound(const char* name, float seconds);
GameObject& child(GameObject& parent, const char* name, const Vector3& localPosition, int layer);
MeshRenderer& mesh(GameObject& object, const MeshShape& shape, const MaterialRef& material = nullptr);
AnimationClip::Curve curve(std::string path, std::string property, std::vector<AnimationClip::Keyframe> keys);
AnimatorState state(std::string name, float length, std::vector<AnimationClip::Curve> curves = {},
                    bool loop = false);
// One property of path going from one value to another over the clip.
AnimatorState slide(const char* name, const std::string& path, const std::string& property, float from,
                    float to, float length);
// An animator moving one property of path: its first state holds the rest value, each move then
// takes it from one value to another.
struct Move {
    const char* state;
    float from;
    float to;
    float length;
};
Animator& mover(GameObject& object, const std::string& path, const std::string& property,
                const char* restState, float rest, std::initializer_list<Move> moves);
// A part at rest closed: PresetAnim::OPEN moves it to open, PresetAnim::CLOSE back.
Animator& openClose(GameObject& object, const std::string& path, const std::string& property,
                    const char* restState, float closed, float open, float openClip, float closeClip);
// A looping walk: the lead legs swing forward by swing degrees (about their local x) as the trail
// legs swing back, and the other way half a cycle on; more curves may ride along.
AnimatorState walkCycle(const char* name, float cycle, float swing, std::initializer_list<const char*> lead,
                        std::initializer_list<const char*> trail,
                        std::vector<AnimationClip::Curve> more = {});
// An animator of one layer holding the states, the first the default.
Animator& animator(GameObject& object, std::vector<AnimatorState> states);
// A 3D sound source that plays only when told.
AudioSource& unitSource(GameObject& object, float minDistance, float maxDistance);

// The parts every unit template has, wired to its unit.
struct PointSpec {
    GameObject* parent;
    const char* name;
    Vector3 at;
};
TeamColourSetter2& teamColours(GameObject& root, Bot& unit);
EnemyDetector& enemyDetector(GameObject& parent, Bot& unit, const Vector3& at);
// The first aim point is where shots at the unit go.
TargetPoints& targetPoints(GameObject& root, Bot& unit, const PointSpec& highest,
                           std::initializer_list<PointSpec> aimPoints);
// The health bar above the body, `barWidth` wide, and the hidden selection circle on the ground
// under a body standing stationaryHeight above it.
void overlays(GameObject& body, Bot& unit, const Vector3& healthBarAt, float barWidth, float stationaryHeight,
              float selectionRadius);
// The mid-range (weapons, transformations) and close-range (footsteps) sources on the body.
void unitSources(GameObject& body, Bot& unit, float midMax = 150.0f, float closeMax = 40.0f);

// The motion target carries the agent on the navigation mesh; the body follows it.
struct AgentSettings {
    float speed;
    float acceleration;
    float pfMaxDist;
};
NavMeshAgent& motionAgent(GameObject& root, Bot& unit, const AgentSettings& settings);
// Legs that walk: the stand-in pushes the body after the motion target in the walking states.
struct WalkSettings {
    std::vector<WalkingStandIn::Gait> gaits;
    float slowDistance;
    float forwardForce;
    float sidewaysForce;
    float brakeRate;
};
WalkingStandIn& walkingStandIn(GameObject& root, Bot& unit, const Handle<Animator>& legs,
                               const WalkSettings& settings);
PhysicMaterialRef physicMaterial(const char* name, float friction);

// A bullet gun at its muzzle, with a muzzle flash; its recoil kicks recoilBody.
struct GunSettings {
    const char* bulletPath;
    const char* shotSound;
    float shotSoundLength;
    int flashParticles;
    float maxAngle;
    float recoil;
    float volume;
};
BulletShooter& bulletGun(GameObject& muzzle, const Handle<Rigidbody>& recoilBody,
                         const GunSettings& settings);

// A vehicle's engine: a looping sound, and an animator of its level (PresetAnim::VROOM_MUTE and
// VROOM_OFF, and the running state `runningState`) shown by an exhaust plume at `exhaustAt`.
struct EngineSound {
    AudioSource& source;
    Animator& level;
};
EngineSound engineSound(GameObject& body, const char* clipName, const char* runningState,
                        const Vector3& exhaustAt, const Vector3& exhaustSize);

// A placement ghost: a free ("Blue") and an obstructed ("Red") look, each made of the same shapes in
// its own material, and the trigger volume the unit would take up.
struct GhostShape {
    MeshShape shape;
    const char* child = nullptr; // drawn on a child of the look of this name, at `at`; else on the look
    Vector3 at = Vector3::zero();
};
struct GhostValues {
    const char* unitName;
    std::vector<GhostShape> shapes;
    Vector3 volumeSize;
    Vector3 volumeCenter;
};
void ghost(GameObject& root, const GhostValues& values);

} // namespace kx::template_parts
