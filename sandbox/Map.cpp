#include "sandbox/Map.h"

namespace kx {

Map::UnitRecord::UnitRecord(int32_t prefab, float px, float py, float pz, float qx, float qy, float qz,
                            float qw)
    : prefabIndex(prefab), positionX(px), positionY(py), positionZ(pz), quaternionX(qx), quaternionY(qy),
      quaternionZ(qz), quaternionW(qw) {}

const RecordClass<Map::UnitRecord>& Map::UnitRecord::recordClass() {
    using R = UnitRecord;
    static const auto cls = RecordClass<R>("Map+UnitRecord")
                                .field("prefabIndex", &R::prefabIndex)
                                .field("positionX", &R::positionX)
                                .field("positionY", &R::positionY)
                                .field("positionZ", &R::positionZ)
                                .field("quaternionX", &R::quaternionX)
                                .field("quaternionY", &R::quaternionY)
                                .field("quaternionZ", &R::quaternionZ)
                                .field("quaternionW", &R::quaternionW)
                                .field("props", &R::props);
    return cls;
}

Map::CustomUnitRecord::CustomUnitRecord(std::shared_ptr<CustomKranixRecord> robot,
                                        std::shared_ptr<UnitRecord> unit, float px, float py, float pz,
                                        float qx, float qy, float qz, float qw)
    : customKranixRecord(std::move(robot)), unitRecord(std::move(unit)), positionX(px), positionY(py),
      positionZ(pz), quaternionX(qx), quaternionY(qy), quaternionZ(qz), quaternionW(qw) {}

const RecordClass<Map::CustomUnitRecord>& Map::CustomUnitRecord::recordClass() {
    using R = CustomUnitRecord;
    static const auto cls = RecordClass<R>("Map+CustomUnitRecord")
                                .field("customKranixRecord", &R::customKranixRecord)
                                .field("unitRecord", &R::unitRecord)
                                .field("positionX", &R::positionX)
                                .field("positionY", &R::positionY)
                                .field("positionZ", &R::positionZ)
                                .field("quaternionX", &R::quaternionX)
                                .field("quaternionY", &R::quaternionY)
                                .field("quaternionZ", &R::quaternionZ)
                                .field("quaternionW", &R::quaternionW);
    return cls;
}

Map::ObjectRecord::ObjectRecord(int32_t prefab, float s, float px, float py, float pz, float qx, float qy,
                                float qz, float qw)
    : prefabIndex(prefab), scale(s), positionX(px), positionY(py), positionZ(pz), quaternionX(qx),
      quaternionY(qy), quaternionZ(qz), quaternionW(qw) {}

const RecordClass<Map::ObjectRecord>& Map::ObjectRecord::recordClass() {
    using R = ObjectRecord;
    static const auto cls = RecordClass<R>("Map+ObjectRecord")
                                .field("prefabIndex", &R::prefabIndex)
                                .field("scale", &R::scale)
                                .field("positionX", &R::positionX)
                                .field("positionY", &R::positionY)
                                .field("positionZ", &R::positionZ)
                                .field("quaternionX", &R::quaternionX)
                                .field("quaternionY", &R::quaternionY)
                                .field("quaternionZ", &R::quaternionZ)
                                .field("quaternionW", &R::quaternionW)
                                .field("props", &R::props);
    return cls;
}

Map::Map(std::string name) : mapName(std::move(name)) {
    setDescription("");
    setTerrain(1);
    setLighting(0);
    setVictoryCondition(0);
    setTimeLimit(60);
    setPlayerTeam(0);
    setTimeControlsLock(false);
    enableHealthBars();
    disableSeeThroughWalls();
    disableFriendlyFire();
}

void Map::setCamInitPos(float x, float y, float z) {
    camInitPosX = x;
    camInitPosY = y;
    camInitPosZ = z;
}

void Map::setCamInitRot(float x, float y, float z) {
    camInitRotX = x;
    camInitRotY = y;
    camInitRotZ = z;
}

const RecordClass<Map>& Map::recordClass() {
    static const auto cls = RecordClass<Map>("Map")
                                .field("mapName", &Map::mapName)
                                .field("camInitPosX", &Map::camInitPosX)
                                .field("camInitPosY", &Map::camInitPosY)
                                .field("camInitPosZ", &Map::camInitPosZ)
                                .field("camInitRotX", &Map::camInitRotX)
                                .field("camInitRotY", &Map::camInitRotY)
                                .field("camInitRotZ", &Map::camInitRotZ)
                                .field("props", &Map::props)
                                .field("unitRecords", &Map::unitRecords)
                                .field("customUnitRecords", &Map::customUnitRecords)
                                .field("objectRecords", &Map::objectRecords);
    return cls;
}

} // namespace kx
