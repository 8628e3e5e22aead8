/*
 * Fills in the longer setters of a saved part and describes its fields for the serializer. The
 * same description covers the nested children, since they are records of this class too.
 */
#include "robots/files/CustomKranixComponentRecord.h"

#include "robots/files/CustomKranixRecord.h"

namespace kx {

void CustomKranixComponentRecord::setPos(const Vector3& p) {
    posX = p.x;
    posY = p.y;
    posZ = p.z;
}

void CustomKranixComponentRecord::setEulerAngles(const Vector3& e) {
    rotX = e.x;
    rotY = e.y;
    rotZ = e.z;
}

void CustomKranixComponentRecord::setSpawnCustomKranixRecord(std::shared_ptr<CustomKranixRecord> record) {
    spawnCustomKranixRecord = std::move(record);
}

void CustomKranixComponentRecord::addChildren(
    std::vector<std::shared_ptr<CustomKranixComponentRecord>> list) {
    // Position in the outer list is all that ties parts to a docking space, so call this once per
    // space, in order, with an empty list for a space without parts.
    children.push_back(std::move(list));
}

const RecordClass<CustomKranixComponentRecord>& CustomKranixComponentRecord::recordClass() {
    using R = CustomKranixComponentRecord;
    // Built once, on the first call, and shared afterwards. The strings are the field names of the
    // saved form, so renaming a member must leave its string alone.
    static const auto cls = RecordClass<R>("CustomKranixComponentRecord")
                                .field("props", &R::props)
                                .field("prefabIndex", &R::prefabIndex)
                                .field("scale", &R::scale)
                                .field("posX", &R::posX)
                                .field("posY", &R::posY)
                                .field("posZ", &R::posZ)
                                .field("rotX", &R::rotX)
                                .field("rotY", &R::rotY)
                                .field("rotZ", &R::rotZ)
                                .field("spawnCustomKranixRecord", &R::spawnCustomKranixRecord)
                                .field("children", &R::children);
    return cls;
}

} // namespace kx
