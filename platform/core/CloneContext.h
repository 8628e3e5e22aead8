#pragma once

#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace kx {

class GameObject;
class HandleBase;
class Object;

// Deep copy of an object tree. Components are copied through their copy constructors; every
// handle made meanwhile is recorded, and afterwards those that point into the original tree are
// pointed at the matching copies. Handles to anything outside stay shared.
class CloneContext {
public:
    static std::unique_ptr<GameObject> cloneTree(const GameObject& original);

private:
    CloneContext() = default;
    std::unique_ptr<GameObject> copy(const GameObject& original);
    void remap();

    std::unordered_map<uint64_t, Object*> copies_;
    std::unordered_set<HandleBase*> handles_;
    friend class HandleBase;
};

} // namespace kx
