#pragma once

#include "foundation/core/PropertyTable.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "robots/ai/CustomKranixAIFunction.h"
#include "robots/files/CustomKranixComponentRecord.h"
#include "robots/files/TransformSound.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kx {

class CustomKranix;

using PartRecords = std::vector<std::shared_ptr<CustomKranixComponentRecord>>;
using SoundList = std::vector<std::shared_ptr<TransformSound>>;

// A saved robot: the robot-wide values, the AI program, the transformation sounds, the key
// bindings and, per docking space of the base, the tree of placed parts. This is the robot file,
// and the same graph rides inside map files, spawner weapons and undo histories.
class CustomKranixRecord {
public:
    int32_t prefabIndex = 0;
    Props props;
    OrderedMap<int32_t, PartRecords> children; // docking space index -> parts docked on it
    std::vector<std::shared_ptr<CustomKranixAIFunction>> aiFunctions;
    SoundList transformSounds1, detransformSounds1, transformSounds2, detransformSounds2;
    SoundList transformSounds3, detransformSounds3, transformSounds4, detransformSounds4;
    SoundList transformSounds5, detransformSounds5;
    float posX = 0.0f, posY = 0.0f, posZ = 0.0f;
    float quaternionX = 0.0f, quaternionY = 0.0f, quaternionZ = 0.0f, quaternionW = 0.0f;
    std::string attack3Key, attack4Key, attack5Key;
    std::string transformation1Key, transformation2Key, transformation3Key, transformation4Key,
        transformation5Key;
    std::string uprightKey, bellyKey, backKey, balancingKey;
    std::string motion1Key, motion2Key, motion3Key, motion4Key, motion5Key;
    std::string motion6Key, motion7Key, motion8Key, motion9Key, motion10Key;
    bool motion1Checkbox = false, motion2Checkbox = false, motion3Checkbox = false, motion4Checkbox = false,
         motion5Checkbox = false, motion6Checkbox = false, motion7Checkbox = false, motion8Checkbox = false,
         motion9Checkbox = false, motion10Checkbox = false;
    std::string forwardKey, backwardsKey, leftKey, rightKey, turnLeftKey, turnRightKey;
    float camUp = 0.0f;
    float camBack = 0.0f;
    int32_t balancingSpeedVal = 0; // 0..4
    int32_t directionSpeedVal = 0; // 0..4; 5 = no turning force
    float turnSpeed = 0.0f;
    bool shouldLoseBalancingDueToHeight = false;
    float heightOffset = 0.0f;
    float totalMass = 0.0f;
    std::optional<std::string> description;
    int32_t sidewaysStabilityForceLevel = 0; // 0..3

    static const RecordClass<CustomKranixRecord>& recordClass();

    int32_t getPrefabIndex() const { return prefabIndex; }
    void setPrefabIndex(int32_t index) { prefabIndex = index; }
    Vector3 getPos() const { return {posX, posY, posZ}; }
    void setPos(float x, float y, float z);
    void setPos(const Vector3& p) { setPos(p.x, p.y, p.z); }
    Quaternion getQuaternion() const { return {quaternionX, quaternionY, quaternionZ, quaternionW}; }
    void setQuaternion(float x, float y, float z, float w);
    void setQuaternion(const Quaternion& q) { setQuaternion(q.x, q.y, q.z, q.w); }
    const OrderedMap<int32_t, PartRecords>& getChildren() const { return children; }
    void setChildren(OrderedMap<int32_t, PartRecords> table) { children = std::move(table); }

    // Transformation sounds of slot n = 1..5, when it transforms and when it reverses.
    SoundList& transformSounds(int n);
    SoundList& detransformSounds(int n);

    float getInitHealth() const { return PropertyTable::getFloat(props, 0); }
    void setInitHealth(float v) { PropertyTable::setFloat(props, 0, v); }
    int32_t getPrice() const { return PropertyTable::getInt(props, 1); }
    void setPrice(int32_t v) { PropertyTable::setInt(props, 1, v); }
    float getMainBodyMass() const { return PropertyTable::getFloat(props, 2); }
    void setMainBodyMass(float v) { PropertyTable::setFloat(props, 2, v); }
    // (0, 0, 0) for robots saved before the damage target existed.
    Vector3 getDamageTargetPos() const;
    void setDamageTargetPos(float x, float y, float z);
    std::string getAttack1Key() const { return PropertyTable::getText(props, 6, "LMC"); }
    void setAttack1Key(std::string key) { PropertyTable::setText(props, 6, std::move(key)); }
    std::string getAttack2Key() const { return PropertyTable::getText(props, 7, "RMC"); }
    void setAttack2Key(std::string key) { PropertyTable::setText(props, 7, std::move(key)); }
    int32_t getEasyModeMotionSpeed() const { return PropertyTable::getInt(props, 8, 3); }
    void setEasyModeMotionSpeed(int32_t v) { PropertyTable::setInt(props, 8, v); }
    int32_t getEasyModeAI() const { return PropertyTable::getInt(props, 9, 0); }
    void setEasyModeAI(int32_t v) { PropertyTable::setInt(props, 9, v); }

    // The robot's 30 key names and 10 motion switches, into the record and back. Attack keys 1
    // and 2 live in keys 6 and 7, so a record without them gives the robot "LMC" and "RMC".
    void setRecordKeyBindings(const CustomKranix& robot);
    void setKranixKeyBindings(CustomKranix& robot) const;
};

} // namespace kx
