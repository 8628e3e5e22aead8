/*
 * Stores a local position, rotation and scale and derives world values from them on demand. The
 * local setters reject non-finite input, store the value and call markDirty, which notifies the
 * live change lists and invalidates the cached world values here and below; the world getters go
 * through updateWorld, which recomputes them from the parent when dirty. World-space setters
 * convert into the parent's space and then use the local ones. A child enters its parent's
 * cleanChildren_ when its cache is filled and leaves it when dirtied, detached or destroyed.
 */
#include "platform/core/Transform.h"

#include "platform/base/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

#include <algorithm>

namespace kx {

// Copies the local values alone; the cached world values, the clean list and the watch counts
// depend on a place in the tree and are not taken over.
Transform::Transform(const Transform& other)
    : Component(other), localPosition_(other.localPosition_), localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

Transform::~Transform() {
    // The parent's clean list and the change lists refer to this transform by address, so it has
    // to leave them before it goes.
    leaveParentList();
    for (int ch = 0; ch < TransformChanges::ChannelCount; ++ch)
        if (TransformChanges* list = TransformChanges::live(static_cast<TransformChanges::Channel>(ch)))
            list->forget(*this);
}

void Transform::markDirty(bool reshaped) {
    for (int ch = 0; ch < TransformChanges::ChannelCount; ++ch)
        if (TransformChanges* list = TransformChanges::live(static_cast<TransformChanges::Channel>(ch)))
            list->noteChange(*this, reshaped);
    markTreeDirty();
}

void Transform::markTreeDirty() {
    // Invariant: below a dirty transform everything is dirty, and every clean child is on its
    // parent's list; the walk goes down only to those, so a moving body with parts nobody looked
    // at since costs one step.
    dirty_ = true;
    for (const Transform* child : cleanChildren_) {
        // The flag is cleared here because the whole list is emptied after the loop; calling
        // leaveParentList instead would erase from the vector being walked.
        child->listedClean_ = false;
        const_cast<Transform*>(child)->markTreeDirty();
    }
    cleanChildren_.clear();
}

void Transform::leaveParentList() {
    if (!listedClean_)
        return;
    listedClean_ = false;
    if (Transform* p = parent())
        std::erase(p->cleanChildren_, this);
}

void Transform::updateWorld() const {
    if (!dirty_)
        return;
    const Transform* p = parent();
    const Matrix4x4 local = Matrix4x4::trs(localPosition_, localRotation_, localScale_);
    if (p) {
        // Asking the parent for its matrix updates it first, recursively up to a clean ancestor.
        // That also makes the parent's worldRotation_ and worldScale_, read directly below,
        // current.
        world_ = p->localToWorldMatrix() * local;
        if (!listedClean_) {
            // Joining the list lets the parent's next markTreeDirty reach this transform; without
            // it the cache would stay stale after the parent moves.
            p->cleanChildren_.push_back(this);
            listedClean_ = true;
        }
        worldRotation_ = Quaternion::normalize(p->worldRotation_ * localRotation_);
        // Scales are multiplied per axis without regard to rotation: a local 2 under a parent's 3
        // gives 6.
        worldScale_ = Vector3::scale(p->worldScale_, localScale_);
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    dirty_ = false;
    // The inverse is left to worldToLocalMatrix, so transforms that are never asked for it do not
    // pay for it.
    inverseValid_ = false;
}

void Transform::setLocalPosition(const Vector3& p) {
    if (!p.isFinite()) {
        Log::warning("'{}': non-finite position ignored", name());
        return;
    }
    localPosition_ = p;
    markDirty();
}

void Transform::setLocalRotation(const Quaternion& q) {
    if (!q.isFinite()) {
        Log::warning("'{}': non-finite rotation ignored", name());
        return;
    }
    localRotation_ = Quaternion::normalize(q);
    markDirty();
}

void Transform::setLocalScale(const Vector3& s) {
    if (!s.isFinite()) {
        Log::warning("'{}': non-finite scale ignored", name());
        return;
    }
    localScale_ = s;
    markDirty(true);
}

Vector3 Transform::position() const {
    updateWorld();
    return world_.getPosition();
}

void Transform::setPosition(const Vector3& p) {
    const Transform* parentT = parent();
    // With an unrotated parent at x = 10 and scale 2, a world x of 14 becomes a local x of (14 -
    // 10) / 2 = 2.
    setLocalPosition(parentT ? parentT->inverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
    updateWorld();
    return worldRotation_;
}

void Transform::setRotation(const Quaternion& q) {
    const Transform* parentT = parent();
    // World rotation is parent times local, so multiplying by the parent's inverse from the left
    // gives the local part.
    setLocalRotation(parentT ? Quaternion::inverse(parentT->rotation()) * q : q);
}

void Transform::setPositionAndRotation(const Vector3& p, const Quaternion& q) {
    setRotation(q);
    setPosition(p);
}

Vector3 Transform::lossyScale() const {
    updateWorld();
    return worldScale_;
}

void Transform::setForward(const Vector3& direction, const Vector3& upDir) {
    // This compares a squared length, so directions shorter than 1e-6 are ignored and the rotation
    // stays. lookAt at the transform's own position therefore does nothing.
    if (direction.sqrMagnitude() < 1e-12f)
        return;
    setRotation(Quaternion::lookRotation(direction, upDir));
}

void Transform::lookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    setForward(worldPoint - position(), worldUp);
}

void Transform::lookAt(const Transform& target, const Vector3& worldUp) {
    lookAt(target.position(), worldUp);
}

void Transform::rotate(const Vector3& eulerDeg, Space space) {
    const Quaternion q = Quaternion::euler(eulerDeg);
    // Multiplying on the right turns about the transform's own axes; multiplying the world
    // rotation on the left turns about the world's.
    if (space == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}

void Transform::rotate(const Vector3& axis, float deg, Space space) {
    if (space == Space::Self)
        setLocalRotation(localRotation_ * Quaternion::angleAxis(deg, axis));
    else
        setRotation(Quaternion::angleAxis(deg, axis) * rotation());
}

void Transform::rotateAround(const Vector3& point, const Vector3& axis, float deg) {
    const Quaternion q = Quaternion::angleAxis(deg, axis);
    // The offset from the point is turned and added back: from (2, 0, 0), half a turn about y
    // around the origin leads to (-2, 0, 0).
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::translate(const Vector3& delta, Space space) {
    // transformDirection applies rotation without scale, so a delta of length 1 moves one world
    // unit even on a scaled object.
    setPosition(position() + (space == Space::Self ? transformDirection(delta) : delta));
}

Vector3 Transform::transformPoint(const Vector3& localPoint) const {
    return localToWorldMatrix().multiplyPoint3x4(localPoint);
}

Vector3 Transform::inverseTransformPoint(const Vector3& worldPoint) const {
    return worldToLocalMatrix().multiplyPoint3x4(worldPoint);
}

Vector3 Transform::transformDirection(const Vector3& localDirection) const {
    return rotation() * localDirection;
}

Vector3 Transform::inverseTransformDirection(const Vector3& worldDirection) const {
    return Quaternion::inverse(rotation()) * worldDirection;
}

Vector3 Transform::transformVector(const Vector3& localVector) const {
    return localToWorldMatrix().multiplyVector(localVector);
}

Vector3 Transform::inverseTransformVector(const Vector3& worldVector) const {
    return worldToLocalMatrix().multiplyVector(worldVector);
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    updateWorld();
    return world_;
}

Matrix4x4 Transform::worldToLocalMatrix() const {
    // This call must come before the test, because updating the world matrix resets inverseValid_.
    const Matrix4x4& world = localToWorldMatrix();
    if (!inverseValid_) {
        inverse_ = world.inverse();
        inverseValid_ = true;
    }
    return inverse_;
}

Transform* Transform::parent() const {
    GameObject* p = gameObject().parent();
    return p ? &p->transform() : nullptr;
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    GameObject& self = gameObject();
    GameObject* target = newParent ? &newParent->gameObject() : nullptr;
    if (target == self.parent())
        return;
    if (target && target->isUnder(self)) {
        Log::warning("'{}': cannot become a child of its own descendant '{}'", self.name(), target->name());
        return;
    }
    if (target && target->scene() != self.scene()) {
        Log::warning("'{}': cannot move under '{}' of another scene or a template", self.name(),
                     target->name());
        return;
    }
    if (!self.scene()) {
        Log::warning("'{}': dormant objects are not re-parented", self.name());
        return;
    }
    // The world values are read before detaching, while they can still be computed through the old
    // parent.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();

    Scene& scene = *self.scene();
    // The two calls surround the move so that parent() names the old chain first and the new one
    // afterwards.
    moveWatchCounts(parent(), false);
    std::unique_ptr<GameObject> owned = scene.detach(self);
    scene.link(std::move(owned), target);
    moveWatchCounts(parent(), true);

    if (worldPositionStays) {
        const Transform* p = parent();
        // The fields are written directly instead of through the setters, so the single markDirty
        // below covers all three.
        localRotation_ = p ? Quaternion::normalize(Quaternion::inverse(p->rotation()) * worldRot) : worldRot;
        localPosition_ = p ? p->inverseTransformPoint(worldPos) : worldPos;
        if (p) {
            const Vector3 ps = p->lossyScale();
            // Solves parent scale times local scale for the local part: world 6 under 3 gives 2. A
            // zero parent axis gives 0 instead of an infinity.
            auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
            localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
        } else {
            localScale_ = worldScale;
        }
    }
    // Needed even when the local values are kept, since the same local values under another parent
    // can mean a different world scale.
    markDirty(true);
    self.refreshActive(target ? target->activeInHierarchy() : true);
}

void Transform::moveWatchCounts(const Transform* chain, bool add) {
    for (int ch = 0; ch < TransformChanges::ChannelCount; ++ch) {
        TransformChanges* list = TransformChanges::live(static_cast<TransformChanges::Channel>(ch));
        const int64_t below = watch_[ch].below;
        // With 3 below, the old chain is given -3 and the new one +3; a zero count has nothing to
        // move.
        if (list && below > 0)
            list->addBelow(chain, add ? below : -below);
    }
}

size_t Transform::childCount() const {
    return gameObject().childCount();
}

Transform& Transform::child(size_t i) const {
    return gameObject().child(i).transform();
}

Transform* Transform::find(std::string_view path) const {
    // For "arm/hand" the head is "arm" and the rest is looked up below it. If several children
    // share the head's name, a failed search in one goes on to the next. A name without a slash
    // matches direct children alone.
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    const GameObject& go = gameObject();
    for (size_t i = 0; i < go.childCount(); ++i) {
        GameObject& c = go.child(i);
        if (c.name() != head)
            continue;
        if (slash == std::string_view::npos)
            return &c.transform();
        if (Transform* found = c.transform().find(path.substr(slash + 1)))
            return found;
    }
    return nullptr;
}

bool Transform::isChildOf(const Transform& ancestor) const {
    return gameObject().isUnder(ancestor.gameObject());
}

Transform& Transform::root() const {
    const GameObject* o = &gameObject();
    while (o->parent())
        o = o->parent();
    return o->transform();
}

size_t Transform::siblingIndex() const {
    const GameObject& self = gameObject();
    if (const GameObject* p = self.parent()) {
        for (size_t i = 0; i < p->childCount(); ++i)
            if (&p->child(i) == &self)
                return i;
    } else if (self.scene()) {
        const Scene& s = *self.scene();
        for (size_t i = 0; i < s.rootCount(); ++i)
            if (&s.root(i) == &self)
                return i;
    }
    // Reached, for example, by an object with neither parent nor scene.
    return 0;
}

void Transform::setSiblingIndex(size_t index) {
    GameObject& self = gameObject();
    GameObject* p = self.parent();
    if (!p)
        return; // root order follows creation
    auto& siblings = p->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == &self; });
    std::unique_ptr<GameObject> owned = std::move(*it);
    siblings.erase(it);
    // Clamped after the removal, so the index is the final position: moving the first of four
    // siblings to 9 leaves three, gives 3 and puts it last.
    index = std::min(index, siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(owned));
}

} // namespace kx
