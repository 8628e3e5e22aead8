/*
 * Emits point particles on a time schedule and moves them under gravity, with optional ray-tested
 * collisions. Enabling registers the system with the manager, whose frame step calls simulate:
 * live particles advance first, then the particles now due are emitted, then the playing state is
 * settled. Positions and velocities stay in the simulation space chosen in the settings and are
 * converted to world space for ray casts and callers. Objects hit gather in a list that the
 * manager reads and clears.
 */
#include "platform/effects/ParticleSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/effects/ParticleSystemManager.h"
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>

namespace kx {
namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr float kDegToRad = 0.0174532925f;
// Keeps a bounced particle off the surface so its next ray does not start inside it.
constexpr float kSurfaceOffset = 1e-3f;
constexpr float kAgeSlack = 1e-5f;

} // namespace

// Everything but the settings takes its default, so the copy starts stopped, empty, unregistered
// and not yet seeded.
ParticleSystem::ParticleSystem(const ParticleSystem& other) : Component(other), settings_(other.settings_) {}

void ParticleSystem::play(bool withChildren) {
    if (withChildren) {
        // Each system found is called without children, so the hierarchy is searched once and not
        // again from every descendant.
        for (ParticleSystem* s : gameObject().getComponentsInChildren<ParticleSystem>(true))
            s->play(false);
        return;
    }
    if (!playing_) {
        elapsed_ = 0.0;
        emittedByRate_ = 0;
    }
    // Read before the flag is set: playing a system that already plays neither resets its clock
    // nor repeats the burst.
    const bool restarted = !playing_;
    playing_ = true;
    emitting_ = true;
    if (restarted)
        emit(settings_.burstCount);
}

void ParticleSystem::stop(bool withChildren) {
    if (withChildren) {
        for (ParticleSystem* s : gameObject().getComponentsInChildren<ParticleSystem>(true))
            s->stop(false);
        return;
    }
    playing_ = false;
    emitting_ = false;
}

void ParticleSystem::clear(bool withChildren) {
    if (withChildren) {
        for (ParticleSystem* s : gameObject().getComponentsInChildren<ParticleSystem>(true))
            s->clear(false);
        return;
    }
    particles_.clear();
}

void ParticleSystem::emit(int count) {
    // With a maximum of 1000 and 990 alive, a request for 25 emits 10; a maximum lowered below the
    // live count leaves no room, not a negative one.
    const int room = std::max(0, settings_.maxParticles - particleCount());
    count = std::min(count, room);
    for (int i = 0; i < count; ++i)
        emitOne();
}

Vector3 ParticleSystem::worldPosition(const Particle& p) const {
    return toWorldPoint(p.position);
}

void ParticleSystem::onEnable() {
    if (!registered_) {
        ParticleSystemManager::get().add(*this);
        registered_ = true;
    }
    // The first play waits for start, so code that adds the component can set it up first.
    if (settings_.playOnAwake && hasStarted() && !playing_)
        play(false);
}

void ParticleSystem::start() {
    if (settings_.playOnAwake && !playing_)
        play(false);
}

void ParticleSystem::onDisable() {
    leaveManager();
}

void ParticleSystem::onDestroy() {
    leaveManager();
}

void ParticleSystem::leaveManager() {
    // Disabling and destroying both come here, and the flag makes the second call do nothing. The
    // engine may already be gone by then.
    if (!registered_)
        return;
    registered_ = false;
    if (Engine* engine = Engine::tryCurrent())
        engine->system<ParticleSystemManager>().remove(*this);
}

// Start values reach only particles emitted later, as each particle copies them at birth; the
// gravity modifier acts on live ones at the next step.
bool ParticleSystem::setAnimatedValue(std::string_view property, float value) {
    float* target = nullptr;
    if (property == "emissionRate")
        target = &settings_.emissionRate;
    else if (property == "startSpeed")
        target = &settings_.startSpeed;
    else if (property == "startLifetime")
        target = &settings_.startLifetime;
    else if (property == "startSize")
        target = &settings_.startSize;
    else if (property == "gravityModifier")
        target = &settings_.gravityModifier;
    if (!target)
        return false;
    *target = value;
    return true;
}

void ParticleSystem::simulate(float dt) {
    // Existing particles move first; this frame's new ones start at the emitter with age 0.
    advanceParticles(dt);
    if (emitting_) {
        // A one-shot system counts only the time left: with duration 5 and 4.9 elapsed, a step of
        // 0.2 adds 0.1.
        double span = dt;
        if (!settings_.looping)
            span = std::min(span, std::max(0.0, static_cast<double>(settings_.duration) - elapsed_));
        elapsed_ += span;
        // Counted from the start so that fractions add up over frames; the slack absorbs float steps.
        const auto due = static_cast<long long>(std::floor(settings_.emissionRate * elapsed_ + 1e-4));
        // At a rate of 10 and steps of 0.016, six steps give 0.96 and emit nothing; the seventh
        // gives 1.12 and emits one.
        if (due > emittedByRate_) {
            emit(static_cast<int>(due - emittedByRate_));
            // Advanced by the full amount even when the maximum cut the emission short, so refused
            // particles are not made up later.
            emittedByRate_ = due;
        }
        if (!settings_.looping && elapsed_ >= settings_.duration)
            emitting_ = false;
    }
    if (playing_ && !emitting_ && particles_.empty())
        playing_ = false;
}

// Seeding waits for the first emission, so the seed setting can be changed until then but has no
// effect afterwards; replaying continues the same random sequence.
void ParticleSystem::ensureSeeded() {
    if (seeded_)
        return;
    seeded_ = true;
    uint32_t seed = settings_.randomSeed;
    if (seed == 0)
        seed = Engine::tryCurrent() ? ParticleSystemManager::get().nextSeed() : 1u;
    random_.seed(seed);
}

