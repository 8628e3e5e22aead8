#include "platform/core/TransformChanges.h"

#include "platform/base/Log.h"
#include "platform/core/Transform.h"

#include <algorithm>

namespace kx {

TransformChanges::~TransformChanges() {
    // Transforms outlive a service only at shutdown; none may point here afterwards.
    for (const Transform* t : watched_)
        t->watch_[channel_] = {};
}

void TransformChanges::watch(const Transform& transform) {
    Transform::Watch& w = transform.watch_[channel_];
    if (w.list && w.list != this) {
        Log::warning("'{}' is watched by another service already", transform.name());
        return;
    }
    if (!w.list) {
        w.list = this;
        w.index = static_cast<uint32_t>(watched_.size());
        watched_.push_back(&transform);
    }
    ++w.count;
    // From a clean pose on, every later change walks down to it (nothing below a dirty one is clean).
    (void)transform.localToWorldMatrix();
}

void TransformChanges::unwatch(const Transform& transform) {
    Transform::Watch& w = transform.watch_[channel_];
    if (w.list != this || w.count == 0)
        return;
    if (--w.count > 0)
        return;
    forget(transform);
}

bool TransformChanges::watches(const Transform& transform) const {
    return transform.watch_[channel_].list == this;
}

void TransformChanges::touch(const Transform& transform) {
    if (watches(transform))
        push(transform);
}

const std::vector<const Transform*>& TransformChanges::take() {
    taken_.clear();
    taken_.swap(queued_);
    std::erase(taken_, nullptr);
    live_ = 0;
    for (const Transform* t : taken_) {
        t->watch_[channel_].slot = kNotQueued;
        // Clean again, so that the next change anywhere above reaches it.
        (void)t->localToWorldMatrix();
    }
    return taken_;
}

void TransformChanges::push(const Transform& transform) {
    Transform::Watch& w = transform.watch_[channel_];
    if (w.slot != kNotQueued)
        return;
    w.slot = static_cast<uint32_t>(queued_.size());
    queued_.push_back(&transform);
    ++live_;
}

void TransformChanges::forget(const Transform& transform) {
    drop(transform);
    Transform::Watch& w = transform.watch_[channel_];
    const Transform* last = watched_.back();
    watched_[w.index] = last;
    last->watch_[channel_].index = w.index;
    watched_.pop_back();
    w = {};
}

void TransformChanges::drop(const Transform& transform) {
    Transform::Watch& w = transform.watch_[channel_];
    if (w.slot == kNotQueued)
        return;
    // A gap, so that many leaving at once stays linear and the others keep their order.
    queued_[w.slot] = nullptr;
    --live_;
    w.slot = kNotQueued;
}

} // namespace kx
