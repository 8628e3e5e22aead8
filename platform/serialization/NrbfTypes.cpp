/*
 * Holds two lookups used in reading and writing: the stored size of a primitive and the position
 * of a named member.
 */
#include "platform/serialization/NrbfTypes.h"

namespace kx {

int primitiveSize(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte:
        return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16:
        return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single:
        return 4;
    case PrimitiveType::Double:
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime:
        return 8;
    // 0 sends callers to NrbfValue::text instead of bits.
    case PrimitiveType::Char:
    case PrimitiveType::Decimal:
        return 0;
    default:
        return -1;
    }
}

// Searches in class order, so the first of two equal names wins. The result also indexes
// NrbfNode::values.
int ClassInfo::memberIndex(std::string_view member) const {
    for (size_t i = 0; i < members.size(); ++i)
        if (members[i].name == member)
            return static_cast<int>(i);
    return -1;
}

} // namespace kx