void ParticleSystem::emitOne() {
    // The order of the random draws below decides what a given seed produces; adding or swapping
    // one changes every particle after it.
    ensureSeeded();
    Vector3 dir;
    Vector3 offset;
    if (settings_.shape == ParticleShape::Cone) {
        // Uniform over the cap of directions within the angle around +z.
        const float maxAngle = std::clamp(settings_.coneAngle, 0.0f, 180.0f) * kDegToRad;
        // Equal steps in the cosine cover equal areas of a sphere. For 25 degrees a draw of 0.5
        // gives a cosine of about 0.953, or 17.6 degrees, not 12.5.
        const float cosT = 1.0f - random_.value() * (1.0f - std::cos(maxAngle));
        const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
        const float phi = random_.value() * kTwoPi;
        dir = {sinT * std::cos(phi), sinT * std::sin(phi), cosT};
        // The square root spreads points evenly over the disc: a quarter of the area lies within
        // half the radius, so a draw of 0.25 gives half.
        const float r = settings_.radius * std::sqrt(random_.value());
        const float psi = random_.value() * kTwoPi;
        offset = {r * std::cos(psi), r * std::sin(psi), 0.0f};
    } else {
        const float z = random_.range(-1.0f, 1.0f);
        const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
        const float phi = random_.value() * kTwoPi;
        dir = {s * std::cos(phi), s * std::sin(phi), z};
        // The cube root does the same for a volume: a draw of 0.125 gives half the radius. The
        // offset follows the direction, so particles fly straight outwards.
        offset = dir * (settings_.radius * std::cbrt(random_.value()));
    }
    Particle p;
    p.lifetime = settings_.startLifetime;
    p.size = settings_.startSize;
    // In world space the emitter's pose is applied once, at birth, so moving the emitter later
    // leaves these particles alone.
    if (settings_.simulationSpace == ParticleSimulationSpace::World) {
        const Transform& t = transform();
        const Quaternion q = t.rotation();
        p.position = t.position() + q * offset;
        p.velocity = q * dir * settings_.startSpeed;
    } else {
        p.position = offset;
        p.velocity = dir * settings_.startSpeed;
    }
    particles_.push_back(p);
}

void ParticleSystem::advanceParticles(float dt) {
    if (particles_.empty())
        return;
    const Vector3 gravity = toSimVector(Physics::gravity()) * settings_.gravityModifier;
    const bool collisions = settings_.collision;
    // Survivors are packed towards the front in their old order; the write position never passes
    // the one being read.
    size_t kept = 0;
    for (Particle& p : particles_) {
        p.age += dt;
        // Ages are sums of float frame steps and fall a hair short of round lifetimes.
        if (p.age + kAgeSlack >= p.lifetime)
            continue;
        // Velocity changes before position: from rest, an acceleration of 10 over a step of 0.1
        // gives speed 1 and a move of 0.1.
        p.velocity += gravity * dt;
        const Vector3 next = p.position + p.velocity * dt;
        if (!collisions)
            p.position = next;
        else if (collide(p, p.position, next))
            continue;
        particles_[kept++] = p;
    }
    particles_.resize(kept);
}

// Tests the move from..to (simulation space). True when the particle dies; a bouncing particle is
// left at the hit point with its velocity reflected.
bool ParticleSystem::collide(Particle& p, const Vector3& from, const Vector3& to) {
    const Vector3 a = toWorldPoint(from);
    const Vector3 travel = toWorldPoint(to) - a;
    const float reach = travel.magnitude();
    RaycastHit hit;
    // The ray reaches just as far as this step's move, and a particle that does not move has no
    // direction to cast along.
    if (reach <= 0.0f ||
        !Physics::raycast(a, travel, hit, reach, settings_.collisionMask, QueryTriggerInteraction::Ignore)) {
        p.position = to;
        return false;
    }
    // Recorded before the kill test, so a particle that dies on impact still reports its hit.
    if (settings_.sendCollisionMessages)
        if (GameObject* other = hit.gameObject())
            recordHit(*other);
    if (settings_.killOnCollision)
        return true;
    // Reflected in world space, where the normal is given: velocity (1, -4, 0) on a floor with
    // bounce 0.5 becomes (0.5, 2, 0).
    const Vector3 v = Vector3::reflect(toWorldVector(p.velocity), hit.normal) * settings_.bounce;
    p.velocity = toSimVector(v);
    const Vector3 rest = hit.point + hit.normal * kSurfaceOffset;
    p.position = settings_.simulationSpace == ParticleSimulationSpace::World
                     ? rest
                     : Quaternion::inverse(transform().rotation()) * (rest - transform().position());
    return false;
}

void ParticleSystem::recordHit(GameObject& object) {
    // Many particles striking one object in a frame leave a single entry.
    for (const auto& h : hits_)
        if (h.get() == &object)
            return;
    hits_.emplace_back(&object);
}

// Local space follows the emitter's position and rotation; particles do not scale with it.
Vector3 ParticleSystem::toWorldPoint(const Vector3& p) const {
    if (settings_.simulationSpace == ParticleSimulationSpace::World)
        return p;
    return transform().position() + transform().rotation() * p;
}

Vector3 ParticleSystem::toWorldVector(const Vector3& v) const {
    if (settings_.simulationSpace == ParticleSimulationSpace::World)
        return v;
    return transform().rotation() * v;
}

// Undoes toWorldVector; vectors are only rotated, since the emitter's position has no bearing on
// them.
Vector3 ParticleSystem::toSimVector(const Vector3& worldVector) const {
    if (settings_.simulationSpace == ParticleSimulationSpace::World)
        return worldVector;
    return Quaternion::inverse(transform().rotation()) * worldVector;
}

} // namespace kx
