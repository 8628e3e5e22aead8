#pragma once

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

// Registers every template above with Resources; each is built on first load.
void registerEffectTemplates();

} // namespace kx
