/*
 * Turns a catalogue index into a loaded template, and a template into copies in the scene. An
 * index goes through the row table to a path, then through load() into a cache of weak handles.
 * The createItem overloads all end in the unscaled one that takes a template. The tables are
 * static, so every component shares them, and whichever of start() and getPrefab() runs first
 * fills them.
 */
#include "foundation/catalogue/PrefabsManager.h"

#include "platform/base/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Transform.h"

namespace kx {
namespace {

// Puts a template's scale back when it goes out of scope, also when the copy throws: every later
// copy of the template would otherwise be born at the wrong size.
class ScaleRestorer {
public:
    explicit ScaleRestorer(Transform& transform) : transform_(transform), scale_(transform.localScale()) {}
    ScaleRestorer(const ScaleRestorer&) = delete;
    ScaleRestorer& operator=(const ScaleRestorer&) = delete;
    ~ScaleRestorer() { transform_.setLocalScale(scale_); }

    Vector3 original() const { return scale_; }

private:
    Transform& transform_;
    Vector3 scale_;
};

} // namespace

void PrefabsManager::start() {
    buildTables();
}

void PrefabsManager::buildTables() {
    if (done)
        return;
    done = true;
    intToPrefabName.clear();
    intToPrefab.clear();
    for (const Row& row : catalogueRows())
        intToPrefabName.emplace(row.index, std::string(row.path));
}

GameObject* PrefabsManager::getPrefab(int prefabIndex) {
    // A look-up before the first catalogue component started still finds its row.
    buildTables();
    // The insert doubles as the test for a first ask: added is true only when the index had no
    // entry yet.
    auto [it, added] = intToPrefab.try_emplace(prefabIndex);
    CachedPrefab& entry = it->second;
    // Loads on the first ask, or again when a template once found has since died. A failed load
    // leaves found false, so it is neither retried nor logged again. The reference stays valid
    // because load() does not touch this cache.
    if (added || (entry.found && !entry.prefab))
        entry = load(prefabIndex);
    return entry.prefab.get();
}

PrefabsManager::CachedPrefab PrefabsManager::load(int prefabIndex) {
    const auto row = intToPrefabName.find(prefabIndex);
    if (row == intToPrefabName.end()) {
        Log::warning("PrefabsManager: no template has index {}; items of it are skipped", prefabIndex);
        return {};
    }
    GameObject* prefab = Resources::load(row->second);
    if (!prefab)
        Log::warning("PrefabsManager: template {} '{}' does not exist; items of it are skipped", prefabIndex,
                     row->second);
    return {prefab, prefab != nullptr};
}

GameObject* PrefabsManager::createItem(int prefabIndex, const Vector3& position, const Quaternion& rotation) {
    return createItem(getPrefab(prefabIndex), position, rotation);
}

GameObject* PrefabsManager::createItem(GameObject* prefab, const Vector3& position,
                                       const Quaternion& rotation) {
    // No log here: the look-up that gave none has reported it.
    if (!prefab)
        return nullptr;
    return &Object::instantiate(*prefab, position, rotation);
}

GameObject* PrefabsManager::createItem(int prefabIndex, const Vector3& position, const Quaternion& rotation,
                                       float scale) {
    return createItem(getPrefab(prefabIndex), position, rotation, scale);
}

GameObject* PrefabsManager::createItem(GameObject* prefab, const Vector3& position,
                                       const Quaternion& rotation, float scale) {
    if (!prefab)
        return nullptr;
    // The restorer must read the scale before the next line changes it. With a template scale of 2
    // and a factor of 1.5 the copy is born at 3, and the template returns to 2 once the copy is
    // made.
    ScaleRestorer restorer(prefab->transform());
    prefab->transform().setLocalScale(restorer.original() * scale);
    return createItem(prefab, position, rotation);
}

// Leaves done set, so the rows are not built again.
void PrefabsManager::resetCacheForTests() {
    intToPrefab.clear();
}

} // namespace kx
