/*
 * Registers the builders of the game's bullets, projectiles, shells, blasts and missiles under
 * their resource paths. Constant rows hold the tuning values, and small factories copy a row into
 * a builder that runs when the effect is created. Shells and missiles carry a switched-off blast
 * made by the same code as the free-standing dynamite blast. Missiles share one body assembly,
 * after which each kind adds its own fuse and connects it to the blast and the smoke trail.
 * registerEffectTemplates has to run before the paths are loaded.
 */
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

// Every tuning value of the effects, one row per template. Unit health runs from 150 (a droid) to
// 2000; a gun burst takes about half a droid, a missile about one Saudan share (200) of a unit.
struct BulletValues {
    // Speed times lifeTime bounds the reach: 160 x 2.5 = 400 units for the Turtle's bullet, 140 x
    // 2.5 = 350 for the droid's. Changing one of the two changes the range as well.
    float speed, damage, hitForce, lifeTime, hitEffectSize;
};
// At face value a droid with 150 health takes 11 of these hits, since 150 / 14 = 10.7.
constexpr BulletValues TURTLE_BULLET{
    .speed = 160.0f, .damage = 14.0f, .hitForce = 4.0f, .lifeTime = 2.5f, .hitEffectSize = 1.0f};
// Weaker than the Turtle's: 150 / 9 = 16.7, so one droid needs 17 hits to bring down another.
constexpr BulletValues DROID_BULLET{
    .speed = 140.0f, .damage = 9.0f, .hitForce = 2.0f, .lifeTime = 2.5f, .hitEffectSize = 0.7f};
constexpr BulletValues BERSERKER_BULLET{
    .speed = 160.0f, .damage = 7.0f, .hitForce = 3.0f, .lifeTime = 2.5f, .hitEffectSize = 0.8f};
// Its damage comes from the gun part.
constexpr BulletValues PLASMA_BULLET{
    .speed = 120.0f, .damage = 10.0f, .hitForce = 3.0f, .lifeTime = 3.0f, .hitEffectSize = 1.2f};

struct ProjectileValues {
    float speed, damage, force, selfDestroyTime, hitPosOffset, volume;
};
// Flies at most 70 x 4 = 280 units before it removes itself.
constexpr ProjectileValues FORCHER_PROJECTILE{.speed = 70.0f,
                                              .damage = 40.0f,
                                              .force = 25.0f,
                                              .selfDestroyTime = 4.0f,
                                              .hitPosOffset = 0.25f,
                                              .volume = 0.8f};
// The slowest projectile with the heaviest hit: 150 equals a droid's whole health. The longer life
// makes up for the speed, as 55 x 5 = 275 units is close to the others' reach.
constexpr ProjectileValues ELECTRO_SLING_PROJECTILE{.speed = 55.0f,
                                                    .damage = 150.0f,
                                                    .force = 60.0f,
                                                    .selfDestroyTime = 5.0f,
                                                    .hitPosOffset = 0.4f,
                                                    .volume = 1.0f};
// The part's values win.
constexpr ProjectileValues LAUNCHER_PROJECTILE{.speed = 65.0f,
                                               .damage = 60.0f,
                                               .force = 20.0f,
                                               .selfDestroyTime = 4.0f,
                                               .hitPosOffset = 0.25f,
                                               .volume = 0.8f};

struct ExplosionValues {
    // With physics steps of 0.02 s, a lifeTime of 0.1 spans five steps and 0.12 spans six. Below
    // one step the blast could end before its trigger sphere has reported what it touches.
    float radius, damage, force, lifeTime, volume;
    // Set only for the interceptor's blast, which has to set off the missile it meets.
    bool canTriggerExplosive;
};
// Long enough to gather over a few physics steps, short enough to feel instant.
constexpr ExplosionValues IRONFIST_SHELL_BLAST{.radius = 3.5f,
                                               .damage = 160.0f,
                                               .force = 60.0f,
                                               .lifeTime = 0.1f,
                                               .volume = 1.0f,
                                               .canTriggerExplosive = false};
// The part's values win.
constexpr ExplosionValues CANNON_SHELL_BLAST{.radius = 3.0f,
                                             .damage = 100.0f,
                                             .force = 40.0f,
                                             .lifeTime = 0.1f,
                                             .volume = 1.0f,
                                             .canTriggerExplosive = false};
// The part's values win.
constexpr ExplosionValues DYNAMITE_BLAST{.radius = 5.0f,
                                         .damage = 250.0f,
                                         .force = 80.0f,
                                         .lifeTime = 0.12f,
                                         .volume = 1.0f,
                                         .canTriggerExplosive = false};
