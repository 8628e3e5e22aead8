/*
 * Holds a map as plain data: named fields for what each record has, and Props tables of numbered
 * values behind typed accessors for the settings. Lists are handed over whole through the setters
 * and read back through the getters. The records are held by shared pointer, so a change made
 * through one holder is seen by the others. A key has meaning only within its own table: key 0 is
 * the team of a unit, the mass of an object and the description of a map. A getter and its setter
 * must agree on both number and type.
 */
#pragma once

#include "foundation/core/PropertyTable.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "robots/files/CustomKranixRecord.h"

#include <memory>
#include <string>
#include <vector>

namespace kx {

// A sandbox map: its name, the camera's start pose, the map settings and everything placed on
// it. This is the map file; the scene is built from it and rebuilt into it.
class Map {
public:
    // One placed preset unit.
    class UnitRecord {
    public:
        // Leaves everything at zero, so the pose has to be filled in before it is used.
        UnitRecord() = default;
        // Seven floats follow the index, so two swapped arguments still compile. The order is
        // position x, y, z and then quaternion x, y, z, w.
        UnitRecord(int32_t prefabIndex, float px, float py, float pz, float qx, float qy, float qz, float qw);

        int32_t prefabIndex = 0;
        float positionX = 0.0f, positionY = 0.0f, positionZ = 0.0f;
        // All zeros is no rotation at all: the identity would need a w of 1.
        float quaternionX = 0.0f, quaternionY = 0.0f, quaternionZ = 0.0f, quaternionW = 0.0f;
        // Holds keys 0 to 8, read and written by the accessors below. The field table sees it as
        // one field.
        Props props;

        static const RecordClass<UnitRecord>& recordClass();

        int32_t getPrefabIndex() const { return prefabIndex; }
        Vector3 getPosition() const { return {positionX, positionY, positionZ}; }
        Quaternion getQuaternion() const { return {quaternionX, quaternionY, quaternionZ, quaternionW}; }

        // The numbers are part of the stored data. Giving a setting another key would leave values
        // saved under the old one unread, or read as something else.
        int32_t getTeam() const { return PropertyTable::getInt(props, 0); }
        void setTeam(int32_t v) { PropertyTable::setInt(props, 0, v); }
        float getDamageMultiplier() const { return PropertyTable::getFloat(props, 1); }
        void setDamageMultiplier(float v) { PropertyTable::setFloat(props, 1, v); }
        float getHealthMultiplier() const { return PropertyTable::getFloat(props, 2); }
        void setHealthMultiplier(float v) { PropertyTable::setFloat(props, 2, v); }
        float getShootingRange() const { return PropertyTable::getFloat(props, 3); }
        void setShootingRange(float v) { PropertyTable::setFloat(props, 3, v); }
        float getVision() const { return PropertyTable::getFloat(props, 4); }
        void setVision(float v) { PropertyTable::setFloat(props, 4, v); }
        float getShootingDeviation() const { return PropertyTable::getFloat(props, 5); }
        void setShootingDeviation(float v) { PropertyTable::setFloat(props, 5, v); }
        // Idle behaviour as stored: 1 patrol, anything else guard.
        int32_t getAIMode() const { return PropertyTable::getInt(props, 6); }
        // Meant for the result of AIModeSelect::convertToInt. Nothing is checked here, and a
        // stored 2 would come back from convertFromInt as guard.
        void setAIMode(int32_t v) { PropertyTable::setInt(props, 6, v); }
        float getStunResistance() const { return PropertyTable::getFloat(props, 7); }
        void setStunResistance(float v) { PropertyTable::setFloat(props, 7, v); }
        float getReactionTime() const { return PropertyTable::getFloat(props, 8); }
        void setReactionTime(float v) { PropertyTable::setFloat(props, 8, v); }
    };

    // One placed user-built robot: the whole robot record, its unit record and its pose.
    class CustomUnitRecord {
    public:
        // Both pointers are null after this, so they must be set before anything reads through
        // them.
        CustomUnitRecord() = default;
        CustomUnitRecord(std::shared_ptr<CustomKranixRecord> robot, std::shared_ptr<UnitRecord> unit,
                         float px, float py, float pz, float qx, float qy, float qz, float qw);

