/*
 * Turns a limb's collisions into damage, at most once per unit between two enables. onEnable
 * empties the record of units hit and opens the gate that onDisable closes; onCollisionEnter
 * filters a contact, then handles sound, damage and effect in that order.
 */
#include "units/weapons/MeleeDamageInflicter.h"

#include "foundation/core/Utils.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "units/core/Bot.h"
#include "units/weapons/Damage.h"

#include <algorithm>

namespace kx {

void MeleeDamageInflicter::onEnable() {
    enemiesHit.clear();
    sounded = false;
    active = true;
}

void MeleeDamageInflicter::onCollisionEnter(const Collision& collision) {
    Bot* owner = unit.get();
    // The flag drops contacts reported while the component is disabled.
    if (!active || !owner || !collision.collider || collision.collider->isTrigger())
        return;
    const Transform& other = collision.gameObject->transform();
    if (other.isChildOf(owner->transform()))
        return;
    // Comes before the search for a unit, so striking something that is no unit sounds as well.
    if (!sounded) {
        sounded = true;
        playHitSound();
    }
    Bot* enemy = Utils::getBotScript(other);
    if (!enemy || std::find(enemiesHit.begin(), enemiesHit.end(), enemy) != enemiesHit.end())
        return;
    enemiesHit.emplace_back(enemy);
    // The figure is scaled at the hit: 20 with a multiplier of 1.5 deals 30.
    Damage::hit(enemy, damage, owner);
    if (ParticleSystem* effect = hitEffect.get()) {
        // Without a contact point the effect plays wherever it was last placed.
        if (collision.contactCount() > 0)
            effect->transform().setPosition(collision.getContact(0).point);
        effect->play();
    }
}

void MeleeDamageInflicter::playHitSound() {
    const int n = Utils::rand(1, 3);
    // The unit is used unchecked here because onCollisionEnter has already returned if it is null.
    if (AudioSource* source = unit->midRangeAudioSource.get())
        source->playOneShot(n == 1 ? hitSound1 : n == 2 ? hitSound2 : hitSound3, volume);
}

} // namespace kx