constexpr ExplosionValues GUIDED_MISSILE_BLAST{.radius = 4.0f,
                                               .damage = 220.0f,
                                               .force = 40.0f,
                                               .lifeTime = 0.1f,
                                               .volume = 1.0f,
                                               .canTriggerExplosive = false};
// Small, but it sets off the missile it meets.
constexpr ExplosionValues INTERCEPTION_BLAST{.radius = 3.0f,
                                             .damage = 40.0f,
                                             .force = 20.0f,
                                             .lifeTime = 0.1f,
                                             .volume = 0.8f,
                                             .canTriggerExplosive = true};

struct ShellValues {
    // The two values bound the range: 75 x 2.5 = 187.5 units for the first shell below and 85 x
    // 2.5 = 212.5 for the second.
    float speed, selfDetonateTime;
};
constexpr ShellValues IRONFIST_SHELL{.speed = 75.0f, .selfDetonateTime = 2.5f};
constexpr ShellValues CANNON_SHELL{.speed = 85.0f, .selfDetonateTime = 2.5f};

// Top speed is force / (mass x drag): 30 for a homing missile, 44 for an interceptor.
struct MissileValues {
    // The body starts out with coastDrag; drag, force and startTime are handed to the missile
    // component. The top speed above therefore uses drag: 45 / (1.0 x 1.5) = 30 and 40 / (0.6 x
    // 1.5) = 44.4.
    float mass, coastDrag, drag, force, startTime;
    // At top speed the fuse time allows about 30 x 8 = 240 units for the homing missile and 44 x 3
    // = 132 for the interceptor.
    float warmUp, fuseTime; // the fuse's warm-up and its self-detonation (or life) time
    float fuseRadius;
    float responsiveness, maxTurnSpeed; // how the body follows the directioner
};
constexpr MissileValues GUIDED_MISSILE{.mass = 1.0f,
                                       .coastDrag = 2.0f,
                                       .drag = 1.5f,
                                       .force = 45.0f,
                                       .startTime = 0.35f,
                                       .warmUp = 0.6f,
                                       .fuseTime = 8.0f,
                                       .fuseRadius = 0.4f,
                                       .responsiveness = 6.0f,
                                       .maxTurnSpeed = 4.0f};
// Lighter than the homing missile and allowed twice its turn speed, with a wider fuse: it has to
// catch a moving target within three seconds.
constexpr MissileValues INTERCEPTION_MISSILE{.mass = 0.6f,
                                             .coastDrag = 2.0f,
                                             .drag = 1.5f,
                                             .force = 40.0f,
                                             .startTime = 0.15f,
                                             .warmUp = 0.3f,
                                             .fuseTime = 3.0f,
                                             .fuseRadius = 1.0f,
                                             .responsiveness = 10.0f,
                                             .maxTurnSpeed = 8.0f};
// Twice the 1.5 s a smoke particle lives, so the last smoke has faded before the trail object is
// destroyed.
constexpr float TRAIL_FADE_TIME = 3.0f;
// The hit burst is over after at most 0.1 + 0.3 = 0.4 s, well inside this time.
constexpr float HIT_EFFECT_TIME = 1.0f;
// Covers the blast's particles, which last at most 0.1 + 0.8 = 0.9 s.
constexpr float BLAST_EFFECT_TIME = 2.0f;

AudioClipRef clip(const char* name, float seconds) {
    return AudioClip::create(name, seconds);
}

// Throws out a fixed number of particles once. The emission rate is zero and looping is off, so
// nothing follows the burst, and the object needs a separate timer to be removed.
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

// Emits without a break; in a steady state rate x lifetime particles are alive, so 40 x 0.2 = 8
// for the exhaust and about 37 for the smoke.
ParticleSystem& stream(GameObject& object, float rate, float speed, float lifetime) {
    ParticleSystem& particles = object.addComponent<ParticleSystem>();
    ParticleSystem::Settings& s = particles.settings();
    s.emissionRate = rate;
    s.startSpeed = speed;
    s.startLifetime = lifetime;
    // In world space the particles stay where they were emitted. In local space the smoke would
    // move along with the missile and draw no trail.
    s.simulationSpace = ParticleSimulationSpace::World;
    return particles;
}

void destroyAfter(GameObject& object, float seconds) {
    object.addComponent<TimedDestroyer>().time = seconds;
}

void buildBulletHit(GameObject& root) {
    burst(root, 8, 3.0f, 0.3f);
    destroyAfter(root, HIT_EFFECT_TIME);
}

