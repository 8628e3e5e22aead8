#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kx {

class Transform;

// The transforms one service keeps a copy of, and which of them moved since the service last
// looked. A watched transform whose world pose changes (it or an ancestor moved, turned, scaled or
// was re-parented) enters the list once however often it changes, so a service's sync costs what
// moved, not what exists: parts that never move cost nothing per frame.
//
// A transform belongs to at most one list per channel; watching is counted, so two colliders on
// one object keep it watched until both let go. A destroyed transform leaves the list.
class TransformChanges {
public:
    enum Channel : uint8_t { Physics, Navigation, ChannelCount };

    explicit TransformChanges(Channel channel) : channel_(channel) {}
    TransformChanges(const TransformChanges&) = delete;
    TransformChanges& operator=(const TransformChanges&) = delete;
    ~TransformChanges();

    // Watching starts from the pose the transform has now.
    void watch(const Transform& transform);
    void unwatch(const Transform& transform);
    bool watches(const Transform& transform) const;

    // Puts a watched transform on the list without a move (a pending change of its own service).
    void touch(const Transform& transform);

    // The transforms changed since the last take, each once, in the order they first changed;
    // the list starts empty again. Valid until the next take.
    const std::vector<const Transform*>& take();
    bool empty() const { return live_ == 0; }
    size_t size() const { return live_; }

private:
    friend class Transform;
    static constexpr uint32_t kNotQueued = ~uint32_t{0};

    void push(const Transform& transform);
    void drop(const Transform& transform);   // off the queue
    void forget(const Transform& transform); // off the queue and unwatched

    Channel channel_;
    std::vector<const Transform*> queued_;
    std::vector<const Transform*> taken_;
    std::vector<const Transform*> watched_; // so that a list gone first leaves none pointing at it
    size_t live_ = 0;
};

} // namespace kx
