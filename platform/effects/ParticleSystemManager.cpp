/*
 * Steps the registered particle systems once per frame and then tells both sides of each collision
 * about the other. Hits are gathered from every system before the first callback runs, so game
 * code meets a finished simulation step.
 */
#include "platform/effects/ParticleSystemManager.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/effects/ParticleSystem.h"

#include <algorithm>

namespace kx {
namespace {

// One emitter's hit on one object this frame, kept as handles: callbacks may destroy either.
struct PendingHit {
    Handle<GameObject> emitter;
    Handle<GameObject> other;
};

void sendTo(GameObject& receiver, GameObject& about) {
    // By index: a callback may add components to the object.
    for (size_t i = 0; i < receiver.componentCount(); ++i) {
        Component& c = receiver.componentAt(i);
        if (c.isActiveAndEnabled() && !c.isPendingDestroy())
            c.onParticleCollision(about);
    }
}

} // namespace

ParticleSystemManager& ParticleSystemManager::get() {
    return Engine::current().system<ParticleSystemManager>();
}

void ParticleSystemManager::add(ParticleSystem& system) {
    systems_.push_back(&system);
}

void ParticleSystemManager::remove(ParticleSystem& system) {
    auto it = std::find(systems_.begin(), systems_.end(), &system);
    if (it != systems_.end())
        systems_.erase(it);
}

void ParticleSystemManager::afterUpdate(float dt) {
    // A frame in which no time passes neither moves particles nor delivers hits.
    if (dt <= 0.0f)
        return;
    for (ParticleSystem* s : systems_)
        s->simulate(dt);
    deliverHits();
}

void ParticleSystemManager::deliverHits() {
    // Copied out first, because a callback that enables or disables an emitter changes the list of
    // systems.
    std::vector<PendingHit> pending;
    for (ParticleSystem* s : systems_) {
        for (const auto& other : s->frameHits())
            pending.push_back({Handle<GameObject>(&s->gameObject()), other});
        s->clearFrameHits();
    }
    for (const PendingHit& hit : pending) {
        if (GameObject* emitter = hit.emitter.get())
            if (GameObject* other = hit.other.get())
                sendTo(*emitter, *other);
        // Both handles are resolved again, as the callbacks just run may have destroyed either
        // object.
        if (GameObject* other = hit.other.get())
            if (GameObject* emitter = hit.emitter.get())
                sendTo(*other, *emitter);
    }
}

} // namespace kx
