#pragma once

#include "platform/core/Resources.h"

namespace kx {

// Resource paths of the weapon effects that unit and part templates hold (a gun's bullet, a
// launcher's projectile or missile, a cannon's shell, a charge's explosion).
struct EffectPaths {
    static constexpr const char* BULLET_HIT = "Effects/Hits/BulletHit";
    static constexpr const char* TURTLE_BULLET = "Effects/Bullets/TurtleBullet";
    static constexpr const char* DROID_BULLET = "Effects/Bullets/DroidBullet";
    static constexpr const char* BERSERKER_BULLET = "Effects/Bullets/BerserkerBullet";
    static constexpr const char* PLASMA_BULLET = "Effects/Bullets/PlasmaBullet";
    static constexpr const char* FORCHER_PROJECTILE = "Effects/Projectiles/ForcherProjectile";
    static constexpr const char* ELECTRO_SLING_PROJECTILE = "Effects/Projectiles/ElectroSlingProjectile";
    static constexpr const char* LAUNCHER_PROJECTILE = "Effects/Projectiles/LauncherProjectile";
    static constexpr const char* IRONFIST_SHELL = "Effects/Shells/IronfistShell";
    static constexpr const char* CANNON_SHELL = "Effects/Shells/CannonShell";
    static constexpr const char* DYNAMITE_EXPLOSION = "Effects/Explosions/DynamiteExplosion";
    static constexpr const char* GUIDED_MISSILE = "Effects/Missiles/GuidedMissile";
    static constexpr const char* INTERCEPTION_MISSILE = "Effects/Missiles/InterceptionMissile";
};

// The kinds of effect, each built by one builder from a row of its tuning values; the rows are in
// the template table.
struct BulletValues {
    float speed, damage, hitForce, lifeTime, hitEffectSize;
};
struct ProjectileValues {
    float speed, damage, force, selfDestroyTime, hitPosOffset, volume;
};
struct ExplosionValues {
    float radius, damage, force, lifeTime, volume;
    bool canTriggerExplosive;
};
struct ShellValues {
    float speed, selfDetonateTime;
};
// Top speed is force / (mass x drag).
struct MissileValues {
    float mass, coastDrag, drag, force, startTime;
    float warmUp, fuseTime; // the fuse's warm-up and its self-detonation (or life) time
    float fuseRadius;
    float responsiveness, maxTurnSpeed; // how the body follows the directioner
};

// The spark a bullet leaves where it hits metal.
void buildBulletHit(GameObject& root);
Resources::Builder bulletTemplate(const BulletValues& values);
// A projectile that stops where it lands, and the sling's (and the robot launcher's), which glows
// in flight and leaves an unlit shell.
Resources::Builder basicProjectileTemplate(const ProjectileValues& values);
Resources::Builder electroSlingProjectileTemplate(const ProjectileValues& values);
// A shell carrying the blast it sets off.
Resources::Builder shellTemplate(const ShellValues& values, const ExplosionValues& blast);
// A charge's blast, created where it goes off and active from the start.
Resources::Builder explosionTemplate(const ExplosionValues& values);
Resources::Builder guidedMissileTemplate(const MissileValues& values, const ExplosionValues& blast);
Resources::Builder interceptionMissileTemplate(const MissileValues& values, const ExplosionValues& blast);

} // namespace kx
