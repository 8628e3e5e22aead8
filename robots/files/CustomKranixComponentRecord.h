/*
 * Holds one docked part in its saved form, with typed access to its settings. Template index, pose
 * and scale are plain fields, while the settings of every part kind share one table, props, in
 * which each kind gives an index its own meaning: index 0 is damage for a weapon but mass for a
 * transformation joint. The accessors pass on no kind, so the caller has to know it before
 * choosing one. Children are records of the same class, so one record carries the whole tree of
 * parts docked beneath it.
 */
#pragma once

#include "foundation/core/PropertyTable.h"
#include "platform/math/Vector3.h"
#include "platform/serialization/RecordClass.h"

#include <memory>
#include <string>
#include <vector>

namespace kx {

// A forward declaration is enough, because the record is held through shared_ptr, which accepts an
// incomplete type.
class CustomKranixRecord;

// The saved form of one part placed on a robot: its template, pose under its docking space,
// scale, the values the player set (keyed by part kind, so the accessor must match the kind)
// and, per docking space of its own, the parts docked there.
class CustomKranixComponentRecord {
public:
    // The indices used by the accessors below are part of the saved form. Moving a setting to
    // another index would make existing files read as something else, so a new setting needs an
    // index its kind does not use yet.
    Props props;
    int32_t prefabIndex = 0;
    // Starts at 0, not 1, so whoever fills a new record has to set it.
    float scale = 0.0f;
    float posX = 0.0f, posY = 0.0f, posZ = 0.0f;
    float rotX = 0.0f, rotY = 0.0f, rotZ = 0.0f;                 // Euler degrees
    std::shared_ptr<CustomKranixRecord> spawnCustomKranixRecord; // spawner weapons only
    // The outer index is the docking space and the inner one the part: children[1][0] is the first
    // part in the second space.
    std::vector<std::vector<std::shared_ptr<CustomKranixComponentRecord>>> children;

    static const RecordClass<CustomKranixComponentRecord>& recordClass();

    int32_t getPrefabIndex() const { return prefabIndex; }
    void setPrefabIndex(int32_t index) { prefabIndex = index; }
    float getScale() const { return scale; }
    void setScale(float s) { scale = s; }
    Vector3 getPos() const { return {posX, posY, posZ}; }
    void setPos(const Vector3& p);
    Vector3 getEulerAngles() const { return {rotX, rotY, rotZ}; }
    void setEulerAngles(const Vector3& e);
    // Null unless a record was set; the reference is to this object's own pointer, so copy it to
    // keep the robot record alive for longer.
    const std::shared_ptr<CustomKranixRecord>& getSpawnCustomKranixRecord() const {
        return spawnCustomKranixRecord;
    }
    void setSpawnCustomKranixRecord(std::shared_ptr<CustomKranixRecord> record);
    // Don't hold a reference to one of the inner lists across addChildren, which may reallocate
    // the outer vector.
    const std::vector<std::vector<std::shared_ptr<CustomKranixComponentRecord>>>& getChildren() const {
        return children;
    }
    // One docking space's parts, appended after the others.
    void addChildren(std::vector<std::shared_ptr<CustomKranixComponentRecord>> list);

    // Shields.
    float getInitHealth() const { return PropertyTable::getFloat(props, 0); }
    // Index 0 also holds joint mass, weapon damage, the collision flag and the first action, so
    // calling this for another kind of part overwrites that value.
    void setInitHealth(float v) { PropertyTable::setFloat(props, 0, v); }

    // Transformation joints.
    std::string getMass() const { return PropertyTable::getText(props, 0); }
    // Joint mass is kept as text, while weapon mass is a whole number and limb mass a float; the
    // three are not interchangeable.
    void setMass(std::string v) { PropertyTable::setText(props, 0, std::move(v)); }
    std::string getTransformationValue() const { return PropertyTable::getText(props, 1); }
    void setTransformationValue(std::string v) { PropertyTable::setText(props, 1, std::move(v)); }
    // In both pairs of times the detransform value comes first: indices 2 and 3 for the animation
    // times, 4 and 5 for the others.
    float getDetransformAnimTime() const { return PropertyTable::getFloat(props, 2); }
    void setDetransformAnimTime(float v) { PropertyTable::setFloat(props, 2, v); }
    float getTransformAnimTime() const { return PropertyTable::getFloat(props, 3); }
    void setTransformAnimTime(float v) { PropertyTable::setFloat(props, 3, v); }
    float getDetransformTime() const { return PropertyTable::getFloat(props, 4); }
    void setDetransformTime(float v) { PropertyTable::setFloat(props, 4, v); }
    float getTransformTime() const { return PropertyTable::getFloat(props, 5); }
    void setTransformTime(float v) { PropertyTable::setFloat(props, 5, v); }
    int32_t getTransformSlot() const { return PropertyTable::getInt(props, 6); }
    void setTransformSlot(int32_t v) { PropertyTable::setInt(props, 6, v); }

