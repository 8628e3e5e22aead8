/*
 * Bundles map object records under a name, works out their common origin once in the constructor
 * and lists the fields to be stored. The origin does not follow later changes to objectRecords.
 */
#include "sandbox/BuildingPrefab.h"

#include <algorithm>

namespace kx {

BuildingPrefab::BuildingPrefab(std::string name, std::vector<std::shared_ptr<Map::ObjectRecord>> records)
    : prefabName(std::move(name)), objectRecords(std::move(records)) {
    // With no records this leaves (0, 1000000, 0); saving is not offered then.
    float minX = 1000000.0f, minY = 1000000.0f, minZ = 1000000.0f;
    float maxX = -1000000.0f, maxZ = -1000000.0f;
    for (const auto& r : objectRecords) {
        // Every entry is dereferenced here, so the list must hold no null records.
        minX = std::min(minX, r->positionX);
        maxX = std::max(maxX, r->positionX);
        minY = std::min(minY, r->positionY);
        minZ = std::min(minZ, r->positionZ);
        maxZ = std::max(maxZ, r->positionZ);
    }
    // This is the middle of the extent, not the average: x positions 2, 3 and 6 give (2 + 6) / 2 =
    // 4. Crowding on one side does not shift it.
    originX = (minX + maxX) / 2.0f;
    originY = minY;
    originZ = (minZ + maxZ) / 2.0f;
}

const RecordClass<BuildingPrefab>& BuildingPrefab::recordClass() {
    static const auto cls = RecordClass<BuildingPrefab>("BuildingPrefab")
                                .field("prefabName", &BuildingPrefab::prefabName)
                                .field("objectRecords", &BuildingPrefab::objectRecords)
                                .field("originX", &BuildingPrefab::originX)
                                .field("originY", &BuildingPrefab::originY)
                                .field("originZ", &BuildingPrefab::originZ);
    return cls;
}

} // namespace kx
