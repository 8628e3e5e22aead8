/*
 * Owns a tree of objects and drives the callbacks of their components. link puts an object into
 * the tree and makeLive wakes it; enabled components queue in pendingStart_, and flushStarts
 * starts them and enters them in the phase lists that dispatch walks. Destruction is deferred:
 * queueDestroy marks and records ids, and flushDestroyed runs the callbacks, takes the dead out of
 * the tree and the lists, and frees them last. The lists hold raw pointers, so they must be
 * compacted before that memory goes.
 */
#include "platform/core/Scene.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

#include <algorithm>

namespace kx {

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() {
    destroyAll();
}

size_t Scene::objectCount() const {
    size_t n = 0;
    auto count = [&n](const GameObject& o, auto& self) -> void {
        ++n;
        for (size_t i = 0; i < o.childCount(); ++i)
            self(o.child(i), self);
    };
    for (const auto& r : roots_)
        count(*r, count);
    return n;
}

GameObject& Scene::link(std::unique_ptr<GameObject> object, GameObject* parent) {
    GameObject& ref = *object;
    ref.parent_ = parent;
    if (parent)
        parent->children_.push_back(std::move(object));
    else
        roots_.push_back(std::move(object));
    // The cached world matrix was computed for another place in the tree, so it has to be rebuilt
    // under the new parent.
    ref.transform().markDirty();
    return ref;
}

void Scene::makeLive(GameObject& object) {
    object.syncActiveFlags(object.parent_ ? object.parent_->activeInHierarchy_ : true);
    // An object that already has a scene is not woken twice. While the scene is being built
    // nothing wakes here; finishBuilding calls this again for the roots.
    if (object.scene_ || building_ || (object.parent_ && !object.parent_->scene_))
        return;
    object.setScene(this);
    object.wakeTree();
}

GameObject& Scene::adopt(std::unique_ptr<GameObject> object, GameObject* parent) {
    GameObject& ref = link(std::move(object), parent);
    makeLive(ref);
    return ref;
}

std::unique_ptr<GameObject> Scene::detach(GameObject& object) {
    auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == &object; });
    std::unique_ptr<GameObject> owned = std::move(*it);
    siblings.erase(it);
    // This must come before parent_ is cleared, because it finds the parent through it; otherwise
    // the old parent's clean list would keep pointing at this transform.
    object.transform().leaveParentList();
    object.parent_ = nullptr;
    return owned;
}

void Scene::finishBuilding() {
    building_ = false;
    // The size is read again on each step, since a creation callback may add roots and reallocate
    // the vector.
    for (size_t i = 0; i < roots_.size(); ++i)
        makeLive(*roots_[i]);
}

void Scene::componentEnabled(Component& c) {
    // A component that has started is already in its phase lists, so enabling it again adds
    // nothing.
    if (!c.started_)
        pendingStart_.push_back(&c);
}

void Scene::flushStarts() {
    // Index loop: a start may create objects, which start in the same pass.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        // A component enabled, disabled and enabled again before this pass is queued twice;
        // started_ makes the second entry a no-op.
        if (c->started_ || c->dead_ || c->isPendingDestroy() || !c->isActiveAndEnabled())
            continue; // a component switched off again rejoins when it is next enabled
        // Set before start runs, so a component that switches itself off and on inside start is
        // not queued again.
        c->started_ = true;
        const uint8_t phases = c->type_->phases;
        if (phases & ComponentType::Update)
            update_.push_back(c);
        if (phases & ComponentType::FixedUpdate)
            fixedUpdate_.push_back(c);
        if (phases & ComponentType::LateUpdate)
            lateUpdate_.push_back(c);
        c->start();
    }
    pendingStart_.clear();
}

void Scene::dispatch(std::vector<Component*>& list, void (Component::*fn)()) {
    // The length is taken once, so components appended during the pass wait for the next one.
    // Disabled or dying components keep their place and are skipped, which preserves the order.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c->enabled_ && !c->dead_ && !c->pendingDestroy_ && c->gameObject_->activeInHierarchy_ &&
            !c->gameObject_->pendingDestroy_)
            (c->*fn)();
    }
}

void Scene::dispatchUpdate() {
    dispatch(update_, &Component::update);
}
void Scene::dispatchFixedUpdate() {
    dispatch(fixedUpdate_, &Component::fixedUpdate);
}
void Scene::dispatchLateUpdate() {
    dispatch(lateUpdate_, &Component::lateUpdate);
}

void Scene::queueDestroy(Object& object, double dueTime) {
    if (dueTime > 0.0) {
        // The object is not marked yet and runs normally until it is due. Its id is stored instead
        // of a pointer because it may be destroyed earlier by other means.
        delayedDestroy_.push_back({object.id(), dueTime});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(&object)) {
        // The whole subtree is marked although just the root is queued, so dispatch skips the
        // descendants from now on.
        auto mark = [](GameObject& o, auto& self) -> void {
            o.pendingDestroy_ = true;
            for (auto& child : o.children_)
                self(*child, self);
        };
        mark(*go, mark);
    } else if (auto* c = dynamic_cast<Component*>(&object)) {
        c->pendingDestroy_ = true;
    }
    destroyQueue_.push_back(object.id());
}

