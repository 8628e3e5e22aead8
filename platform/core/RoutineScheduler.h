#pragma once

#include "platform/core/Routine.h"

#include <unordered_map>
#include <vector>

namespace kx {

class Component;

// Runs the routines of one engine. Routines are kept in start order, and resume in that order.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    RoutineHandle start(Component& owner, Routine routine);
    void stop(Component& owner, RoutineHandle handle);
    void stopAll(Component& owner);

    // Resumes routines whose game-time, real-time, next-frame or condition wait has ended.
    void resumeWaiting();
    // Resumes routines waiting for the end of the frame.
    void resumeEndOfFrame();
    // Destroys every routine (engine teardown).
    void clear();

    // Routines alive now (stopped ones may still wait for the next compaction).
    size_t size() const;

    // Used by the awaitables.
    static void suspend(Routine::Handle h, WaitKind kind, double seconds);

private:
    struct Entry {
        Routine::Handle handle;
        Component* owner = nullptr;
        uint64_t id = 0;
        bool running = false;
        bool cancelled = false;
    };

    bool due(const Entry& e, bool endOfFrame) const;
    void resume(size_t index);
    void cancel(size_t index);
    void finish(Entry& e);
    void forget(const Entry& e);
    void compact();

    std::vector<Entry> entries_;
    std::unordered_map<uint64_t, size_t> indexById_;
    std::unordered_map<const Component*, std::vector<uint64_t>> byOwner_;
    int endOfFrameWaiters_ = 0;
    uint64_t nextId_ = 1;
    int depth_ = 0; // nested resumptions in progress
    bool needsCompact_ = false;
    bool inEndOfFrame_ = false;
    friend class Engine;
};

} // namespace kx
