/*
 * Moves robot data between a live robot, its saved record and the serializer. Both directions of
 * the key binding copy walk the same two tables of member pointers, so a pair entered once is
 * saved and restored alike. Attack keys 1 and 2 and the damage target go through the numbered
 * property table instead, where a record that lacks them can still give a default. The setters
 * store what they are given; whether the numbers are finite is checked by
 * CustomKranixRecordValidator. The class description at the end ties each data member to its name
 * in the serialized form.
 */
#include "robots/files/CustomKranixRecord.h"

#include "robots/core/CustomKranix.h"

#include <array>

namespace kx {
namespace {

using R = CustomKranixRecord;
using K = CustomKranix;

// The bindings stored as plain fields of the same name on both sides; attack keys 1 and 2 are
// the record's props keys 6 and 7 instead.
template <typename T>
struct Binding {
    // Pointers to members, not to data: each names a field of its class and reaches a value only
    // together with an object, as in this->*key.record or robot.*key.robot. That is how one
    // constant table serves every record and every robot.
    T R::*record;
    T K::*robot;
};

// The count is part of the type. A row too many does not compile, but a row too few leaves null
// member pointers at the end, and copying through one is undefined behaviour, so change 28
// together with the list.
constexpr std::array<Binding<std::string>, 28> KEY_NAMES = {{
    {.record = &R::attack3Key, .robot = &K::attack3Key},
    {.record = &R::attack4Key, .robot = &K::attack4Key},
    {.record = &R::attack5Key, .robot = &K::attack5Key},
    {.record = &R::transformation1Key, .robot = &K::transformation1Key},
    {.record = &R::transformation2Key, .robot = &K::transformation2Key},
    {.record = &R::transformation3Key, .robot = &K::transformation3Key},
    {.record = &R::transformation4Key, .robot = &K::transformation4Key},
    {.record = &R::transformation5Key, .robot = &K::transformation5Key},
    {.record = &R::uprightKey, .robot = &K::uprightKey},
    {.record = &R::bellyKey, .robot = &K::bellyKey},
    {.record = &R::backKey, .robot = &K::backKey},
    {.record = &R::balancingKey, .robot = &K::balancingKey},
    {.record = &R::motion1Key, .robot = &K::motion1Key},
    {.record = &R::motion2Key, .robot = &K::motion2Key},
    {.record = &R::motion3Key, .robot = &K::motion3Key},
    {.record = &R::motion4Key, .robot = &K::motion4Key},
    {.record = &R::motion5Key, .robot = &K::motion5Key},
    {.record = &R::motion6Key, .robot = &K::motion6Key},
    {.record = &R::motion7Key, .robot = &K::motion7Key},
    {.record = &R::motion8Key, .robot = &K::motion8Key},
    {.record = &R::motion9Key, .robot = &K::motion9Key},
    {.record = &R::motion10Key, .robot = &K::motion10Key},
    {.record = &R::forwardKey, .robot = &K::forwardKey},
    {.record = &R::backwardsKey, .robot = &K::backwardsKey},
    {.record = &R::leftKey, .robot = &K::leftKey},
    {.record = &R::rightKey, .robot = &K::rightKey},
    {.record = &R::turnLeftKey, .robot = &K::turnLeftKey},
    {.record = &R::turnRightKey, .robot = &K::turnRightKey},
}};

// A separate table because the rows of one table share a single member type, here bool. The count
// must match the rows, as above. Row order does not matter, since each row pairs its own two
// fields.
constexpr std::array<Binding<bool>, 10> MOTION_SWITCHES = {{
    {.record = &R::motion1Checkbox, .robot = &K::motion1Checkbox},
    {.record = &R::motion2Checkbox, .robot = &K::motion2Checkbox},
    {.record = &R::motion3Checkbox, .robot = &K::motion3Checkbox},
    {.record = &R::motion4Checkbox, .robot = &K::motion4Checkbox},
    {.record = &R::motion5Checkbox, .robot = &K::motion5Checkbox},
    {.record = &R::motion6Checkbox, .robot = &K::motion6Checkbox},
    {.record = &R::motion7Checkbox, .robot = &K::motion7Checkbox},
    {.record = &R::motion8Checkbox, .robot = &K::motion8Checkbox},
    {.record = &R::motion9Checkbox, .robot = &K::motion9Checkbox},
    {.record = &R::motion10Checkbox, .robot = &K::motion10Checkbox},
}};

} // namespace

// Overwrites the bindings in the record with the robot's. Texts and flags are copied by value, so
// rebinding a key on the robot afterwards does not reach the record until this is called again.
void CustomKranixRecord::setRecordKeyBindings(const CustomKranix& robot) {
    // These two have no field of their own in the record, so no member pointer can name them. The
    // setters write them as text under property keys 6 and 7.
    setAttack1Key(robot.attack1Key);
    setAttack2Key(robot.attack2Key);
    for (const Binding<std::string>& key : KEY_NAMES)
        this->*key.record = robot.*key.robot;
    for (const Binding<bool>& flag : MOTION_SWITCHES)
        this->*flag.record = robot.*flag.robot;
}

// The mirror of setRecordKeyBindings over the same tables. The record stays unchanged: a default
// for a missing attack key is handed to the robot but not written into the property table.
void CustomKranixRecord::setKranixKeyBindings(CustomKranix& robot) const {
    robot.attack1Key = getAttack1Key();
    robot.attack2Key = getAttack2Key();
    for (const Binding<std::string>& key : KEY_NAMES)
        robot.*key.robot = this->*key.record;
    for (const Binding<bool>& flag : MOTION_SWITCHES)
        robot.*flag.robot = this->*flag.record;
}

// Takes the numbers unchecked. A NaN or infinity stored here makes the validator refuse the whole
// robot when the record is checked.
void CustomKranixRecord::setPos(float x, float y, float z) {
    posX = x;
    posY = y;
    posZ = z;
}

// Stores the four parts as given, without normalising them. A newly constructed record holds 0, 0,
// 0, 0, which is not a rotation, so code that builds a record itself has to set this before the
// pose is used.
void CustomKranixRecord::setQuaternion(float x, float y, float z, float w) {
    quaternionX = x;
    quaternionY = y;
    quaternionZ = z;
    quaternionW = w;
}

// Returns a reference to the record's own list, so the caller can edit it in place; the validator
// removes bad sounds this way. The reference is good only as long as the record lives.
SoundList& CustomKranixRecord::transformSounds(int n) {
    SoundList* lists[] = {&transformSounds1, &transformSounds2, &transformSounds3, &transformSounds4,
                          &transformSounds5};
    // Slots count from 1 and the array from 0. A slot outside 1..5 is clamped to the nearest end,
    // so the index stays within the array: 3 gives index 2, 0 gives index 0 and 9 gives index 4.
    return *lists[n < 1 ? 0 : n > 5 ? 4 : n - 1];
}

// Same numbering and clamping as transformSounds; the two must stay in step, because slot n in
// both belongs to the same transformation.
SoundList& CustomKranixRecord::detransformSounds(int n) {
    SoundList* lists[] = {&detransformSounds1, &detransformSounds2, &detransformSounds3, &detransformSounds4,
                          &detransformSounds5};
    return *lists[n < 1 ? 0 : n > 5 ? 4 : n - 1];
}

Vector3 CustomKranixRecord::getDamageTargetPos() const {
    // The setter writes keys 3, 4 and 5 together, so key 3 alone tells whether a target was
    // stored. When the validator drops an unreadable key 3, the whole target reads as the origin,
    // even if keys 4 and 5 are still there.
    if (!props.contains(3))
        return {0.0f, 0.0f, 0.0f};
    return {PropertyTable::getFloat(props, 3), PropertyTable::getFloat(props, 4),
            PropertyTable::getFloat(props, 5)};
}

// Writes all three keys even for (0, 0, 0), which the getter gives back just as it does for a
// record with no target.
void CustomKranixRecord::setDamageTargetPos(float x, float y, float z) {
    PropertyTable::setFloat(props, 3, x);
    PropertyTable::setFloat(props, 4, y);
    PropertyTable::setFloat(props, 5, z);
}

// Pairs each data member with the name it has in the serialized form. The names are plain strings,
// so renaming a C++ member leaves the stored name alone, while editing a string changes the
// format. Health, price, main body mass, attack keys 1 and 2 and the easy mode settings have no
// row because they travel inside props.
const RecordClass<CustomKranixRecord>& CustomKranixRecord::recordClass() {
    using R = CustomKranixRecord;
    // Built once, on the first call, and shared by later calls; the language makes this
    // initialisation thread-safe. A new member needs a row here as well as its declaration, or the
    // description does not cover it.
    static const auto cls = RecordClass<R>("CustomKranixRecord")
                                .field("prefabIndex", &R::prefabIndex)
                                .field("props", &R::props)
                                .field("children", &R::children)
                                .field("aiFunctions", &R::aiFunctions)
                                .field("transformSounds1", &R::transformSounds1)
                                .field("detransformSounds1", &R::detransformSounds1)
                                .field("transformSounds2", &R::transformSounds2)
                                .field("detransformSounds2", &R::detransformSounds2)
                                .field("transformSounds3", &R::transformSounds3)
                                .field("detransformSounds3", &R::detransformSounds3)
                                .field("transformSounds4", &R::transformSounds4)
                                .field("detransformSounds4", &R::detransformSounds4)
                                .field("transformSounds5", &R::transformSounds5)
                                .field("detransformSounds5", &R::detransformSounds5)
                                .field("posX", &R::posX)
                                .field("posY", &R::posY)
                                .field("posZ", &R::posZ)
                                .field("quaternionX", &R::quaternionX)
                                .field("quaternionY", &R::quaternionY)
                                .field("quaternionZ", &R::quaternionZ)
                                .field("quaternionW", &R::quaternionW)
                                .field("attack3Key", &R::attack3Key)
                                .field("attack4Key", &R::attack4Key)
                                .field("attack5Key", &R::attack5Key)
                                .field("transformation1Key", &R::transformation1Key)
                                .field("transformation2Key", &R::transformation2Key)
                                .field("transformation3Key", &R::transformation3Key)
                                .field("transformation4Key", &R::transformation4Key)
                                .field("transformation5Key", &R::transformation5Key)
                                .field("uprightKey", &R::uprightKey)
                                .field("bellyKey", &R::bellyKey)
                                .field("backKey", &R::backKey)
                                .field("balancingKey", &R::balancingKey)
                                .field("motion1Key", &R::motion1Key)
                                .field("motion2Key", &R::motion2Key)
                                .field("motion3Key", &R::motion3Key)
                                .field("motion4Key", &R::motion4Key)
                                .field("motion5Key", &R::motion5Key)
                                .field("motion6Key", &R::motion6Key)
                                .field("motion7Key", &R::motion7Key)
                                .field("motion8Key", &R::motion8Key)
                                .field("motion9Key", &R::motion9Key)
                                .field("motion10Key", &R::motion10Key)
                                .field("motion1Checkbox", &R::motion1Checkbox)
                                .field("motion2Checkbox", &R::motion2Checkbox)
                                .field("motion3Checkbox", &R::motion3Checkbox)
                                .field("motion4Checkbox", &R::motion4Checkbox)
                                .field("motion5Checkbox", &R::motion5Checkbox)
                                .field("motion6Checkbox", &R::motion6Checkbox)
                                .field("motion7Checkbox", &R::motion7Checkbox)
                                .field("motion8Checkbox", &R::motion8Checkbox)
                                .field("motion9Checkbox", &R::motion9Checkbox)
                                .field("motion10Checkbox", &R::motion10Checkbox)
                                .field("forwardKey", &R::forwardKey)
                                .field("backwardsKey", &R::backwardsKey)
                                .field("leftKey", &R::leftKey)
                                .field("rightKey", &R::rightKey)
                                .field("turnLeftKey", &R::turnLeftKey)
                                .field("turnRightKey", &R::turnRightKey)
                                .field("camUp", &R::camUp)
                                .field("camBack", &R::camBack)
                                .field("balancingSpeedVal", &R::balancingSpeedVal)
                                .field("directionSpeedVal", &R::directionSpeedVal)
                                .field("turnSpeed", &R::turnSpeed)
                                .field("shouldLoseBalancingDueToHeight", &R::shouldLoseBalancingDueToHeight)
                                .field("heightOffset", &R::heightOffset)
                                .field("totalMass", &R::totalMass)
                                .field("description", &R::description)
                                .field("sidewaysStabilityForceLevel", &R::sidewaysStabilityForceLevel);
    return cls;
}

} // namespace kx