void Scene::retire(GameObject& object) {
    // An object can be queued twice, or queued after its parent, whose retirement has already
    // covered it.
    if (object.retired_)
        return;
    // Switch the tree off as deactivation would, then tell every woken component it is going.
    object.activeSelf_ = false;
    object.refreshActive(false);
    auto farewell = [](GameObject& o, auto& self) -> void {
        o.retired_ = true;
        o.pendingDestroy_ = true;
        for (size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            if (c.dead_)
                continue;
            // Set before onDestroy, so a callback that destroys the same component again finds it
            // dead and does not run twice.
            c.dead_ = true;
            if (c.awoken_)
                c.onDestroy();
            c.stopAllRoutines();
        }
        for (size_t i = 0; i < o.children_.size(); ++i)
            self(*o.children_[i], self);
    };
    farewell(object, farewell);
    listsDirty_ = true;
    retiredRoots_.push_back(&object);
}

void Scene::sweepRetired(std::vector<std::unique_ptr<GameObject>>& graveyard) {
    // One pass per sibling list, so destroying many siblings at once stays linear.
    std::vector<std::vector<std::unique_ptr<GameObject>>*> lists;
    // Lists are addressed through the parent object, which stays at the same address even when its
    // owning pointer moves to the graveyard.
    for (GameObject* o : retiredRoots_)
        lists.push_back(o->parent_ ? &o->parent_->children_ : &roots_);
    std::sort(lists.begin(), lists.end());
    // Ten destroyed siblings add the same list ten times; one copy is left, so no list is walked
    // after its entries have been moved out.
    lists.erase(std::unique(lists.begin(), lists.end()), lists.end());
    for (auto* list : lists) {
        for (auto& entry : *list)
            if (entry->retired_)
                graveyard.push_back(std::move(entry));
        std::erase(*list, nullptr);
    }
    retiredRoots_.clear();
}

void Scene::retire(Component& component, std::vector<std::unique_ptr<Component>>& graveyard) {
    if (component.dead_)
        return;
    GameObject& owner = *component.gameObject_;
    if (component.enabledCalled_) {
        // Cleared before the call, so onDisable answers an earlier enable once and is not repeated
        // if the callback leads back here.
        component.enabledCalled_ = false;
        component.onDisable();
    }
    component.dead_ = true;
    if (component.awoken_)
        component.onDestroy();
    component.stopAllRoutines();
    listsDirty_ = true;
    // Looked up after the callbacks, which may have changed the vector. The graveyard keeps the
    // component alive until flushDestroyed returns.
    auto it = std::find_if(owner.components_.begin(), owner.components_.end(),
                           [&](const auto& c) { return c.get() == &component; });
    graveyard.push_back(std::move(*it));
    owner.components_.erase(it);
}

void Scene::compactLists() {
    // Reads dead_ through the raw pointers, so this has to run while the graveyards still own the
    // objects.
    auto deadOrGone = [](const Component* c) { return c->dead_; };
    std::erase_if(pendingStart_, deadOrGone);
    std::erase_if(update_, deadOrGone);
    std::erase_if(fixedUpdate_, deadOrGone);
    std::erase_if(lateUpdate_, deadOrGone);
    listsDirty_ = false;
}

bool Scene::flushDestroyed(double now) {
    for (size_t i = 0; i < delayedDestroy_.size();) {
        if (delayedDestroy_[i].due <= now) {
            // queueDestroy with 0.0 appends to destroyQueue_ and leaves delayedDestroy_ alone, so
            // index i is still right for the erase. An id that no longer resolves is simply
            // dropped.
            if (Object* o = Object::resolve(delayedDestroy_[i].id))
                queueDestroy(*o, 0.0);
            delayedDestroy_.erase(delayedDestroy_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    if (destroyQueue_.empty())
        return false;

    std::vector<std::unique_ptr<GameObject>> deadObjects;
    // Locals are destroyed in reverse order, so separately destroyed components go before the
    // objects that may have owned them.
    std::vector<std::unique_ptr<Component>> deadComponents;
    // Callbacks may destroy more; keep going until nothing is queued.
    while (!destroyQueue_.empty()) {
        std::vector<ObjectId> queue;
        // Swapping leaves destroyQueue_ empty for the callbacks: an object destroyed from an
        // onDestroy lands there and is handled in the next round.
        queue.swap(destroyQueue_);
        for (ObjectId id : queue) {
            Object* o = Object::resolve(id);
            if (auto* go = dynamic_cast<GameObject*>(o))
                retire(*go);
            else if (auto* c = dynamic_cast<Component*>(o))
                retire(*c, deadComponents);
        }
    }
    sweepRetired(deadObjects);
    if (listsDirty_)
        compactLists();

    // Ids go first, so that handles read as none while destructors run.
    auto release = [](GameObject& o, auto& self) -> void {
        o.releaseId();
        for (auto& c : o.components_)
            c->releaseId();
        for (auto& child : o.children_)
            self(*child, self);
    };
    for (auto& o : deadObjects)
        release(*o, release);
    for (auto& c : deadComponents)
        c->releaseId();
    return true;
}

void Scene::destroyAll() {
    delayedDestroy_.clear();
    for (const auto& root : roots_)
        queueDestroy(*root, 0.0);
    // The delayed entries were dropped above, so the time passed here has no effect and the queued
    // roots go now.
    flushDestroyed(0.0);
    pendingStart_.clear();
    update_.clear();
    fixedUpdate_.clear();
    lateUpdate_.clear();
}

} // namespace kx
