#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kx {

class Transform;

// The transforms one service keeps a copy of, and where their world poses changed since the
// service last looked, so that a service's sync costs what moved, not what exists: parts that
// never move cost nothing per frame.
//
// What is listed is each change's origin: a transform whose own local pose, scale or parent
// changed and that has a watched transform at or below it, once however often it changes. The
// watched transforms whose world pose that moved are the ones below it (watchedBelow). A service
// that knows why a pose changed (physics writing back a body) mutes the list meanwhile.
//
// One list per channel is live at a time. Watching is counted, so two colliders on one object keep
// it watched until both let go. A destroyed transform leaves the list.
class TransformChanges {
public:
    enum Channel : uint8_t { Physics, Navigation, ChannelCount };

    struct Change {
        const Transform* origin;
        bool reshaped; // its scale or parent changed, not just its position or rotation
    };

    explicit TransformChanges(Channel channel);
    TransformChanges(const TransformChanges&) = delete;
    TransformChanges& operator=(const TransformChanges&) = delete;
    ~TransformChanges();

    void watch(const Transform& transform);
    void unwatch(const Transform& transform);
    bool watches(const Transform& transform) const;

    // Lists a watched transform as changed without a move of its own (its service's own reason).
    void touch(const Transform& transform);
    // While muted, changes are not listed.
    void setMuted(bool muted) { muted_ = muted; }

    // The changes since the last take, each origin once, in the order they first changed; the
    // list starts empty again. Valid until the next take.
    const std::vector<Change>& take();
    bool empty() const { return live_ == 0; }
    size_t size() const { return live_; }

    // The watched transforms at or below origin, depth first.
    void watchedBelow(const Transform& origin, std::vector<const Transform*>& out) const;

private:
    friend class Transform;
    static constexpr uint32_t kNotQueued = ~uint32_t{0};

    static TransformChanges* live(Channel channel) { return live_lists_[channel]; }
    // An origin's change: listed if anything at or below it is watched.
    void noteChange(const Transform& origin, bool reshaped);
    void push(const Transform& transform, bool reshaped);
    void drop(const Transform& transform);   // off the queue
    void forget(const Transform& transform); // off the queue and unwatched
    // Moves count watched transforms from one chain of ancestors to another (re-parenting).
    void addBelow(const Transform* from, int64_t count);

    static inline TransformChanges* live_lists_[ChannelCount] = {};

    Channel channel_;
    bool muted_ = false;
    std::vector<Change> queued_;
    std::vector<Change> taken_;
    std::vector<const Transform*> watched_; // so that a list gone first leaves no counts behind
    size_t live_ = 0;
};

} // namespace kx
