/*
 * Records, for one channel, where poses changed since the last take, with the bookkeeping held in
 * each transform's own watch entry so that nothing has to be looked up. Watching raises a count on
 * the transform and on its ancestors, and a change is queued only where that count is above zero.
 * The queue and the watched list are tied to the transforms by stored positions, so whatever moves
 * or removes an entry must also mend the position kept in the transform. Taking the changes and
 * asking for the watched transforms below each origin gives the poses to refresh.
 */
#include "platform/core/TransformChanges.h"

#include "platform/base/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

#include <algorithm>

namespace kx {

TransformChanges::TransformChanges(Channel channel) : channel_(channel) {
    if (live_lists_[channel_])
        Log::warning("a second list of transform changes for one channel replaces the first");
    live_lists_[channel_] = this;
}

TransformChanges::~TransformChanges() {
    // Transforms outlive a service only at shutdown; none may keep counts of this list.
    for (const Transform* t : watched_)
        for (const Transform* p = t; p; p = p->parent())
            p->watch_[channel_] = {};
    // An origin can still be queued after the last watched transform below it was let go, and the
    // walk above does not reach it then.
    for (const Change& c : queued_)
        if (c.origin)
            c.origin->watch_[channel_].slot = kNotQueued;
    if (live_lists_[channel_] == this)
        live_lists_[channel_] = nullptr;
}

void TransformChanges::watch(const Transform& transform) {
    Transform::Watch& w = transform.watch_[channel_];
    if (w.count++ > 0)
        return;
    w.index = static_cast<uint32_t>(watched_.size());
    watched_.push_back(&transform);
    addBelow(&transform, 1);
}

void TransformChanges::unwatch(const Transform& transform) {
    Transform::Watch& w = transform.watch_[channel_];
    if (w.count == 0 || --w.count > 0)
        return;
    w.count = 1; // forget lets go of exactly one watched transform
    forget(transform);
}

bool TransformChanges::watches(const Transform& transform) const {
    return transform.watch_[channel_].count > 0;
}

void TransformChanges::touch(const Transform& transform) {
    const Transform::Watch& w = transform.watch_[channel_];
    if (w.count > 0 && w.slot == kNotQueued)
        push(transform, false);
}

const std::vector<TransformChanges::Change>& TransformChanges::take() {
    taken_.clear();
    taken_.swap(queued_);
    std::erase_if(taken_, [](const Change& c) { return c.origin == nullptr; });
    live_ = 0;
    // Slots index the queue that was just swapped away; left set, the next change would write to
    // an entry that is no longer there.
    for (const Change& c : taken_)
        c.origin->watch_[channel_].slot = kNotQueued;
    return taken_;
}

void TransformChanges::watchedBelow(const Transform& origin, std::vector<const Transform*>& out) const {
    if (origin.watch_[channel_].below == 0)
        return;
    // Depth first in child order; subtrees with nothing watched are never entered.
    thread_local std::vector<const Transform*> stack;
    stack.clear();
    stack.push_back(&origin);
    while (!stack.empty()) {
        const Transform* t = stack.back();
        stack.pop_back();
        if (t->watch_[channel_].count > 0)
            out.push_back(t);
        const GameObject& object = t->gameObject();
        // Pushed last to first, so that children A, B go on as B, A and come off as A, B.
        for (size_t i = object.childCount(); i-- > 0;) {
            const Transform& child = object.child(i).transform();
            if (child.watch_[channel_].below > 0)
                stack.push_back(&child);
        }
    }
}

void TransformChanges::noteChange(const Transform& origin, bool reshaped) {
    Transform::Watch& w = origin.watch_[channel_];
    if (muted_ || w.below == 0)
        return;
    // Once set, the reshaped flag outlasts later plain moves of the same origin until the take.
    if (w.slot != kNotQueued)
        queued_[w.slot].reshaped = queued_[w.slot].reshaped || reshaped;
    else
        push(origin, reshaped);
}

void TransformChanges::push(const Transform& transform, bool reshaped) {
    transform.watch_[channel_].slot = static_cast<uint32_t>(queued_.size());
    queued_.push_back({&transform, reshaped});
    ++live_;
}

void TransformChanges::drop(const Transform& transform) {
    Transform::Watch& w = transform.watch_[channel_];
    if (w.slot == kNotQueued)
        return;
    // A gap, so that many leaving at once stays linear and the others keep their order.
    queued_[w.slot].origin = nullptr;
    // Gaps stay in the queue until the take, so the real entries are counted apart from its size.
    --live_;
    w.slot = kNotQueued;
}

void TransformChanges::forget(const Transform& transform) {
    drop(transform);
    Transform::Watch& w = transform.watch_[channel_];
    if (w.count == 0)
        return;
    // The last entry fills the hole and learns its new index: with three watched, removing index 0
    // puts the one from index 2 there.
    const Transform* last = watched_.back();
    watched_[w.index] = last;
    last->watch_[channel_].index = w.index;
    watched_.pop_back();
    w.count = 0;
    w.index = 0;
    addBelow(&transform, -1);
}

void TransformChanges::addBelow(const Transform* from, int64_t count) {
    for (const Transform* p = from; p; p = p->parent())
        p->watch_[channel_].below = static_cast<uint32_t>(p->watch_[channel_].below + count);
}

} // namespace kx
