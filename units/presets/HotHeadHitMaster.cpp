/*
 * Deals the contact damage of a jump during a short window. Enabling the component resets the hit
 * lists and starts a timer that disables it again; in between, processHit receives touched
 * transforms and damages each target once.
 */
#include "units/presets/HotHeadHitMaster.h"

#include "foundation/core/Utils.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/effects/ParticleSystem.h"
#include "sandbox/Block.h"
#include "units/core/Bot.h"
#include "units/core/BotComponent.h"
#include "units/core/BotComponentDamageTaker.h"
#include "units/core/BotDamageTaker.h"
#include "units/weapons/Damage.h"
#include "units/weapons/WeaponEffects.h"

#include <algorithm>

namespace kx {
namespace {

// Adds target to the list unless it is there already; true when it was added.
template <class T>
bool firstTime(std::vector<Handle<T>>& hit, T* target) {
    // A null target counts as already hit, so callers can pass a failed lookup directly.
    if (!target || std::find(hit.begin(), hit.end(), target) != hit.end())
        return false;
    hit.emplace_back(target);
    return true;
}

} // namespace

void HotHeadHitMaster::onEnable() {
    sounded = false;
    botsHit = {};
    botComponentsHit = {};
    blocksHit = {};
    turnOff(HIT_WINDOW);
}

// Contacts outside the window and with the unit's own hierarchy are ignored. Block, unit and part
// are looked up independently, so one contact can damage more than one of them.
void HotHeadHitMaster::processHit(Transform& hitTransform) {
    Bot* owner = bot.get();
    if (!enabled() || !owner || hitTransform.isChildOf(owner->transform()))
        return;
    // Any foreign contact triggers the sound, even one that damages nothing.
    if (!sounded)
        sound();
    if (Block* block = dynamic_cast<Block*>(Utils::getObjectScript(hitTransform));
        firstTime(blocksHit, block))
        Damage::hit(block, damage, owner);
    const BotDamageTaker* unitTaker = hitTransform.getComponent<BotDamageTaker>();
    if (Bot* unit = unitTaker ? unitTaker->bot.get() : nullptr; firstTime(botsHit, unit)) {
        WeaponEffects::countStrike(*unit, owner);
        Damage::hit(unit, damage, owner);
    }
    const BotComponentDamageTaker* partTaker = hitTransform.getComponent<BotComponentDamageTaker>();
    if (BotComponent* part = partTaker ? partTaker->botComponent.get() : nullptr;
        firstTime(botComponentsHit, part))
        Damage::hit(part, damage, owner);
}

// Uses bot unchecked: processHit has already found it non-null.
void HotHeadHitMaster::sound() {
    sounded = true;
    if (AudioSource* source = bot->midRangeAudioSource.get(); source && hitSound)
        source->playOneShot(hitSound, 1.0f);
    if (ParticleSystem* effect = hitEffect.get())
        effect->play();
}

void HotHeadHitMaster::turnOff(float time) {
    startRoutine(turnOffRoutine(time));
}

Routine HotHeadHitMaster::turnOffRoutine(float time) {
    co_await WaitForSeconds{time};
    setEnabled(false);
}

} // namespace kx
