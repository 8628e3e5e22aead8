/*
 * Tracks the started map objects and turns them into records for a map. start adds a weak entry
 * and then runs the kind's startExtra, while the system requested in awake empties the list on
 * scene loads.
 */
#include "sandbox/IObject.h"

#include "platform/core/Engine.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Transform.h"

#include <algorithm>

namespace kx {
namespace {

// No map object survives a scene change, so neither do their entries.
class MapObjectRepoReset : public EngineSystem {
public:
    void sceneLoaded(Scene&) override { IObject::clearRepo(); }
};

} // namespace

// The result is a separate list, so the registry may change while a caller walks it. Entries of
// destroyed objects are skipped here but stay in repo.
std::vector<IObject*> IObject::getObjects() {
    std::vector<IObject*> objects;
    objects.reserve(repo.size());
    for (const Handle<IObject>& entry : repo)
        if (IObject* object = entry.get())
            objects.push_back(object);
    return objects;
}

void IObject::removeFromRepo(const IObject* object) {
    const auto it =
        std::find_if(repo.begin(), repo.end(), [&](const Handle<IObject>& h) { return h == object; });
    if (it != repo.end())
        repo.erase(it);
}

std::shared_ptr<Map::ObjectRecord> IObject::getObjectRecord() const {
    const Transform& t = transform();
    const Vector3 p = t.position();
    const Quaternion q = t.rotation();
    // Scale is uniform, so its x component stands for all three axes.
    return std::make_shared<Map::ObjectRecord>(prefabIndex, t.lossyScale().x, p.x, p.y, p.z, q.x, q.y, q.z,
                                               q.w);
}

std::vector<std::shared_ptr<Map::ObjectRecord>> IObject::getObjectRecords() {
    std::vector<std::shared_ptr<Map::ObjectRecord>> records;
    for (const IObject* object : getObjects())
        records.push_back(object->getObjectRecord());
    return records;
}

void IObject::awake() {
    Engine::current().system<MapObjectRepoReset>();
}

void IObject::start() {
    // The flag is read just once, so doNotAddToRepo has to be called before the object starts.
    if (addToRepo)
        repo.emplace_back(this);
    startExtra();
}

} // namespace kx
