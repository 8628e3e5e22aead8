#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kx {

class GameObject;

// The catalogue of templates the game creates by number: units and robot bases, robot parts, map
// objects and their previews. Files and palettes hold the index; the catalogue turns it into a
// resource path, loads the template on first use and keeps it. Copies are made at the root of the
// scene; callers attach them where they belong.
//
// A missing template never stops the game: an index with no row, or a row whose path names no
// template, gives none (logged once per index) and the caller skips that item.
class PrefabsManager : public Component {
public:
    struct Row {
        int index;
        std::string_view path;
    };

    // Builds the tables, once per process.
    void start() override;

    // The first call of the process fills the tables; later calls change nothing.
    static void buildTables();
    static bool isDone() { return done; }
    // Every row, index -> resource path (no extension).
    static const std::map<int, std::string>& prefabNames() { return intToPrefabName; }
    // The compiled-in rows, ascending by index.
    static std::span<const Row> catalogueRows();

    // The template of an index, loaded on the first ask and cached; none for an index without a
    // row or a path that names nothing.
    static GameObject* getPrefab(int prefabIndex);

    // A copy at a world position and rotation, without a parent; none when there is no template.
    static GameObject* createItem(int prefabIndex, const Vector3& position, const Quaternion& rotation);
    static GameObject* createItem(GameObject* prefab, const Vector3& position, const Quaternion& rotation);
    // The same, born with the template's own scale times scale, so its start-up code sees the
    // final size. The template keeps its scale.
    static GameObject* createItem(int prefabIndex, const Vector3& position, const Quaternion& rotation,
                                  float scale);
    static GameObject* createItem(GameObject* prefab, const Vector3& position, const Quaternion& rotation,
                                  float scale);

    // Forgets every cached template and which indexes were reported (tests that start a fresh
    // "process"); the rows stay.
    static void resetCacheForTests();

private:
    // A weak reference: templates die with their engine, and the next engine builds them anew.
    struct CachedPrefab {
        Handle<GameObject> prefab;
        bool found = false;
    };

    static CachedPrefab load(int prefabIndex);

    static inline std::map<int, std::string> intToPrefabName;
    static inline std::unordered_map<int, CachedPrefab> intToPrefab;
    static inline bool done = false;
};

} // namespace kx
