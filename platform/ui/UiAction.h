#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <functional>
#include <utility>
#include <vector>

namespace kx {

// What a widget triggers (a button's click, a slider's new value): listeners run in the order
// they were added.
//
// A listener is either code (a std::function) or wired to an operation of a component, as a scene
// file would: a handle to the component plus a member function. When an object tree is copied
// from a template the wired handle is remapped, so the copy's listener calls the copy's component.
// Captures inside a std::function are not remapped: a lambda capturing a component keeps calling
// the original.
//
// Wired listeners still run while their component is disabled; they are skipped once it has been
// destroyed (from the destroy call on, not only once it is freed).
template <typename... Args>
class UiAction {
public:
    void addListener(std::function<void(Args...)> fn) {
        Listener l;
        l.fn = std::move(fn);
        listeners_.push_back(std::move(l));
    }

    template <typename T, typename Method>
    void addListener(T& target, Method method) {
        static_assert(std::is_base_of_v<Component, T>, "wired listeners target components");
        Listener l;
        l.target = Handle<Component>(&target);
        l.wired = [method](Component& c, Args... args) { (static_cast<T&>(c).*method)(args...); };
        listeners_.push_back(std::move(l));
    }

    void removeAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    void invoke(Args... args) const {
        // A snapshot, so listeners may add or clear listeners while this runs.
        const std::vector<Listener> snapshot = listeners_;
        for (const Listener& l : snapshot) {
            if (l.fn) {
                l.fn(args...);
                continue;
            }
            Component* c = l.target.get();
            if (c && !c->isPendingDestroy())
                l.wired(*c, args...);
        }
    }

private:
    struct Listener {
        std::function<void(Args...)> fn;
        Handle<Component> target;
        std::function<void(Component&, Args...)> wired;
    };

    std::vector<Listener> listeners_;
};

} // namespace kx