    // Weapons. Files from before range and self-aim existed read as range 1000, self-aim on.
    float getDamage() const { return PropertyTable::getFloat(props, 0); }
    void setDamage(float v) { PropertyTable::setFloat(props, 0, v); }
    float getReloadTimeMin() const { return PropertyTable::getFloat(props, 1); }
    void setReloadTimeMin(float v) { PropertyTable::setFloat(props, 1, v); }
    int32_t getWeaponSlot() const { return PropertyTable::getInt(props, 2); }
    void setWeaponSlot(int32_t v) { PropertyTable::setInt(props, 2, v); }
    int32_t getAmmoCount() const { return PropertyTable::getInt(props, 3); }
    void setAmmoCount(int32_t v) { PropertyTable::setInt(props, 3, v); }
    // Whole numbers only: a float handed to the setter loses its fraction.
    int32_t getWeaponMass() const { return PropertyTable::getInt(props, 4); }
    void setWeaponMass(int32_t v) { PropertyTable::setInt(props, 4, v); }
    // The upper reload time sits at index 5, apart from the lower one at 1, so the two can't be
    // reached by counting on from each other.
    float getReloadTimeMax() const { return PropertyTable::getFloat(props, 5); }
    void setReloadTimeMax(float v) { PropertyTable::setFloat(props, 5, v); }
    int32_t getShootingRange() const { return PropertyTable::getInt(props, 6, 1000); }
    void setShootingRange(int32_t v) { PropertyTable::setInt(props, 6, v); }
    bool getSelfAim() const { return PropertyTable::getFlag(props, 7, true); }
    void setSelfAim(bool v) { PropertyTable::setFlag(props, 7, v); }

    // Other body parts.
    bool getCollisionEnabled() const { return PropertyTable::getFlag(props, 0); }
    void setCollisionEnabled(bool v) { PropertyTable::setFlag(props, 0, v); }

    // Motion parts: limbs, wheels and thrusters.
    int32_t getAction(int n) const { return PropertyTable::getInt(props, n - 1); } // n = 1..4
    // Actions 1 to 4 use indices 0 to 3. Nothing checks n here: 5 would land on the limb mass at
    // index 4, and 0 would ask for index -1.
    void setAction(int n, int32_t v) { PropertyTable::setInt(props, n - 1, v); }
    // The numbered forms, here and below, go through the indexed ones, so the index arithmetic
    // stays in one place for each setting.
    int32_t getAction1() const { return getAction(1); }
    int32_t getAction2() const { return getAction(2); }
    int32_t getAction3() const { return getAction(3); }
    int32_t getAction4() const { return getAction(4); }
    void setAction1(int32_t v) { setAction(1, v); }
    void setAction2(int32_t v) { setAction(2, v); }
    void setAction3(int32_t v) { setAction(3, v); }
    void setAction4(int32_t v) { setAction(4, v); }
    float getLimbMass() const { return PropertyTable::getFloat(props, 4); }
    void setLimbMass(float v) { PropertyTable::setFloat(props, 4, v); }
    int32_t getStrength() const { return PropertyTable::getInt(props, 5); }
    void setStrength(int32_t v) { PropertyTable::setInt(props, 5, v); }
    // Speeds follow the strength at index 5: speed 1 is at 6 and speed 4 at 9.
    float getSpeed(int n) const { return PropertyTable::getFloat(props, 5 + n); } // n = 1..4
    void setSpeed(int n, float v) { PropertyTable::setFloat(props, 5 + n, v); }
    // Offsets come straight after the speeds, from index 10 for offset 1 to 13 for offset 4, which
    // leaves 14 for the health.
    float getOffset(int n) const { return PropertyTable::getFloat(props, 9 + n); } // n = 1..4
    void setOffset(int n, float v) { PropertyTable::setFloat(props, 9 + n, v); }
    // Motion parts keep their initial health at index 14, not at 0 where shields have it, because
    // 0 is their first action.
    float getMotionInitHealth() const { return PropertyTable::getFloat(props, 14); }
    void setMotionInitHealth(float v) { PropertyTable::setFloat(props, 14, v); }
    // Thrusts 1 to 4 use indices 4 to 7, the same places as limb mass, strength and speeds 1 and
    // 2. A record can therefore hold either thrusts or those limb values, not both.
    float getThrust(int n) const { return PropertyTable::getFloat(props, 3 + n); } // n = 1..4
    void setThrust(int n, float v) { PropertyTable::setFloat(props, 3 + n, v); }
    float getSpeed1() const { return getSpeed(1); }
    void setSpeed1(float v) { setSpeed(1, v); }
    float getSpeed2() const { return getSpeed(2); }
    void setSpeed2(float v) { setSpeed(2, v); }
    float getSpeed3() const { return getSpeed(3); }
    void setSpeed3(float v) { setSpeed(3, v); }
    float getSpeed4() const { return getSpeed(4); }
    void setSpeed4(float v) { setSpeed(4, v); }
    float getOffset1() const { return getOffset(1); }
    void setOffset1(float v) { setOffset(1, v); }
    float getOffset2() const { return getOffset(2); }
    void setOffset2(float v) { setOffset(2, v); }
    // Reads index 12, from 9 + 3.
    float getOffset3() const { return getOffset(3); }
    void setOffset3(float v) { setOffset(3, v); }
    float getOffset4() const { return getOffset(4); }
    void setOffset4(float v) { setOffset(4, v); }
    float getThrust1() const { return getThrust(1); }
    void setThrust1(float v) { setThrust(1, v); }
    float getThrust2() const { return getThrust(2); }
    void setThrust2(float v) { setThrust(2, v); }
    float getThrust3() const { return getThrust(3); }
    void setThrust3(float v) { setThrust(3, v); }
    // Reads index 7, from 3 + 4, which is also where getSpeed2 looks.
    float getThrust4() const { return getThrust(4); }
    void setThrust4(float v) { setThrust(4, v); }
};

} // namespace kx