Resources::Builder bullet(const BulletValues& v) {
    // The row is copied into the builder, which is kept in the registry long after this call has
    // returned.
    return [v](GameObject& root) {
        // Keeps raycasts that respect this layer from stopping at the bullet itself.
        root.setLayer(Layers::IGNORE_RAYCAST);
        Bullet& b = root.addComponent<Bullet>();
        // Loaded when a bullet is built, not when its template is registered, so the order of the
        // registrations does not matter. The hit effect only has to be registered by then.
        b.hitMetalEffect = Handle<GameObject>(Resources::load(EffectPaths::BULLET_HIT));
        b.hitMetalSound = clip("BulletHitMetal", 0.3f);
        b.bulletSizeEffect = v.hitEffectSize;
        b.speed = v.speed;
        b.damage = v.damage;
        b.hitForce = v.hitForce;
        b.lifeTime = v.lifeTime;
    };
}

// The look in flight, the spent look it leaves behind (inactive) and the ray's origin at its nose.
template <typename P>
P& projectileBody(GameObject& root, const ProjectileValues& v, GameObject*& flying, GameObject*& spent) {
    // P is whichever projectile component the caller needs, as long as it has the fields set here.
    // The two looks come back through the reference parameters, so the caller can wire them to the
    // handles its own component has.
    root.setLayer(Layers::IGNORE_RAYCAST);
    P& p = root.addComponent<P>();
    p.speed = v.speed;
    p.damage = v.damage;
    p.force = v.force;
    p.selfDestroyTime = v.selfDestroyTime;
    p.hitPosOffset = v.hitPosOffset;
    p.volume = v.volume;
    // No collider is added to a projectile here; this transform is what the component gets as the
    // origin of its ray.
    p.raycastPos = Handle<Transform>(GameObject::create("RaycastPos", root).transform());
    flying = &GameObject::create("Mesh", root);
    spent = &GameObject::create("FinalMesh", root);
    spent->setActive(false);
    return p;
}

Resources::Builder basicProjectile(const ProjectileValues& v) {
    return [v](GameObject& root) {
        GameObject* flying = nullptr;
        GameObject* spent = nullptr;
        // This component takes only the spent look, so the flying one is left to the object tree.
        BasicProjectile& p = projectileBody<BasicProjectile>(root, v, flying, spent);
        p.hitSound = clip("ProjectileHit", 0.5f);
        p.finalMesh = Handle<GameObject>(spent);
    };
}

// The sling's shot and the robot launcher's: a glow in flight, an unlit shell where it lands.
Resources::Builder electroSlingProjectile(const ProjectileValues& v) {
    return [v](GameObject& root) {
        GameObject* flying = nullptr;
        GameObject* spent = nullptr;
        auto& p = projectileBody<ElectroSlingProjectile>(root, v, flying, spent);
        // The shared body code names the children Mesh and FinalMesh; here they are renamed, and
        // both go to the component so that it can swap them.
        flying->setName("Glow");
        spent->setName("NotGlow");
        p.hitSound = clip("ElectroSlingHit", 0.8f);
        p.glow = Handle<GameObject>(flying);
        p.notGlow = Handle<GameObject>(spent);
    };
}

// A blast on the object: trigger sphere, explosion and its effect, which removes itself.
Explosion& makeExplosion(GameObject& object, const ExplosionValues& v) {
    object.setLayer(Layers::IGNORE_RAYCAST);
    // A trigger reports what is inside the blast radius without pushing it; the force is a value
    // of the Explosion component.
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
    // The effect needs far longer than the blast itself, 2 s against about 0.1 s. As a child it
    // would vanish with the blast object, so the component gets its transform and can treat it
    // separately.
    GameObject& effect = GameObject::create("ExplosionEffect", object);
    burst(effect, 40, 6.0f, 0.8f);
    destroyAfter(effect, BLAST_EFFECT_TIME);
    e.explosionEffect = Handle<Transform>(effect.transform());
    return e;
}

// Carried blasts wait, switched off, until their shell or fuse sets them off.
Explosion& addExplosion(GameObject& parent, const ExplosionValues& v) {
    GameObject& object = GameObject::create("Explosion", parent);
    // Switched off before the components are added, so the trigger sphere and the explosion do not
    // start working while the carrier is still in flight.
    object.setActive(false);
    return makeExplosion(object, v);
}

