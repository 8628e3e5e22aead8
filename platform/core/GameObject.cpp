/*
 * Builds the object tree and keeps each object's cached activeInHierarchy_ in step with its own
 * flag and its parent's. Callbacks run only for objects that have a scene: attach, refreshActive
 * and wakeTree all go through wake, while deactivation goes through sleep. Dormant trees get their
 * flags through syncActiveFlags and their callbacks later, once setScene and wakeTree have gone
 * over them. Callbacks may change the tree while it is being walked, so the walks re-read state at
 * each step.
 */
#include "platform/core/GameObject.h"

#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

namespace kx {

GameObject::GameObject(std::string name) : GameObject(std::move(name), true) {}

// The transform is put in by hand rather than through attach, with the type_ that addComponent
// would otherwise set. Without it transform_ stays null, and transform() must not be called until
// one is in place.
GameObject::GameObject(std::string name, bool withTransform) : name_(std::move(name)) {
    if (withTransform) {
        auto t = std::make_unique<Transform>();
        t->type_ = &componentTypeOf<Transform>();
        t->gameObject_ = this;
        transform_ = t.get();
        components_.push_back(std::move(t));
    }
}

GameObject::~GameObject() {
    // Children first, then components, the transform last.
    children_.clear();
    // Popping from the back fixes the order, which clear() does not promise, and leaves index 0
    // for last.
    while (!components_.empty())
        components_.pop_back();
}

GameObject& GameObject::create(std::string name) {
    Scene& scene = Engine::current().scene();
    return scene.adopt(std::make_unique<GameObject>(std::move(name)), nullptr);
}

GameObject& GameObject::create(std::string name, GameObject& parent) {
    auto object = std::make_unique<GameObject>(std::move(name));
    // Under a dormant parent the object is only linked and its flag worked out, with no callbacks.
    // The reference is taken first because the move empties the pointer.
    if (!parent.isLive()) {
        GameObject& ref = *object;
        object->parent_ = &parent;
        parent.children_.push_back(std::move(object));
        ref.syncActiveFlags(parent.activeInHierarchy_);
        return ref;
    }
    return parent.scene_->adopt(std::move(object), &parent);
}

std::unique_ptr<GameObject> GameObject::createDormant(std::string name) {
    return std::make_unique<GameObject>(std::move(name));
}

namespace {

template <typename Pred>
GameObject* findInTree(GameObject& o, const Pred& pred) {
    // An inactive object hides its whole subtree, since no descendant can be active in the
    // hierarchy below it.
    if (!o.activeInHierarchy())
        return nullptr;
    if (pred(o))
        return &o;
    for (size_t i = 0; i < o.childCount(); ++i)
        if (GameObject* found = findInTree(o.child(i), pred))
            return found;
    return nullptr;
}

template <typename Pred>
GameObject* findInScene(const Pred& pred) {
    Scene& scene = Engine::current().scene();
    for (size_t i = 0; i < scene.rootCount(); ++i)
        if (GameObject* found = findInTree(scene.root(i), pred))
            return found;
    return nullptr;
}

} // namespace

GameObject* GameObject::find(std::string_view name) {
    return findInScene([name](const GameObject& o) { return o.name() == name; });
}

GameObject* GameObject::findWithTag(std::string_view tag) {
    return findInScene([tag](const GameObject& o) { return o.tag() == tag; });
}

void GameObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::warning("GameObject '{}': layer {} out of range 0-31, ignored", name_, layer);
        return;
    }
    // Only a real change counts; setting the same layer again leaves the counter alone.
    if (layer != layer_)
        ++layerChanges_;
    layer_ = layer;
}

Transform& GameObject::transform() const {
    return *transform_;
}

size_t GameObject::indexOf(const Component& component) const {
    for (size_t i = 0; i < components_.size(); ++i)
        if (components_[i].get() == &component)
            return i;
    // A component that isn't found also gives 0, the transform's index, so pass only components of
    // this object.
    return 0;
}

bool GameObject::isUnder(const GameObject& ancestor) const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (o == &ancestor)
            return true;
    return false;
}

void GameObject::setActive(const Handle<GameObject>& object, bool active) {
    GameObject* o = object.get();
    if (o != nullptr && !o->isPendingDestroy())
        o->setActive(active);
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active)
        return;
    activeSelf_ = active;
    // A root counts as being under an active parent. Under an inactive parent only activeSelf_
    // changes: false && true is still false, so refreshActive returns at once and the new value
    // takes effect when the parent is activated.
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

Component& GameObject::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.gameObject_ = this;
    components_.push_back(std::move(component));
    // In a live, active object awake and onEnable run before attach returns. In a dormant one the
    // sequence number comes from setScene and the callbacks from wakeTree.
    if (scene_) {
        c.sequence_ = scene_->nextSequence();
        if (activeInHierarchy_)
            wake(c);
    }
    return c;
}

void GameObject::wake(Component& c) {
    if (c.dead_ || !activeInHierarchy_)
        return;
    // Flags are set before their callbacks, so a nested wake from inside awake or onEnable doesn't
    // run the same callback twice.
    if (!c.awoken_) {
        c.awoken_ = true;
        c.awake();
    }
    // Everything is tested again because awake may have disabled the component, destroyed it or
    // deactivated the object.
    if (c.enabled_ && !c.enabledCalled_ && activeInHierarchy_ && !c.dead_) {
        c.enabledCalled_ = true;
        c.onEnable();
        scene_->componentEnabled(c);
    }
}

// onDisable runs only to match an earlier onEnable, but routines are stopped even for a component
// that was not enabled.
void GameObject::sleep(Component& c) {
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.onDisable();
    }
    c.stopAllRoutines();
}

void GameObject::refreshActive(bool parentActive) {
    const bool active = parentActive && activeSelf_;
    if (active == activeInHierarchy_)
        return;
    activeInHierarchy_ = active;
    // If a callback flips the state, the nested refreshActive has already dealt with the
    // components, so this loop stops. For example, an onEnable that calls setActive(false) puts
    // them all to sleep, and the outer loop must not wake the rest.
    if (scene_) {
        // Index loops: callbacks may add components or children.
        for (size_t i = 0; i < components_.size() && activeInHierarchy_ == active; ++i) {
            if (active)
                wake(*components_[i]);
            else
                sleep(*components_[i]);
        }
    }
    // Children get the current flag, not the local one, as a callback may have changed it. Those
    // already in the right state return at once.
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->refreshActive(activeInHierarchy_);
}

void GameObject::syncActiveFlags(bool parentActive) {
    activeInHierarchy_ = parentActive && activeSelf_;
    for (auto& child : children_)
        child->syncActiveFlags(activeInHierarchy_);
}

// The scene must not be null. Numbers are handed out to this object's components first, then
// depth-first through the children.
void GameObject::setScene(Scene* scene) {
    scene_ = scene;
    for (auto& c : components_)
        c->sequence_ = scene->nextSequence();
    for (auto& child : children_)
        child->setScene(scene);
}

// Parents wake before their children. Objects that callbacks add on the way may be visited again,
// which is harmless because wake skips callbacks already made.
void GameObject::wakeTree() {
    if (!activeInHierarchy_ || !scene_)
        return;
    for (size_t i = 0; i < components_.size() && activeInHierarchy_; ++i)
        wake(*components_[i]);
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->wakeTree();
}

} // namespace kx
