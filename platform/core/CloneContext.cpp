/*
 * Copies an object tree in two passes, since a handle may point at an object that is copied later.
 * The first pass walks components and children recursively and files each copy under its
 * original's packed id, while handles are recorded in the context. The second looks up each
 * recorded handle's id and swaps it for the copy's. Active flags are settled last, on the finished
 * tree.
 */
#include "platform/core/CloneContext.h"
#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace kx {

std::unique_ptr<GameObject> CloneContext::cloneTree(const GameObject& original) {
    CloneContext context;
    context.copies_.reserve(256);
    context.handles_.reserve(256);
    // Restored on every way out: a copy constructor that throws must not leave handles pointing
    // at this context once it is gone.
    struct Restore {
        CloneContext* outer = HandleBase::cloning_;
        ~Restore() { HandleBase::cloning_ = outer; }
    } restore;
    HandleBase::cloning_ = &context;
    std::unique_ptr<GameObject> copy = context.copy(original);
    // Ends the recording before remap walks the recorded handles; the destructor then merely
    // repeats this on the normal way out.
    HandleBase::cloning_ = restore.outer;
    context.remap();
    copy->syncActiveFlags(true);
    return copy;
}

std::unique_ptr<GameObject> CloneContext::copy(const GameObject& original) {
    std::unique_ptr<GameObject> copy(new GameObject(original.name_, false));
    copy->tag_ = original.tag_;
    copy->layer_ = original.layer_;
    copy->activeSelf_ = original.activeSelf_;
    copy->activeInHierarchy_ = original.activeInHierarchy_;
    copies_.emplace(original.id().packed(), copy.get());

    copy->components_.reserve(original.components_.size());
    for (const auto& component : original.components_) {
        std::unique_ptr<Component> c = component->type_->clone(*component);
        c->gameObject_ = copy.get();
        c->type_ = component->type_;
        copies_.emplace(component->id().packed(), c.get());
        // The first component is taken as the transform by an unchecked cast, so an object must
        // hold its Transform at index 0.
        if (copy->components_.empty())
            copy->transform_ = static_cast<Transform*>(c.get());
        copy->components_.push_back(std::move(c));
    }
    copy->children_.reserve(original.children_.size());
    for (const auto& child : original.children_) {
        std::unique_ptr<GameObject> c = this->copy(*child);
        c->parent_ = copy.get();
        copy->children_.push_back(std::move(c));
    }
    return copy;
}

void CloneContext::remap() {
    for (HandleBase* handle : handles_) {
        auto it = copies_.find(handle->id_.packed());
        if (it != copies_.end())
            handle->id_ = it->second->id();
    }
}

} // namespace kx
