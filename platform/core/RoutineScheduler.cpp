/*
 * Keeps coroutines in one vector and resumes those whose wait has ended. start runs a routine at
 * once up to its first wait; suspend records the kind of wait and the earliest frame in the
 * coroutine's promise, and the two resume passes ask due whether that wait is over. Stopping a
 * routine marks its entry but leaves it in the vector until compact runs with no routine in
 * progress, so the indices held by a pass and by indexById_ stay valid in the meantime.
 */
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
    // Drops the previous wait's condition; due takes an empty one as met, so a condition must be
    // set after this call.
    p.condition = nullptr;
    const uint64_t frame = Time::frameCount();
    RoutineScheduler& self = Engine::current().routines();
    // A wait that is already over still costs a frame: 0 seconds begun in frame 10 gives
    // readyFrame 11, and due refuses the routine before then.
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
        ++self.endOfFrameWaiters_;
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
    indexById_.emplace(id, entries_.size());
    byOwner_[&owner].push_back(id);
    entries_.push_back(Entry{h, &owner, id});
    ++owner.routineCount_;
    // The entry is in all three containers before the routine first runs, so the routine can stop
    // itself or start others from its own body.
    resume(entries_.size() - 1);
    return {id};
}

void RoutineScheduler::stop(Component& owner, RoutineHandle handle) {
    auto it = indexById_.find(handle.id);
    if (it != indexById_.end() && entries_[it->second].owner == &owner)
        cancel(it->second);
}

void RoutineScheduler::stopAll(Component& owner) {
    auto it = byOwner_.find(&owner);
    if (it == byOwner_.end())
        return;
    // The ids are moved out and the key erased first because cancel reaches forget, which edits
    // byOwner_ and now finds nothing to do.
    const std::vector<uint64_t> ids = std::move(it->second);
    byOwner_.erase(it);
    for (uint64_t id : ids)
        if (auto found = indexById_.find(id); found != indexById_.end())
            cancel(found->second);
}

void RoutineScheduler::forget(const Entry& e) {
    auto it = byOwner_.find(e.owner);
    if (it == byOwner_.end())
        return;
    std::erase(it->second, e.id);
    if (it->second.empty())
        byOwner_.erase(it);
}

// Marks an entry over; the routine's frame is destroyed unless it is the one running now.
void RoutineScheduler::finish(Entry& e) {
    e.cancelled = true;
    --e.owner->routineCount_;
    needsCompact_ = true;
    forget(e);
    if (!e.running && e.handle) {
        if (e.handle.promise().wait == WaitKind::EndOfFrame)
            --endOfFrameWaiters_;
        // Destroying the frame runs the destructors of the routine's locals, which may call back
        // into the scheduler. By then the entry reads as cancelled and empty, and e is not used
        // again because a start could move the vector.
        Routine::Handle h = e.handle;
        e.handle = {};
        h.destroy();
    }
}

void RoutineScheduler::cancel(size_t index) {
    Entry& e = entries_[index];
    if (!e.cancelled && e.handle)
        finish(e);
}

void RoutineScheduler::resume(size_t index) {
    Routine::Handle h = entries_[index].handle;
    Routine::promise_type& p = h.promise();
    if (p.wait == WaitKind::EndOfFrame)
        --endOfFrameWaiters_;
    // Cleared before resuming, so a routine that ends without waiting again is not subtracted from
    // the end-of-frame count a second time.
    p.wait = WaitKind::None;
    entries_[index].running = true;
    ++depth_;
    h.resume();
    --depth_;
    Entry& e = entries_[index]; // the vector may have grown meanwhile
    e.running = false;
    if (e.cancelled) {
        // Stopped from inside itself: destroy it now that it has suspended.
        if (h.promise().wait == WaitKind::EndOfFrame)
            --endOfFrameWaiters_;
        e.handle = {};
        h.destroy();
    } else if (h.done()) {
        finish(e);
    }
}

bool RoutineScheduler::due(const Entry& e, bool endOfFrame) const {
    if (e.cancelled || e.running || !e.handle)
        return false;
    const Routine::promise_type& p = e.handle.promise();
    if (p.readyFrame > Time::frameCount())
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
    if (endOfFrameWaiters_ == 0)
        return;
    // While this is set in frame 10, a routine that waits for the end of the frame again gets
    // readyFrame 11 and is not resumed twice in frame 10.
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
    // Erasing shifts the later entries, so the map is rebuilt: when ids 4, 5 and 6 lose 5, id 6
    // moves from index 2 to 1.
    indexById_.clear();
    for (size_t i = 0; i < entries_.size(); ++i)
        indexById_.emplace(entries_[i].id, i);
    needsCompact_ = false;
}

size_t RoutineScheduler::size() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.cancelled; }));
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
    indexById_.clear();
    byOwner_.clear();
    endOfFrameWaiters_ = 0;
}

} // namespace kx