Resources::Builder shell(const ShellValues& v, const ExplosionValues& blast) {
    return [v, blast](GameObject& root) {
        root.setLayer(Layers::IGNORE_RAYCAST);
        ExplosiveBullet& s = root.addComponent<ExplosiveBullet>();
        s.speed = v.speed;
        s.selfDetonateTime = v.selfDetonateTime;
        Explosion& e = addExplosion(root, blast);
        // Two handles to the same blast: the component for its values, and the object because that
        // is what must be switched on.
        s.explosionScript = Handle<Explosion>(e);
        s.explosion = Handle<GameObject>(e.gameObject());
    };
}

// A charge's blast, created where it goes off and active from the start.
void buildDynamiteExplosion(GameObject& root) {
    makeExplosion(root, DYNAMITE_BLAST);
}

// What both missile kinds are made of. The root stays where the missile was launched; the body
// flies and carries the fuse, the blast, the exhaust and the smoke trail; the directioner is the
// root's other child, so that turning the body never turns it.
struct MissileParts {
    // Raw pointers for use during the build only; missileBody fills all four before it returns.
    // Anything kept longer goes into a Handle.
    GameObject* body = nullptr;
    Rigidbody* rgBody = nullptr;
    Explosion* explosion = nullptr;
    GameObject* trail = nullptr;
};

template <typename M>
MissileParts missileBody(GameObject& root, M& missile, const MissileValues& v, const ExplosionValues& blast) {
    // Builds the body first, then the directioner and the follower that turns one after the other,
    // and last fills the missile component. M needs no common base class, only members with the
    // names assigned below.
    MissileParts parts;
    parts.body = &GameObject::create("Body", root);
    BoxCollider& hull = parts.body->addComponent<BoxCollider>();
    hull.setSize({0.3f, 0.3f, 1.2f});
    parts.rgBody = &parts.body->addComponent<Rigidbody>();
    parts.rgBody->setMass(v.mass);
    parts.rgBody->setDrag(v.coastDrag);
    parts.rgBody->setAngularDrag(2.0f);
    // Without gravity the missile holds its height while it coasts, before its motor pushes.
    parts.rgBody->setUseGravity(false);
    // The follower receives the same limit further down. If the two differed, the smaller one
    // would decide how fast the missile can turn.
    parts.rgBody->setMaxAngularVelocity(v.maxTurnSpeed);
    AudioSource& jet = parts.body->addComponent<AudioSource>();
    jet.setClip(clip("MissileJet", 1.5f));
    jet.setLoop(true);
    // Silent at launch; the missile component holds the source and can start it along with the
    // exhaust.
    jet.setPlayOnAwake(false);
    jet.setSpatialBlend(1.0f);
    GameObject& exhaust = GameObject::create("JetStream", *parts.body);
    // The hull is 1.2 long and centred on the body, so -0.6 is its tail.
    exhaust.transform().setLocalPosition({0.0f, 0.0f, -0.6f});
    // Half a turn about y points the emitter's forward axis backwards, out of the tail.
    exhaust.transform().setLocalEulerAngles({0.0f, 180.0f, 0.0f});
    stream(exhaust, 40.0f, 4.0f, 0.2f);
    // The exhaust waits for the motor, while the smoke trail below is active from the start.
    exhaust.setActive(false);
    parts.trail = &GameObject::create("JetStreamGas", *parts.body);
    parts.trail->transform().setLocalPosition({0.0f, 0.0f, -0.6f});
    stream(*parts.trail, 25.0f, 0.3f, 1.5f);
    TimedDestroyer& fade = parts.trail->addComponent<TimedDestroyer>();
    fade.time = TRAIL_FADE_TIME;
    // Disabled so that its time does not run during flight; otherwise the trail would be gone
    // after 3 s, though a homing missile may fly for 8. The fuse gets a handle with which to
    // enable it.
    fade.setEnabled(false);
    // Hung on the body and not on the root, because the root stays at the launch point and the
    // blast belongs where the missile is.
    parts.explosion = &addExplosion(*parts.body, blast);

    Transform& directioner = GameObject::create("Directioner", root).transform();
    // Sits on the root and turns the body towards the directioner. The missile component is given
    // the directioner to steer by, so steering and turning stay separate.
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
    // The fuse gets the blast as an object it can switch on, while the missile component holds the
    // Explosion on that same object. Call this after missileBody, which gives the trail the
    // particle system and the timer looked up here.
    fuse.explosion = Handle<GameObject>(parts.explosion->gameObject());
    fuse.jetStreamGas = Handle<Transform>(parts.trail->transform());
    fuse.jetStreamGasParticles = Handle<ParticleSystem>(parts.trail->getComponent<ParticleSystem>());
    fuse.jetStreamGasDestroyer = Handle<TimedDestroyer>(parts.trail->getComponent<TimedDestroyer>());
}

