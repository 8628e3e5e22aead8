#pragma once

#include "platform/core/Handle.h"

#include <memory>
#include <string>
#include <vector>

namespace kx {

class Component;
class GameObject;

// The live world of one loaded scene: its root objects and the per-phase callback lists, kept in
// creation order so that every run dispatches in the same order.
class Scene {
public:
    explicit Scene(std::string name);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }
    size_t rootCount() const { return roots_.size(); }
    GameObject& root(size_t i) const { return *roots_[i]; }
    // Every object of the scene, counted now.
    size_t objectCount() const;
    bool isBuilding() const { return building_; }

    // Engine side.
    // Links a dormant tree into the scene (at the root, or under parent); makeLive then runs its
    // creation callbacks unless the scene is still being built or the parent is dormant.
    GameObject& link(std::unique_ptr<GameObject> object, GameObject* parent);
    void makeLive(GameObject& object);
    GameObject& adopt(std::unique_ptr<GameObject> object, GameObject* parent);
    std::unique_ptr<GameObject> detach(GameObject& object);
    void finishBuilding();
    void flushStarts();
    void dispatchUpdate();
    void dispatchFixedUpdate();
    void dispatchLateUpdate();
    void queueDestroy(Object& object, double dueTime);
    // Runs the destruction of everything queued and due; true when something was destroyed.
    bool flushDestroyed(double now);
    void destroyAll();

    void componentEnabled(Component& c);
    void componentAwoken(Component& c);
    uint64_t nextSequence() { return ++sequence_; }

private:
    struct Delayed {
        ObjectId id;
        double due;
    };

    void dispatch(std::vector<Component*>& list, void (Component::*fn)());
    void retire(GameObject& object);
    void sweepRetired(std::vector<std::unique_ptr<GameObject>>& graveyard);
    void retire(Component& component, std::vector<std::unique_ptr<Component>>& graveyard);
    void compactLists();

    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> update_;
    std::vector<Component*> fixedUpdate_;
    std::vector<Component*> lateUpdate_;
    std::vector<ObjectId> destroyQueue_;
    std::vector<GameObject*> retiredRoots_;
    std::vector<Delayed> delayedDestroy_;
    uint64_t sequence_ = 0;
    bool building_ = true;
    bool listsDirty_ = false;
};

} // namespace kx
