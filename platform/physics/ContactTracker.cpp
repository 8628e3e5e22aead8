/*
 * Turns Bullet's contact manifolds into trigger and collision callbacks on components, in three
 * passes run after a step. collect() builds a list of touching pairs sorted by serial, diff()
 * merges it with the list of the step before to get enter, stay and exit events, and deliver()
 * calls the components on both sides. Removing a shape takes its pairs out of the old list and
 * queues exits, which the next diff() puts ahead of its own events. Events refer to current pairs
 * by index, so that list must stay as it is until delivery ends.
 */
#include "platform/physics/ContactTracker.h"

#include "platform/core/GameObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsShape.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>

namespace kx {
namespace {

// A trigger pair overlaps once a point is this close; solid pairs touch while Bullet keeps any
// contact point for them (within its contact breaking threshold), so resting contacts never flicker.
constexpr float kTriggerTouch = 0.001f;

// One manifold that passed the filters, already turned so that a has the lower serial. Several may
// share the same lo and hi; sorting puts them side by side so that collect() can fold them into
// one Pair.
struct Found {
    uint64_t lo, hi;
    int order;       // the manifold's place in the dispatcher's list, which is repeatable
    PhysicsShape* a; // the lo side
    PhysicsShape* b;
    const btPersistentManifold* manifold;
    bool swapped; // a is the manifold's body 1
};

Rigidbody* bodyOf(const Collider& c) {
    // For a live collider the shape's owner decides, even when there is none. attachedRigidbody()
    // answers only for a collider without a shape, such as one that has left the world before the
    // other side hears its exit.
    if (PhysicsShape* s = c.shape())
        return s->owner() ? &s->owner()->rigidbody() : nullptr;
    return c.attachedRigidbody();
}

btVector3 stepVelocity(const PhysicsShape& s, const btVector3& point) {
    return s.owner() ? s.owner()->stepStartVelocityAt(point) : btVector3(0, 0, 0);
}

// Only components whose class overrides the callback hear it: the others' would do nothing.
bool hears(const Component& c, uint8_t callback) {
    return (c.componentType().contacts & callback) && c.isActiveAndEnabled();
}

// Accepts null, because deliverOne() passes a null body object when there is no second object to
// ask.
bool anyReceiver(const GameObject* o, uint8_t callback) {
    if (o)
        for (size_t i = 0; i < o->componentCount(); ++i)
            if (hears(o->componentAt(i), callback))
                return true;
    return false;
}

template <typename F>
void forEachReceiver(GameObject& o, uint8_t callback, const F& f) {
    // Index loop: a callback may add components.
    for (size_t i = 0; i < o.componentCount(); ++i) {
        Component& c = o.componentAt(i);
        // Tested right before each call, so a component switched off by an earlier callback of the
        // same event is passed over.
        if (hears(c, callback))
            f(c);
    }
}

} // namespace

void ContactTracker::update(PhysicsWorld::Impl& world) {
    collect(world);
    diff();
    deliver();
}

void ContactTracker::collect(PhysicsWorld::Impl& world) {
    std::vector<Found> found;
    btDispatcher& dispatcher = *world.dispatcher;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        // Bullet can keep a manifold for two bodies that are merely near each other; without
        // points there is no meeting.
        if (n == 0)
            continue;
        const btManifoldPoint& first = m->getContactPoint(0);
        // The indices of the first point choose the two colliders for the whole manifold, since a
        // body may carry several shapes.
        PhysicsShape* s0 = world.shapeOf(m->getBody0(), first.m_index0);
        PhysicsShape* s1 = world.shapeOf(m->getBody1(), first.m_index1);
        if (!s0 || !s1 || s0 == s1 || !world.shouldCollide(*s0, *s1))
            continue;
        if (s0->trigger() || s1->trigger()) {
            bool touching = false;
            // One point close enough will do. A pair whose nearest point is 0.01 apart is dropped
            // here, though as a solid pair it would count as touching.
            for (int k = 0; k < n && !touching; ++k)
                touching = m->getContactPoint(k).getDistance() <= kTriggerTouch;
            if (!touching)
                continue;
        }
        const bool swapped = s1->serial() < s0->serial();
        Found f{swapped ? s1->serial() : s0->serial(),
                swapped ? s0->serial() : s1->serial(),
                i,
                swapped ? s1 : s0,
                swapped ? s0 : s1,
                m,
                swapped};
        found.push_back(f);
    }
    // Delivered in serial order; a pair's manifolds keep the dispatcher's order.
    std::sort(found.begin(), found.end(), [](const Found& x, const Found& y) {
        // std::sort is not stable, so the manifold's place breaks ties and keeps the order of
        // contacts repeatable.
        return x.lo != y.lo ? x.lo < y.lo : x.hi != y.hi ? x.hi < y.hi : x.order < y.order;
    });

