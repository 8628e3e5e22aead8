/*
 * Fits a beam to what lies ahead, and damages and pushes what its triggers touch. Each physics
 * step refits the beam, moves the gathering cycle on, then pushes and burns whatever
 * onTriggerEnter has listed since the last clearing. The four touch lists are emptied in every
 * cycle, while struck lasts for the whole burn. Disabling switches the triggers off, and enabling
 * starts the cycle from its beginning.
 */
#include "robots/weapons/PlasmaBeam.h"

#include "foundation/core/Layers.h"
#include "foundation/core/Utils.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "sandbox/Block.h"
#include "sandbox/SandboxMainScript.h"
#include "units/core/Bot.h"
#include "units/core/BotComponent.h"
#include "units/core/BotComponentDamageTaker.h"
#include "units/weapons/Damage.h"
#include "units/weapons/WeaponEffects.h"

#include <algorithm>

namespace kx {
namespace {

// Drops a null item, so callers can pass the result of a lookup unchecked.
template <typename T>
void addOnce(std::vector<Handle<T>>& list, T* item) {
    if (item && std::find(list.begin(), list.end(), item) == list.end())
        list.emplace_back(item);
}

} // namespace

void PlasmaBeam::setBeam() {
    const Transform& t = transform();
    const bool found = Physics::raycast(t.position(), t.forward(), hit, REACH,
                                        SandboxMainScript::getShootLayers(), QueryTriggerInteraction::Ignore);
    // The ray looks 1000 units ahead, but a beam that meets nothing is only 300 long.
    const float length = found ? hit.distance : NO_HIT_LENGTH;
    const float scale = t.lossyScale().x;
    // The tip is set in local units: a hit 20 units away on an object scaled by 2 gives a d of 10.
    // A scale of zero would divide by zero, so the length is then taken as it is.
    const float d = scale != 0.0f ? length / scale : length;
    const Vector3 tip{0.0f, 0.0f, d};
    if (ParticleSystem* effect = beamHit.get())
        effect->transform().setLocalPosition(tip);
    if (Transform* bone = boneEnd.get())
        bone->setLocalPosition(tip);
    if (CapsuleCollider* body = beamColl.get()) {
        body->setHeight(d);
        // Half the tip puts the centre midway: with a d of 10 it lies at z = 5 and the capsule
        // runs from the object's origin to the tip.
        body->setCenter(tip / 2.0f);
    }
    if (SphereCollider* end = sphereColl.get())
        end->setCenter(tip);
}

void PlasmaBeam::onEnable() {
    state = State::CLEAR_LISTS;
    // Emptied here and not in gather, which clears its lists many times in one burn; a unit still
    // in the beam would then be counted again after each clearing.
    struck = {};
    setBeam();
    if (Animator* look = beamStatic.get())
        look->play(PlasmaBeamAnim::BEAM);
    if (ParticleSystem* effect = beamHit.get())
        effect->play();
    if (AudioSource* start = beamStartSound.get())
        start->playDelayed(START_SOUND_DELAY);
    if (Animator* hum = beamSoundAnimator.get())
        hum->play(PlasmaBeamAnim::HUM_PLAY);
}

void PlasmaBeam::onDisable() {
    // The lists keep their entries, but fixedUpdate does not run while disabled, and onEnable goes
    // back to CLEAR_LISTS, which empties them before the next push or burn.
    setCollidersEnabled(false);
    if (Animator* look = beamStatic.get())
        look->play(PlasmaBeamAnim::BEAM_OFF);
    if (ParticleSystem* effect = beamHit.get())
        effect->stop();
    if (AudioSource* start = beamStartSound.get())
        start->stop();
    if (Animator* hum = beamSoundAnimator.get())
        hum->play(PlasmaBeamAnim::HUM_STOP);
    if (beamEndClip)
        WeaponEffects::playSound(beamEndClip, END_VOLUME, transform().position());
}

void PlasmaBeam::fixedUpdate() {
    setBeam();
    gather();
    push();
    burn();
}

// Switching the triggers off and on makes everything they overlap report its contact again.
void PlasmaBeam::gather() {
    // Off and on take a step each, so one physics step passes with the triggers off.
    switch (state) {
    case State::CLEAR_LISTS:
        rgBodies = {};
        botComponents = {};
        bots = {};
        blocks = {};
        setCollidersEnabled(false);
        state = State::TRIGGERS_ON;
        break;
    case State::TRIGGERS_ON:
        setCollidersEnabled(true);
        timeInState = 0.0f;
        state = State::GATHERING;
        break;
    default:
        timeInState += Time::fixedDeltaTime();
        // With a step of 0.04 s the time reads 0.04, 0.08, 0.12, so the third gathering step asks
        // for the clearing. Push and burn still use the lists in that step; the next one empties
        // them.
        if (timeInState > GATHER_TIME)
            state = State::CLEAR_LISTS;
        break;
    }
}

void PlasmaBeam::push() {
    const Transform& t = transform();
    for (const Handle<Rigidbody>& handle : rgBodies)
        if (Rigidbody* body = handle.get();
            body && t.inverseTransformDirection(body->velocity()).z < PUSH_BELOW_SPEED)
            body->addForce(t.forward() * force);
}

void PlasmaBeam::burn() {
    Bot* owner = ownerBot.get();
    // Makes damage a rate per second: a damage of 50 with a step of 0.02 s asks for 1 in each
    // step.
    const DamageOptions perStep{.scale = Time::fixedDeltaTime()};
    // A victim's death may destroy things; the handles read null from then on.
    for (const Handle<Block>& handle : blocks)
        Damage::hit(handle.get(), damage, owner, perStep);
    for (const Handle<Bot>& handle : bots)
        if (Bot* unit = handle.get()) {
            // Counted before the damage is dealt, since the hit may destroy the unit that
            // countStrike needs.
            if (std::find(struck.begin(), struck.end(), handle) == struck.end()) {
                struck.push_back(handle);
                WeaponEffects::countStrike(*unit, owner);
            }
            Damage::hit(unit, damage, owner, perStep);
        }
    for (const Handle<BotComponent>& handle : botComponents)
        Damage::hit(handle.get(), damage, owner, perStep);
}

void PlasmaBeam::onTriggerEnter(Collider& other) {
    if (other.isTrigger())
        return;
    const Transform& at = other.transform();
    Bot* owner = ownerBot.get();
    // A collider on this layer keeps its block, unit and rigid body off the lists, but a damage
    // taker on it is still looked up below.
    if (other.gameObject().layer() != Layers::PLASMA_PROOF) {
        addOnce(blocks, dynamic_cast<Block*>(Utils::getObjectScript(at)));
        // A unit reports once for each of its colliders; listing it once keeps its damage per step
        // independent of how many the beam touches.
        if (Bot* unit = Utils::getBotScript(at); unit != owner)
            addOnce(bots, unit);
        addOnce(rgBodies, Utils::getRigidBody(at));
    }
    // The owner's own parts are spared whatever the friendly-fire setting.
    const auto* taker = other.gameObject().getComponent<BotComponentDamageTaker>();
    BotComponent* part = taker ? taker->botComponent.get() : nullptr;
    if (part && (!owner || part->bot.get() != owner))
        addOnce(botComponents, part);
}

void PlasmaBeam::setCollidersEnabled(bool on) {
    if (CapsuleCollider* body = beamColl.get())
        body->setEnabled(on);
    if (SphereCollider* end = sphereColl.get())
        end->setEnabled(on);
}

} // namespace kx
