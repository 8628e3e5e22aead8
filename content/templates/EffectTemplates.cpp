#include "content/templates/EffectTemplates.h"

#include "foundation/core/Layers.h"
#include "foundation/core/TimedDestroyer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Transform.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "units/motion/RotationFollower.h"
#include "units/presets/ElectroSlingProjectile.h"
#include "units/weapons/AntiMissileMissile.h"
#include "units/weapons/BasicProjectile.h"
#include "units/weapons/Bullet.h"
#include "units/weapons/Explosion.h"
#include "units/weapons/ExplosiveBullet.h"
#include "units/weapons/GuidedMissile.h"
#include "units/weapons/GuidedMissileTrigger.h"
#include "units/weapons/InterceptionMissile.h"

namespace kx {
namespace {

constexpr float TRAIL_FADE_TIME = 3.0f;
constexpr float HIT_EFFECT_TIME = 1.0f;
constexpr float BLAST_EFFECT_TIME = 2.0f;

AudioClipRef clip(const char* name, float seconds) {
    return AudioClip::create(name, seconds);
}

ParticleSystem& burst(GameObject& object, int count, float speed, float lifetime) {
    ParticleSystem& particles = object.addComponent<ParticleSystem>();
    ParticleSystem::Settings& s = particles.settings();
    s.burstCount = count;
    s.emissionRate = 0.0f;
    s.looping = false;
    s.duration = 0.1f;
    s.startSpeed = speed;
    s.startLifetime = lifetime;
    s.shape = ParticleShape::Sphere;
    s.simulationSpace = ParticleSimulationSpace::World;
    return particles;
}

ParticleSystem& stream(GameObject& object, float rate, float speed, float lifetime) {
    ParticleSystem& particles = object.addComponent<ParticleSystem>();
    ParticleSystem::Settings& s = particles.settings();
    s.emissionRate = rate;
    s.startSpeed = speed;
    s.startLifetime = lifetime;
    s.simulationSpace = ParticleSimulationSpace::World;
    return particles;
}

void destroyAfter(GameObject& object, float seconds) {
    object.addComponent<TimedDestroyer>().time = seconds;
}

// The look in flight, the spent look it leaves behind (inactive) and the ray's origin at its nose.
template <typename P>
P& projectileBody(GameObject& root, const ProjectileValues& v, GameObject*& flying, GameObject*& spent) {
    root.setLayer(Layers::IGNORE_RAYCAST);
    P& p = root.addComponent<P>();
    p.speed = v.speed;
    p.damage = v.damage;
    p.force = v.force;
    p.selfDestroyTime = v.selfDestroyTime;
    p.hitPosOffset = v.hitPosOffset;
    p.volume = v.volume;
    p.raycastPos = Handle<Transform>(GameObject::create("RaycastPos", root).transform());
    flying = &GameObject::create("Mesh", root);
    spent = &GameObject::create("FinalMesh", root);
    spent->setActive(false);
    return p;
}

// A blast on the object: trigger sphere, explosion and its effect, which removes itself.
Explosion& makeExplosion(GameObject& object, const ExplosionValues& v) {
    object.setLayer(Layers::IGNORE_RAYCAST);
    SphereCollider& sphere = object.addComponent<SphereCollider>();
    sphere.setTrigger(true);
    sphere.setRadius(v.radius);
    Explosion& e = object.addComponent<Explosion>();
    e.coll = Handle<SphereCollider>(sphere);
    e.sound = clip("Explosion", 2.0f);
    e.damage = v.damage;
    e.force = v.force;
    e.volume = v.volume;
    e.lifeTime = v.lifeTime;
    e.canTriggerExplosive = v.canTriggerExplosive;
    GameObject& effect = GameObject::create("ExplosionEffect", object);
    burst(effect, 40, 6.0f, 0.8f);
    destroyAfter(effect, BLAST_EFFECT_TIME);
    e.explosionEffect = Handle<Transform>(effect.transform());
    return e;
}

// Carried blasts wait, switched off, until their shell or fuse sets them off.
Explosion& addExplosion(GameObject& parent, const ExplosionValues& v) {
    GameObject& object = GameObject::create("Explosion", parent);
    object.setActive(false);
    return makeExplosion(object, v);
}

// What both missile kinds are made of. The root stays where the missile was launched; the body
// flies and carries the fuse, the blast, the exhaust and the smoke trail; the directioner is the
// root's other child, so that turning the body never turns it.
struct MissileParts {
    GameObject* body = nullptr;
    Rigidbody* rgBody = nullptr;
    Explosion* explosion = nullptr;
    GameObject* trail = nullptr;
};

template <typename M>
MissileParts missileBody(GameObject& root, M& missile, const MissileValues& v, const ExplosionValues& blast) {
    MissileParts parts;
    parts.body = &GameObject::create("Body", root);
    BoxCollider& hull = parts.body->addComponent<BoxCollider>();
    hull.setSize({0.3f, 0.3f, 1.2f});
    parts.rgBody = &parts.body->addComponent<Rigidbody>();
    parts.rgBody->setMass(v.mass);
    parts.rgBody->setDrag(v.coastDrag);
    parts.rgBody->setAngularDrag(2.0f);
    parts.rgBody->setUseGravity(false);
    parts.rgBody->setMaxAngularVelocity(v.maxTurnSpeed);
    AudioSource& jet = parts.body->addComponent<AudioSource>();
    jet.setClip(clip("MissileJet", 1.5f));
    jet.setLoop(true);
    jet.setPlayOnAwake(false);
    jet.setSpatialBlend(1.0f);
    GameObject& exhaust = GameObject::create("JetStream", *parts.body);
    exhaust.transform().setLocalPosition({0.0f, 0.0f, -0.6f});
    exhaust.transform().setLocalEulerAngles({0.0f, 180.0f, 0.0f});
    stream(exhaust, 40.0f, 4.0f, 0.2f);
    exhaust.setActive(false);
    parts.trail = &GameObject::create("JetStreamGas", *parts.body);
    parts.trail->transform().setLocalPosition({0.0f, 0.0f, -0.6f});
    stream(*parts.trail, 25.0f, 0.3f, 1.5f);
    TimedDestroyer& fade = parts.trail->addComponent<TimedDestroyer>();
    fade.time = TRAIL_FADE_TIME;
    fade.setEnabled(false);
    parts.explosion = &addExplosion(*parts.body, blast);

    Transform& directioner = GameObject::create("Directioner", root).transform();
    RotationFollower& follower = root.addComponent<RotationFollower>();
    follower.body = Handle<Rigidbody>(parts.rgBody);
    follower.reference = Handle<Transform>(directioner);
    follower.responsiveness = v.responsiveness;
    follower.maxTurnSpeed = v.maxTurnSpeed;

    missile.directioner = Handle<Transform>(directioner);
    missile.rgBody = Handle<Rigidbody>(parts.rgBody);
    missile.drag = v.drag;
    missile.force = v.force;
    missile.startTime = v.startTime;
    missile.jetStream = Handle<GameObject>(exhaust);
    missile.jetAudio = Handle<AudioSource>(jet);
    missile.explosion = Handle<Explosion>(parts.explosion);
    return parts;
}

template <typename F>
void wireFuse(F& fuse, const MissileParts& parts) {
    fuse.explosion = Handle<GameObject>(parts.explosion->gameObject());
    fuse.jetStreamGas = Handle<Transform>(parts.trail->transform());
    fuse.jetStreamGasParticles = Handle<ParticleSystem>(parts.trail->getComponent<ParticleSystem>());
    fuse.jetStreamGasDestroyer = Handle<TimedDestroyer>(parts.trail->getComponent<TimedDestroyer>());
}

// The nose sphere that senses contacts; shields and blasts know the missile by it.
SphereCollider& nose(GameObject& object, float radius) {
    object.setLayer(Layers::IGNORE_RAYCAST);
    object.transform().setLocalPosition({0.0f, 0.0f, 0.4f});
    SphereCollider& sphere = object.addComponent<SphereCollider>();
    sphere.setTrigger(true);
    sphere.setRadius(radius);
    return sphere;
}

} // namespace

void buildBulletHit(GameObject& root) {
    burst(root, 8, 3.0f, 0.3f);
    destroyAfter(root, HIT_EFFECT_TIME);
}

Resources::Builder bulletTemplate(const BulletValues& v) {
    return [v](GameObject& root) {
        root.setLayer(Layers::IGNORE_RAYCAST);
        Bullet& b = root.addComponent<Bullet>();
        b.hitMetalEffect = Handle<GameObject>(Resources::load(EffectPaths::BULLET_HIT));
        b.hitMetalSound = clip("BulletHitMetal", 0.3f);
        b.bulletSizeEffect = v.hitEffectSize;
        b.speed = v.speed;
        b.damage = v.damage;
        b.hitForce = v.hitForce;
        b.lifeTime = v.lifeTime;
    };
}

Resources::Builder basicProjectileTemplate(const ProjectileValues& v) {
    return [v](GameObject& root) {
        GameObject* flying = nullptr;
        GameObject* spent = nullptr;
        BasicProjectile& p = projectileBody<BasicProjectile>(root, v, flying, spent);
        p.hitSound = clip("ProjectileHit", 0.5f);
        p.finalMesh = Handle<GameObject>(spent);
    };
}

// The sling's shot and the robot launcher's: a glow in flight, an unlit shell where it lands.
Resources::Builder electroSlingProjectileTemplate(const ProjectileValues& v) {
    return [v](GameObject& root) {
        GameObject* flying = nullptr;
        GameObject* spent = nullptr;
        auto& p = projectileBody<ElectroSlingProjectile>(root, v, flying, spent);
        flying->setName("Glow");
        spent->setName("NotGlow");
        p.hitSound = clip("ElectroSlingHit", 0.8f);
        p.glow = Handle<GameObject>(flying);
        p.notGlow = Handle<GameObject>(spent);
    };
}

Resources::Builder shellTemplate(const ShellValues& v, const ExplosionValues& blast) {
    return [v, blast](GameObject& root) {
        root.setLayer(Layers::IGNORE_RAYCAST);
        ExplosiveBullet& s = root.addComponent<ExplosiveBullet>();
        s.speed = v.speed;
        s.selfDetonateTime = v.selfDetonateTime;
        Explosion& e = addExplosion(root, blast);
        s.explosionScript = Handle<Explosion>(e);
        s.explosion = Handle<GameObject>(e.gameObject());
    };
}

Resources::Builder explosionTemplate(const ExplosionValues& v) {
    return [v](GameObject& root) { makeExplosion(root, v); };
}

Resources::Builder guidedMissileTemplate(const MissileValues& v, const ExplosionValues& blast) {
    return [v, blast](GameObject& root) {
        GuidedMissile& missile = root.addComponent<GuidedMissile>();
        const MissileParts parts = missileBody(root, missile, v, blast);
        GameObject& fuseObject = GameObject::create("Fuse", *parts.body);
        nose(fuseObject, v.fuseRadius);
        GuidedMissileTrigger& fuse = fuseObject.addComponent<GuidedMissileTrigger>();
        fuse.warmUp = v.warmUp;
        fuse.selfDetonationTime = v.fuseTime;
        fuse.guidedMissile = Handle<GuidedMissile>(missile);
        wireFuse(fuse, parts);
    };
}

// The interceptor's fuse sits on its body, so that it hears both its sensor and its hull.
Resources::Builder interceptionMissileTemplate(const MissileValues& v, const ExplosionValues& blast) {
    return [v, blast](GameObject& root) {
        InterceptionMissile& missile = root.addComponent<InterceptionMissile>();
        const MissileParts parts = missileBody(root, missile, v, blast);
        nose(GameObject::create("Sensor", *parts.body), v.fuseRadius);
        AntiMissileMissile& fuse = parts.body->addComponent<AntiMissileMissile>();
        fuse.warmUp = v.warmUp;
        fuse.lifeTime = v.fuseTime;
        fuse.guidedMissile = Handle<InterceptionMissile>(missile);
        wireFuse(fuse, parts);
    };
}

} // namespace kx
