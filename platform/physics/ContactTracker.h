#pragma once

// Internal: only platform/physics sources include this.

#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"

#include <cstdint>
#include <vector>

namespace kx {

class Collider;
class PhysicsShape;
class Rigidbody;

// Turns the touching collider pairs of each step into enter / stay / exit callbacks.
//
// A pair is keyed by the two colliders' serials, which are new each time a collider goes live:
// a collider switched off and on again meets everything it overlaps anew. When a collider leaves
// the world its pairs end at once; the other side gets its exit at the next step (none when the
// collider that left was destroyed by then), the side that left gets nothing. Events are collected first and
// delivered in serial order, so callbacks may destroy objects or switch colliders off; an event whose
// receiving collider has left by then is skipped.
class ContactTracker {
public:
    // After a step: reads the manifolds, diffs with the last step and delivers.
    void update(PhysicsWorld::Impl& world);
    void shapeRemoved(const PhysicsShape& shape);
    void clear();

private:
    enum class Kind : uint8_t { Enter, Stay, Exit };

    struct Pair {
        uint64_t lo = 0; // serials, lo < hi
        uint64_t hi = 0;
        bool trigger = false;
        Handle<Collider> a; // the lo side
        Handle<Collider> b;
        uint32_t firstContact = 0;
        uint32_t contactCount = 0;
        Vector3 impulse;          // on a
        Vector3 relativeVelocity; // of b relative to a

        bool operator<(const Pair& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
    };

    struct Contact {
        Vector3 point;
        Vector3 normal; // from b toward a
        float separation = 0.0f;
    };

    struct Event {
        Kind kind = Kind::Enter;
        bool trigger = false;
        bool selfIsA = true;
        uint64_t selfSerial = 0; // the receiving collider's live span
        Handle<Collider> self;
        Handle<Collider> other;
        int pair = -1; // into current_, for contacts (none for exits)
    };

    void collect(PhysicsWorld::Impl& world);
    void diff();
    void deliver();
    void deliverOne(const Event& event);
    void addEvents(Kind kind, const Pair& pair, int index);

    std::vector<Pair> previous_;
    std::vector<Pair> current_;
    std::vector<Contact> contacts_;
    std::vector<Event> events_;
    std::vector<Event> pendingExits_;
    Collision collision_; // reused between callbacks
};

} // namespace kx
