#pragma once

#include "sandbox/Map.h"

#include <memory>
#include <string>
#include <vector>

namespace kx {

// A named group of map objects saved to be placed again as a whole. The origin is the middle of
// the objects' positions across x and z, at their lowest y.
class BuildingPrefab {
public:
    BuildingPrefab() = default;
    BuildingPrefab(std::string name, std::vector<std::shared_ptr<Map::ObjectRecord>> records);

    std::string prefabName;
    std::vector<std::shared_ptr<Map::ObjectRecord>> objectRecords;
    float originX = 0.0f, originY = 0.0f, originZ = 0.0f;

    static const RecordClass<BuildingPrefab>& recordClass();

    const std::string& getName() const { return prefabName; }
    const std::vector<std::shared_ptr<Map::ObjectRecord>>& getObjectRecords() const { return objectRecords; }
    Vector3 getOrigin() const { return {originX, originY, originZ}; }
};

} // namespace kx