    current_.clear();
    contacts_.clear();
    for (size_t i = 0; i < found.size(); ++i) {
        const Found& f = found[i];
        // A new key starts a new Pair; further manifolds with the same key add to the last one.
        // This relies on the sort above.
        if (i == 0 || f.lo != found[i - 1].lo || f.hi != found[i - 1].hi) {
            Pair p;
            p.lo = f.lo;
            p.hi = f.hi;
            p.trigger = f.a->trigger() || f.b->trigger();
            p.a = &f.a->collider();
            p.b = &f.b->collider();
            // The pair owns the run of contactCount entries from here. The run has no gaps because
            // a pair is filled completely before the next one starts.
            p.firstContact = static_cast<uint32_t>(contacts_.size());
            current_.push_back(std::move(p));
        }
        Pair& p = current_.back();
        if (p.trigger)
            continue;
        const btPersistentManifold& m = *f.manifold;
        for (int k = 0; k < m.getNumContacts(); ++k) {
            const btManifoldPoint& cp = m.getContactPoint(k);
            // Bullet's normal points from body 1 toward body 0; ours from b toward a.
            const btVector3 normal = f.swapped ? -cp.m_normalWorldOnB : cp.m_normalWorldOnB;
            const btVector3 point = (cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f;
            contacts_.push_back({fromBt(point), fromBt(normal), cp.getDistance()});
            // Sums the normal impulses only, friction left out, as the push on a. The other side
            // gets the negated sum in deliverOne().
            p.impulse += fromBt(normal * cp.getAppliedImpulse());
            // Only the pair's first contact point sets the velocity; later points leave it alone.
            if (p.contactCount == 0)
                p.relativeVelocity = fromBt(stepVelocity(*f.b, point) - stepVelocity(*f.a, point));
            ++p.contactCount;
        }
    }
}

// Queues the event twice, once for each side, with the lower serial first. index is the pair's
// place in current_, or -1 for exits, which carry no contacts.
void ContactTracker::addEvents(Kind kind, const Pair& pair, int index) {
    Event e;
    e.kind = kind;
    e.trigger = pair.trigger;
    e.pair = index;
    e.selfIsA = true;
    e.selfSerial = pair.lo;
    e.self = pair.a;
    e.other = pair.b;
    events_.push_back(e);
    e.selfIsA = false;
    e.selfSerial = pair.hi;
    e.self = pair.b;
    e.other = pair.a;
    events_.push_back(e);
}

void ContactTracker::diff() {
    events_.clear();
    // Exits queued by shapeRemoved() since the last diff go first, and the swap leaves
    // pendingExits_ empty for removals made during delivery.
    events_.swap(pendingExits_);
    size_t i = 0, j = 0;
    while (i < previous_.size() || j < current_.size()) {
        // Merges two lists that are both sorted by (lo, hi). With previous (1,2), (1,4) and
        // current (1,2), (2,3), the result is a stay for (1,2), an exit for (1,4) and an enter for
        // (2,3).
        if (j == current_.size() || (i < previous_.size() && previous_[i] < current_[j])) {
            addEvents(Kind::Exit, previous_[i++], -1);
        } else if (i == previous_.size() || current_[j] < previous_[i]) {
            addEvents(Kind::Enter, current_[j], static_cast<int>(j));
            ++j;
        } else {
            // A collider turned trigger (or back) ends one kind of meeting and starts the other.
            if (previous_[i].trigger != current_[j].trigger) {
                addEvents(Kind::Exit, previous_[i], -1);
                addEvents(Kind::Enter, current_[j], static_cast<int>(j));
            } else {
                addEvents(Kind::Stay, current_[j], static_cast<int>(j));
            }
            ++i;
            ++j;
        }
    }
    // Copied, not moved: delivery still reads current_ by index, while a callback that removes a
    // shape may erase entries from previous_.
    previous_ = current_;
}

void ContactTracker::deliver() {
    // Shapes removed by a callback add to pendingExits_ and not to events_, so this loop's
    // iterators stay valid.
    for (const Event& e : events_)
        deliverOne(e);
    events_.clear();
}

void ContactTracker::deliverOne(const Event& e) {
    Collider* self = e.self.get();
    Collider* other = e.other.get();
    // The serial check also catches a collider that was switched off and on again: it is live, but
    // under a new serial, so the old event is not meant for it.
    if (!self || !other || !self->shape() || self->shape()->serial() != e.selfSerial)
        return;
    GameObject& own = self->gameObject();
    PhysicsBody* body = self->shape()->owner();
    // Left null when the body sits on the collider's own object, or its components would be called
    // twice.
    GameObject* bodyObject = body && &body->gameObject() != &own ? &body->gameObject() : nullptr;

    using Type = ComponentType;
    if (e.trigger) {
        const uint8_t callback = e.kind == Kind::Enter  ? Type::TriggerEnter
                                 : e.kind == Kind::Stay ? Type::TriggerStay
                                                        : Type::TriggerExit;
        void (Component::*fn)(Collider&) = e.kind == Kind::Enter  ? &Component::onTriggerEnter
                                           : e.kind == Kind::Stay ? &Component::onTriggerStay
                                                                  : &Component::onTriggerExit;
        auto call = [&](Component& c) { (c.*fn)(*other); };
        forEachReceiver(own, callback, call);
        if (bodyObject)
            forEachReceiver(*bodyObject, callback, call);
        return;
    }

    const uint8_t callback = e.kind == Kind::Enter  ? Type::CollisionEnter
                             : e.kind == Kind::Stay ? Type::CollisionStay
                                                    : Type::CollisionExit;
    // Filling the Collision copies each contact, so it is skipped when nobody listens.
    if (!anyReceiver(&own, callback) && !anyReceiver(bodyObject, callback))
        return;
    Collision& c = collision_;
    c.collider = other;
    c.rigidbody = bodyOf(*other);
    c.transform = c.rigidbody ? &c.rigidbody->transform() : &other->transform();
    c.gameObject = &other->gameObject();
    c.contacts.clear();
    c.impulse = Vector3::zero();
    c.relativeVelocity = Vector3::zero();
    if (e.pair >= 0) {
        const Pair& p = current_[static_cast<size_t>(e.pair)];
        // Pair values are stored as a sees them. If the impulse on a is (0, 5, 0), b receives (0,
        // -5, 0); normals and relative velocity flip the same way, so a normal points toward the
        // receiver.
        const float sign = e.selfIsA ? 1.0f : -1.0f;
        c.impulse = p.impulse * sign;
        c.relativeVelocity = p.relativeVelocity * sign;
        for (uint32_t k = 0; k < p.contactCount; ++k) {
            const Contact& contact = contacts_[p.firstContact + k];
            c.contacts.push_back({contact.point, contact.normal * sign, contact.separation, self, other});
        }
    }
    void (Component::*fn)(const Collision&) = e.kind == Kind::Enter  ? &Component::onCollisionEnter
                                              : e.kind == Kind::Stay ? &Component::onCollisionStay
                                                                     : &Component::onCollisionExit;
    auto call = [&](Component& comp) { (comp.*fn)(c); };
    forEachReceiver(own, callback, call);
    if (bodyObject)
        forEachReceiver(*bodyObject, callback, call);
}

// Must run while the shape's serial is still the one its pairs were recorded with. Pairs are
// looked up in previous_, so a pair not yet diffed has no enter to match and gets no exit.
void ContactTracker::shapeRemoved(const PhysicsShape& shape) {
    const uint64_t s = shape.serial();
    for (const Pair& p : previous_) {
        if (p.lo != s && p.hi != s)
            continue;
        // Only the side that stays hears of it.
        Event e;
        e.kind = Kind::Exit;
        e.trigger = p.trigger;
        // If the hi side leaves, a stays and receives the exit; otherwise b does. pair keeps its
        // default of -1.
        e.selfIsA = p.hi == s;
        e.selfSerial = e.selfIsA ? p.lo : p.hi;
        e.self = e.selfIsA ? p.a : p.b;
        e.other = e.selfIsA ? p.b : p.a;
        pendingExits_.push_back(e);
    }
    // Without this the next diff() would report a second exit for the same pair. Erasing keeps the
    // rest sorted, as the merge needs.
    std::erase_if(previous_, [s](const Pair& p) { return p.lo == s || p.hi == s; });
}

void ContactTracker::clear() {
    previous_.clear();
    current_.clear();
    contacts_.clear();
    events_.clear();
    pendingExits_.clear();
}

} // namespace kx
