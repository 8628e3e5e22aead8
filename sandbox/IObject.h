#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "sandbox/Map.h"

#include <memory>
#include <vector>

namespace kx {

// Base of every placeable map object (blocks, gems, rocks, trees, destination areas), on the
// object's root. It registers itself when it starts and turns itself into a map object record.
class IObject : public Component {
public:
    int prefabIndex = 0;
    bool addToRepo = true;

    // Started map objects in start order. Entries are weak (a destroyed object reads as null until
    // removed) and every scene load empties the list.
    static inline std::vector<Handle<IObject>> repo;

    void setIndex(int index) { prefabIndex = index; }
    // For ghost copies that show what would be placed.
    void doNotAddToRepo() { addToRepo = false; }

    static std::vector<Handle<IObject>>& getRepo() { return repo; }
    // The listed objects that still exist, in registry order.
    static std::vector<IObject*> getObjects();
    static void clearRepo() { repo = {}; }
    static void removeFromRepo(const IObject* object);

    // Template index, uniform scale and world pose; kinds add their own keys.
    virtual std::shared_ptr<Map::ObjectRecord> getObjectRecord() const;
    static std::vector<std::shared_ptr<Map::ObjectRecord>> getObjectRecords();

    // Called on every listed object when a battle starts.
    virtual void activateForBattle() {}
    // Once, when the object starts, after registration.
    virtual void startExtra() = 0;

    // Kinds that override awake call this one.
    void awake() override;
    void start() final;
};

} // namespace kx
