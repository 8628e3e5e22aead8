/*
 * Combines a component's own flags with the state of its game object to decide when callbacks and
 * routines may run. Switching on goes through GameObject::wake, while switching off calls
 * onDisable here. Routines are handed to the current engine's scheduler.
 */
#include "platform/core/Component.h"

#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace kx {

// The owner, sequence, routine count and life-cycle flags take their defaults, so a copy does not
// count as awake or started.
Component::Component(const Component& other) : Object(other), type_(other.type_), enabled_(other.enabled_) {}

Component::~Component() = default;

Transform& Component::transform() const {
    return gameObject_->transform();
}

const std::string& Component::name() const {
    return gameObject_->name();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && awoken_ && !dead_ && gameObject_->activeInHierarchy() && gameObject_->isLive();
}

bool Component::isPendingDestroy() const {
    return pendingDestroy_ || gameObject_->isPendingDestroy();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    if (!gameObject_->isLive() || !awoken_ || dead_ || !gameObject_->activeInHierarchy())
        return;
    if (enabled) {
        gameObject_->wake(*this);
    } else if (enabledCalled_) {
        // Cleared first, so a setEnabled call made inside onDisable finds the flag already down.
        enabledCalled_ = false;
        onDisable();
    }
}

RoutineHandle Component::startRoutine(Routine routine) {
    // enabled_ is not checked: a disabled component on an active object can still start routines.
    if (dead_ || !gameObject_->isLive() || !gameObject_->activeInHierarchy()) {
        Log::warning("'{}': routine not started, the object is inactive or gone", name());
        return {};
    }
    return Engine::current().routines().start(*this, std::move(routine));
}

void Component::stopRoutine(RoutineHandle handle) {
    if (handle && routineCount_ > 0)
        Engine::current().routines().stop(*this, handle);
}

void Component::stopAllRoutines() {
    if (routineCount_ > 0)
        Engine::current().routines().stopAll(*this);
}

} // namespace kx
