#pragma once

#include "platform/base/Random.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/effects/Particle.h"
#include "platform/math/Vector3.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace kx {

class GameObject;

enum class ParticleShape { Cone, Sphere };
enum class ParticleSimulationSpace { Local, World };

// A headless particle emitter: particles are points advanced each frame in game time by the
// ParticleSystemManager. Nothing is drawn; game code reads counts and positions, and collisions
// report through Component::onParticleCollision.
//
// play() starts emission (the burst at once, then the rate); stop() ends emission at once
// (isEmitting and isPlaying turn false) while live particles finish their lifetime (isAlive stays
// true until the last one dies). A one-shot system stops playing by itself once its duration is
// over and its particles are gone.
class ParticleSystem : public Component {
public:
    struct Settings {
        float emissionRate = 10.0f; // particles per second while emitting
        int burstCount = 0;         // emitted at once by play()
        float startSpeed = 5.0f;
        float startLifetime = 5.0f;
        float startSize = 1.0f;
        float gravityModifier = 0.0f; // times Physics::gravity()
        ParticleShape shape = ParticleShape::Cone;
        float coneAngle = 25.0f; // degrees from the object's forward
        float radius = 0.0f;     // emission disc (cone) or ball (sphere); 0 emits from the origin
        bool looping = true;
        float duration = 5.0f;   // seconds of emission when not looping
        bool playOnAwake = true; // plays at start, and again whenever re-enabled after that
        ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
        int maxParticles = 1000;
        bool collision = false;
        int collisionMask = -1;      // layers the particles hit
        bool killOnCollision = true; // else they bounce
        float bounce = 0.5f;         // speed kept on a bounce
        bool sendCollisionMessages = false;
        uint32_t randomSeed = 0; // 0: a seed from the manager, in the order systems first emit
    };

    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem& other); // settings only

    Settings& settings() { return settings_; }
    const Settings& settings() const { return settings_; }

    // With children: every particle system on this object's descendants too.
    void play(bool withChildren = true);
    void stop(bool withChildren = true);
    void clear(bool withChildren = true);
    // Emits count particles now, playing or not (up to maxParticles).
    void emit(int count);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    bool isAlive() const { return emitting_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    Vector3 worldPosition(const Particle& p) const;
    float time() const { return static_cast<float>(elapsed_); } // seconds since play

    void onEnable() override;
    void start() override;
    void onDisable() override;
    void onDestroy() override;
    // "emissionRate", "startSpeed", "startLifetime", "startSize", "gravityModifier".
    bool setAnimatedValue(std::string_view property, float value) override;

    // Manager side: advances one frame and collects the objects hit for delivery.
    void simulate(float dt);
    const std::vector<Handle<GameObject>>& frameHits() const { return hits_; }
    void clearFrameHits() { hits_.clear(); }

private:
    void leaveManager();
    void emitOne();
    void ensureSeeded();
    void advanceParticles(float dt);
    bool collide(Particle& p, const Vector3& from, const Vector3& to);
    void recordHit(GameObject& object);
    Vector3 toWorldPoint(const Vector3& p) const;
    Vector3 toWorldVector(const Vector3& v) const;
    Vector3 toSimVector(const Vector3& worldVector) const;

    Settings settings_;

    std::vector<Particle> particles_;
    std::vector<Handle<GameObject>> hits_;
    Random random_;
    double elapsed_ = 0.0; // since play, for the emission schedule
    long long emittedByRate_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
    bool seeded_ = false;
    bool registered_ = false;
};

} // namespace kx
