/*
 * Describes how a map and its three kinds of record are laid out for storage, and gives a new map
 * its starting settings. Each recordClass builds its field table on the first call and returns
 * that same table afterwards. The seven pose fields are shared through poseFields, so the three
 * kinds list them alike. Map settings are not fields of their own but numbered entries in props.
 */
#include "sandbox/Map.h"

namespace kx {
namespace {

// The world pose of everything placed on a map, in stream order.
template <typename R>
RecordClass<R>& poseFields(RecordClass<R>& cls) {
    // Any R with these seven members will do, so renaming one in a single record kind stops this
    // from compiling for that kind. The table is returned so that a caller can go on adding
    // fields.
    return cls.field("positionX", &R::positionX)
        .field("positionY", &R::positionY)
        .field("positionZ", &R::positionZ)
        .field("quaternionX", &R::quaternionX)
        .field("quaternionY", &R::quaternionY)
        .field("quaternionZ", &R::quaternionZ)
        .field("quaternionW", &R::quaternionW);
}

} // namespace

// props stays empty here, so whoever makes the record must still set the team, the multipliers and
// the rest.
Map::UnitRecord::UnitRecord(int32_t prefab, float px, float py, float pz, float qx, float qy, float qz,
                            float qw)
    : prefabIndex(prefab), positionX(px), positionY(py), positionZ(pz), quaternionX(qx), quaternionY(qy),
      quaternionZ(qz), quaternionW(qw) {}

const RecordClass<Map::UnitRecord>& Map::UnitRecord::recordClass() {
    using R = UnitRecord;
    // The lambda gives the table a name while it is built, because poseFields needs an object it
    // can refer to and a temporary would not bind.
    static const auto cls = [] {
        RecordClass<R> c("Map+UnitRecord");
        c.field("prefabIndex", &R::prefabIndex);
        // poseFields returns c itself, so props joins the same table right after quaternionW.
        poseFields(c).field("props", &R::props);
        return c;
    }();
    return cls;
}

Map::CustomUnitRecord::CustomUnitRecord(std::shared_ptr<CustomKranixRecord> robot,
                                        std::shared_ptr<UnitRecord> unit, float px, float py, float pz,
                                        float qx, float qy, float qz, float qw)
    : customKranixRecord(std::move(robot)), unitRecord(std::move(unit)), positionX(px), positionY(py),
      positionZ(pz), quaternionX(qx), quaternionY(qy), quaternionZ(qz), quaternionW(qw) {}

const RecordClass<Map::CustomUnitRecord>& Map::CustomUnitRecord::recordClass() {
    using R = CustomUnitRecord;
    static const auto cls = [] {
        RecordClass<R> c("Map+CustomUnitRecord");
        c.field("customKranixRecord", &R::customKranixRecord);
        c.field("unitRecord", &R::unitRecord);
        // There is no props field here, as the settings of a placed robot travel inside
        // unitRecord.
        poseFields(c);
        return c;
    }();
    return cls;
}

Map::ObjectRecord::ObjectRecord(int32_t prefab, float s, float px, float py, float pz, float qx, float qy,
                                float qz, float qw)
    : prefabIndex(prefab), scale(s), positionX(px), positionY(py), positionZ(pz), quaternionX(qx),
      quaternionY(qy), quaternionZ(qz), quaternionW(qw) {}

// The scale sits between the index and the pose, and the numbered values come last.
const RecordClass<Map::ObjectRecord>& Map::ObjectRecord::recordClass() {
    using R = ObjectRecord;
    static const auto cls = [] {
        RecordClass<R> c("Map+ObjectRecord");
        c.field("prefabIndex", &R::prefabIndex);
        c.field("scale", &R::scale);
        poseFields(c).field("props", &R::props);
        return c;
    }();
    return cls;
}

// The setters run through keys 0 to 9, so a new map has a value written for each. The name has a
// default, which makes this the default constructor as well.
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
    // A new map setting needs only a new key in props; a new member of Map has to be added here to
    // be part of the table.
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