        std::shared_ptr<CustomKranixRecord> customKranixRecord;
        // Carries the team, multipliers and other settings. It also has a pose of its own, and
        // nothing in this class keeps that in step with the pose below.
        std::shared_ptr<UnitRecord> unitRecord;
        float positionX = 0.0f, positionY = 0.0f, positionZ = 0.0f;
        float quaternionX = 0.0f, quaternionY = 0.0f, quaternionZ = 0.0f, quaternionW = 0.0f;

        static const RecordClass<CustomUnitRecord>& recordClass();

        const std::shared_ptr<CustomKranixRecord>& getCustomKranixRecord() const {
            return customKranixRecord;
        }
        // The pointer cannot be replaced through this reference, but the record behind it can be
        // changed.
        const std::shared_ptr<UnitRecord>& getUnitRecord() const { return unitRecord; }
        Vector3 getPosition() const { return {positionX, positionY, positionZ}; }
        Quaternion getQuaternion() const { return {quaternionX, quaternionY, quaternionZ, quaternionW}; }
    };

    // One placed map object (block, gem, rock, plant, destination area...).
    class ObjectRecord {
    public:
        ObjectRecord() = default;
        // Unlike the unit record, this one takes the scale second, ahead of the position.
        ObjectRecord(int32_t prefabIndex, float scale, float px, float py, float pz, float qx, float qy,
                     float qz, float qw);

        int32_t prefabIndex = 0;
        // One factor for all axes. It is 0 until set, which would shrink the object to nothing;
        // IObject::getObjectRecord passes the world scale.
        float scale = 0.0f;
        float positionX = 0.0f, positionY = 0.0f, positionZ = 0.0f;
        float quaternionX = 0.0f, quaternionY = 0.0f, quaternionZ = 0.0f, quaternionW = 0.0f;
        // Holds keys 0 to 3. IObject::getObjectRecord leaves it empty and each kind adds its own
        // values, as Block does with all four.
        Props props;

        static const RecordClass<ObjectRecord>& recordClass();

        int32_t getPrefabIndex() const { return prefabIndex; }
        float getScale() const { return scale; }
        Vector3 getPosition() const { return {positionX, positionY, positionZ}; }
        Quaternion getQuaternion() const { return {quaternionX, quaternionY, quaternionZ, quaternionW}; }

        // Block mass, or the amount of a silver or gold gem.
        int32_t getMass() const { return PropertyTable::getInt(props, 0); }
        // Stored as a whole number; a dynamic block turns it into a float for its body when battle
        // starts.
        void setMass(int32_t v) { PropertyTable::setInt(props, 0, v); }
        // Block health, or the amount of a health gem.
        float getHealth() const { return PropertyTable::getFloat(props, 1); }
        void setHealth(float v) { PropertyTable::setFloat(props, 1, v); }
        bool dynamic() const { return PropertyTable::getFlag(props, 2); }
        // Together with key 3 this decides what a block becomes in battle. With both off it loses
        // its body and its navigation obstacle; with only destructable on it loses the body but
        // keeps the obstacle.
        void setDynamic(bool v) { PropertyTable::setFlag(props, 2, v); }
        bool destructable() const { return PropertyTable::getFlag(props, 3); }
        void setDestructable(bool v) { PropertyTable::setFlag(props, 3, v); }
    };

    // A new map: the camera defaults and the settings keys 0..9 in ascending order.
    explicit Map(std::string name = {});

    std::string mapName;
    // These start values come from here and not from the constructor, which sets only the name and
    // the settings.
    float camInitPosX = -20.0f, camInitPosY = 7.0f, camInitPosZ = 0.0f;
    // Three angles, one for each axis, where the records use a quaternion.
    float camInitRotX = 30.0f, camInitRotY = 90.0f, camInitRotZ = 0.0f;
    // Holds the map settings under keys 0 to 9, apart from the tables of the records below.
    Props props;
    std::vector<std::shared_ptr<UnitRecord>> unitRecords;
    // Kept apart from the preset units because each entry brings its whole robot along, not just
    // an index.
    std::vector<std::shared_ptr<CustomUnitRecord>> customUnitRecords;
    std::vector<std::shared_ptr<ObjectRecord>> objectRecords;