// The nose sphere that senses contacts; shields and blasts know the missile by it.
SphereCollider& nose(GameObject& object, float radius) {
    object.setLayer(Layers::IGNORE_RAYCAST);
    // The hull's front is at 0.6. A radius of 0.4 reaches 0.8, just 0.2 ahead of it, while the
    // interceptor's 1.0 reaches 1.4 and so also notices a near miss.
    object.transform().setLocalPosition({0.0f, 0.0f, 0.4f});
    SphereCollider& sphere = object.addComponent<SphereCollider>();
    sphere.setTrigger(true);
    sphere.setRadius(radius);
    return sphere;
}

void buildGuidedMissile(GameObject& root) {
    GuidedMissile& missile = root.addComponent<GuidedMissile>();
    const MissileParts parts = missileBody(root, missile, GUIDED_MISSILE, GUIDED_MISSILE_BLAST);
    // This fuse sits on the same object as its sphere, apart from the hull, and so receives that
    // sphere's trigger contacts directly.
    GameObject& fuseObject = GameObject::create("Fuse", *parts.body);
    nose(fuseObject, GUIDED_MISSILE.fuseRadius);
    GuidedMissileTrigger& fuse = fuseObject.addComponent<GuidedMissileTrigger>();
    fuse.warmUp = GUIDED_MISSILE.warmUp;
    fuse.selfDetonationTime = GUIDED_MISSILE.fuseTime;
    fuse.guidedMissile = Handle<GuidedMissile>(missile);
    wireFuse(fuse, parts);
}

// The interceptor's fuse sits on its body, so that it hears both its sensor and its hull.
void buildInterceptionMissile(GameObject& root) {
    InterceptionMissile& missile = root.addComponent<InterceptionMissile>();
    const MissileParts parts = missileBody(root, missile, INTERCEPTION_MISSILE, INTERCEPTION_BLAST);
    // The sensor is a child collider of the body's Rigidbody, so its trigger contacts are also
    // reported to the body, where the fuse is added next.
    nose(GameObject::create("Sensor", *parts.body), INTERCEPTION_MISSILE.fuseRadius);
    AntiMissileMissile& fuse = parts.body->addComponent<AntiMissileMissile>();
    fuse.warmUp = INTERCEPTION_MISSILE.warmUp;
    // The same fuseTime field is a life time here and a self-detonation time in the homing
    // missile.
    fuse.lifeTime = INTERCEPTION_MISSILE.fuseTime;
    fuse.guidedMissile = Handle<InterceptionMissile>(missile);
    wireFuse(fuse, parts);
}

} // namespace

// Only stores builders; no effect is created here. A new effect needs a path, a builder and a line
// in this list, or loading its path will not find it.
void registerEffectTemplates() {
    Resources::registerTemplate(EffectPaths::BULLET_HIT, buildBulletHit);
    Resources::registerTemplate(EffectPaths::TURTLE_BULLET, bullet(TURTLE_BULLET));
    Resources::registerTemplate(EffectPaths::DROID_BULLET, bullet(DROID_BULLET));
    Resources::registerTemplate(EffectPaths::BERSERKER_BULLET, bullet(BERSERKER_BULLET));
    Resources::registerTemplate(EffectPaths::PLASMA_BULLET, bullet(PLASMA_BULLET));
    Resources::registerTemplate(EffectPaths::FORCHER_PROJECTILE, basicProjectile(FORCHER_PROJECTILE));
    Resources::registerTemplate(EffectPaths::ELECTRO_SLING_PROJECTILE,
                                electroSlingProjectile(ELECTRO_SLING_PROJECTILE));
    // Shares the sling's builder and so its looks and hit sound; only the row of values differs.
    Resources::registerTemplate(EffectPaths::LAUNCHER_PROJECTILE,
                                electroSlingProjectile(LAUNCHER_PROJECTILE));
    Resources::registerTemplate(EffectPaths::IRONFIST_SHELL, shell(IRONFIST_SHELL, IRONFIST_SHELL_BLAST));
    Resources::registerTemplate(EffectPaths::CANNON_SHELL, shell(CANNON_SHELL, CANNON_SHELL_BLAST));
    Resources::registerTemplate(EffectPaths::DYNAMITE_EXPLOSION, buildDynamiteExplosion);
    Resources::registerTemplate(EffectPaths::GUIDED_MISSILE, buildGuidedMissile);
    Resources::registerTemplate(EffectPaths::INTERCEPTION_MISSILE, buildInterceptionMissile);
}

} // namespace kx
