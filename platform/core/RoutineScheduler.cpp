#include "platform/core/RoutineScheduler.h"

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

#include <algorithm>

namespace kx {

RoutineScheduler::~RoutineScheduler() {
    clear();
}

void RoutineScheduler::suspend(Routine::Handle h, WaitKind kind, double seconds) {
    Routine::promise_type& p = h.promise();
    p.wait = kind;
    p.condition = nullptr;
    const uint64_t frame = Time::frameCount();
    RoutineScheduler& self = Engine::current().routines();
    p.readyFrame = frame + 1;
    switch (kind) {
    case WaitKind::GameSeconds:
        p.until = Time::timeAsDouble() + seconds;
        break;
    case WaitKind::RealSeconds:
        p.until = Time::realtimeAsDouble() + seconds;
        break;
    case WaitKind::EndOfFrame:
        // The end of this frame, unless this frame's end-of-frame routines are already running.
        p.readyFrame = self.inEndOfFrame_ ? frame + 1 : frame;
        break;
    default:
        break;
    }
}

RoutineHandle RoutineScheduler::start(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h)
        return {};
    const uint64_t id = nextId_++;
    entries_.push_back(Entry{h, &owner, id});
    ++owner.routineCount_;
    resume(entries_.size() - 1);
    return {id};
}

void RoutineScheduler::stop(Component& owner, RoutineHandle handle) {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].id == handle.id && entries_[i].owner == &owner) {
            cancel(i);
            return;
        }
}

void RoutineScheduler::stopAll(Component& owner) {
    for (size_t i = 0; i < entries_.size() && owner.routineCount_ > 0; ++i)
        if (entries_[i].owner == &owner)
            cancel(i);
}

void RoutineScheduler::cancel(size_t index) {
    Entry& e = entries_[index];
    if (e.cancelled || !e.handle)
        return;
    e.cancelled = true;
    --e.owner->routineCount_;
    needsCompact_ = true;
    // A routine that stops itself is destroyed once it has suspended, in resume().
    if (!e.running) {
        Routine::Handle h = e.handle;
        e.handle = {};
        h.destroy();
    }
}

void RoutineScheduler::resume(size_t index) {
    entries_[index].running = true;
    Routine::Handle h = entries_[index].handle;
    ++depth_;
    h.resume();
    --depth_;
    Entry& e = entries_[index]; // the vector may have grown meanwhile
    e.running = false;
    if (e.cancelled) {
        e.handle = {};
        h.destroy();
    } else if (h.done()) {
        e.cancelled = true;
        --e.owner->routineCount_;
        e.handle = {};
        h.destroy();
        needsCompact_ = true;
    }
}

bool RoutineScheduler::due(const Entry& e, bool endOfFrame) const {
    if (e.cancelled || e.running || !e.handle)
        return false;
    const Routine::promise_type& p = e.handle.promise();
    const uint64_t frame = Time::frameCount();
    if (p.readyFrame > frame)
        return false;
    switch (p.wait) {
    case WaitKind::EndOfFrame:
        return endOfFrame;
    case WaitKind::GameSeconds:
        return !endOfFrame && Time::timeAsDouble() >= p.until;
    case WaitKind::RealSeconds:
        return !endOfFrame && Time::realtimeAsDouble() >= p.until;
    case WaitKind::NextFrame:
        return !endOfFrame;
    case WaitKind::Until:
        return !endOfFrame && (!p.condition || p.condition());
    case WaitKind::None:
        return false;
    }
    return false;
}

void RoutineScheduler::resumeWaiting() {
    // Routines started during this pass ran up to their first wait already.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i)
        if (due(entries_[i], false))
            resume(i);
    compact();
}

void RoutineScheduler::resumeEndOfFrame() {
    inEndOfFrame_ = true;
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i)
        if (due(entries_[i], true))
            resume(i);
    inEndOfFrame_ = false;
    compact();
}

void RoutineScheduler::compact() {
    if (!needsCompact_ || depth_ > 0)
        return;
    std::erase_if(entries_, [](const Entry& e) { return e.cancelled && !e.running; });
    needsCompact_ = false;
}

void RoutineScheduler::clear() {
    for (Entry& e : entries_) {
        if (e.handle && !e.running) {
            e.handle.destroy();
            e.handle = {};
        }
        e.cancelled = true;
    }
    entries_.clear();
}

} // namespace kx