    static const RecordClass<Map>& recordClass();

    const std::string& getMapName() const { return mapName; }
    // Taken by value and moved, so a temporary name is not copied again.
    void setMapName(std::string name) { mapName = std::move(name); }
    Vector3 getCamInitPos() const { return {camInitPosX, camInitPosY, camInitPosZ}; }
    void setCamInitPos(float x, float y, float z);
    Vector3 getCamInitRot() const { return {camInitRotX, camInitRotY, camInitRotZ}; }
    void setCamInitRot(float x, float y, float z);
    // This refers to the map's own list, so setUnitRecords changes what it shows and ends any loop
    // still running over it. Copy the list to keep it.
    const std::vector<std::shared_ptr<UnitRecord>>& getUnitRecords() const { return unitRecords; }
    void setUnitRecords(std::vector<std::shared_ptr<UnitRecord>> list) { unitRecords = std::move(list); }
    const std::vector<std::shared_ptr<CustomUnitRecord>>& getCustomUnitRecords() const {
        return customUnitRecords;
    }
    // Replaces the list as a whole. Records that nobody else holds are freed with the old one.
    void setCustomUnitRecords(std::vector<std::shared_ptr<CustomUnitRecord>> list) {
        customUnitRecords = std::move(list);
    }
    const std::vector<std::shared_ptr<ObjectRecord>>& getObjectRecords() const { return objectRecords; }
    void setObjectRecords(std::vector<std::shared_ptr<ObjectRecord>> list) {
        objectRecords = std::move(list);
    }

    // Returned by value, so the text stays valid after the description is changed.
    std::string getDescription() const { return PropertyTable::getText(props, 0); }
    void setDescription(std::string text) { PropertyTable::setText(props, 0, std::move(text)); }
    int32_t getTerrain() const { return PropertyTable::getInt(props, 1); }
    // A new map starts at terrain 1, while its lighting and victory condition start at 0.
    void setTerrain(int32_t v) { PropertyTable::setInt(props, 1, v); }
    int32_t getLighting() const { return PropertyTable::getInt(props, 2); }
    void setLighting(int32_t v) { PropertyTable::setInt(props, 2, v); }
    int32_t getVictoryCondition() const { return PropertyTable::getInt(props, 3); } // 0..4
    // Stored as given, so the caller has to stay within 0 to 4.
    void setVictoryCondition(int32_t v) { PropertyTable::setInt(props, 3, v); }
    int32_t getTimeLimit() const { return PropertyTable::getInt(props, 4); } // whole seconds
    // A new map gets 60, one minute of battle.
    void setTimeLimit(int32_t v) { PropertyTable::setInt(props, 4, v); }
    int32_t getPlayerTeam() const {
        return PropertyTable::getInt(props, 5);
    } // 0 red, 1 blue, 2 gold, 3 green
    void setPlayerTeam(int32_t v) { PropertyTable::setInt(props, 5, v); }
    bool getTimeControlsLock() const { return PropertyTable::getFlag(props, 6); }
    void setTimeControlsLock(bool v) { PropertyTable::setFlag(props, 6, v); }
    // A block's health bar needs both this and the controller's showBlockHealth. Block::startExtra
    // reads them at the block's start, so a later change does not reach that block's bar through
    // it.
    bool healthBarsEnabled() const { return PropertyTable::getFlag(props, 7); }
    void enableHealthBars() { PropertyTable::setFlag(props, 7, true); }
    void disableHealthBars() { PropertyTable::setFlag(props, 7, false); }
    // Maps saved before keys 8 and 9 existed read as "no".
    bool canSeeThroughWalls() const { return PropertyTable::getFlag(props, 8); }
    void enableSeeThroughWalls() { PropertyTable::setFlag(props, 8, true); }
    void disableSeeThroughWalls() { PropertyTable::setFlag(props, 8, false); }
    bool friendlyFire() const { return PropertyTable::getFlag(props, 9); }
    void enableFriendlyFire() { PropertyTable::setFlag(props, 9, true); }
    // The constructor calls this too, so a new map and one saved without key 9 both read as off.
    void disableFriendlyFire() { PropertyTable::setFlag(props, 9, false); }
};

} // namespace kx
