/*
 * Holds the parts of the codecs that do not depend on a C++ type: mapping an item type to its
 * array form and inspecting graph values for checks and error texts.
 */
#include "platform/serialization/RecordCodec.h"

namespace kx::codec {

TypeInfo arrayOf(const TypeInfo& element) {
    switch (element.type) {
    case BinaryType::Primitive:
        return {BinaryType::PrimitiveArray, element.primitive, {}, {}};
    case BinaryType::String:
        return {BinaryType::StringArray, PrimitiveType::None, {}, {}};
    case BinaryType::SystemClass:
    // A class named Foo gives Foo[] with the same kind and library.
    case BinaryType::Class:
        return {element.type, PrimitiveType::None, element.className + "[]", element.library};
    default:
        return {BinaryType::ObjectArray, PrimitiveType::None, {}, {}};
    }
}

ArrayKind arrayKindOf(const TypeInfo& element) {
    switch (element.type) {
    case BinaryType::Primitive:
        return ArrayKind::SinglePrimitive;
    case BinaryType::String:
        return ArrayKind::SingleString;
    case BinaryType::Object:
        return ArrayKind::SingleObject;
    // Class items, such as records and dictionary pairs, take the general array form.
    default:
        return ArrayKind::Binary;
    }
}

const char* describe(const NrbfValue& v) {
    if (v.kind == NrbfValue::Kind::Null)
        return "null";
    if (v.kind == NrbfValue::Kind::Primitive)
        return "a primitive";
    switch (v.node->kind) {
    case NrbfNode::Kind::String:
        return "a string";
    case NrbfNode::Kind::Array:
        return "an array";
    default:
        // The pointer belongs to the node's class info, so use the text while the graph is alive.
        return v.node->classInfo->name.c_str();
    }
}

bool isSystemObject(const NrbfValue& v, std::string_view classPrefix) {
    if (v.kind != NrbfValue::Kind::Node || v.node->kind != NrbfNode::Kind::Object)
        return false;
    // The size test comes first so that the index of the bracket is valid. The bracket ends the
    // generic name, so a longer class name with the same start is refused; the arguments inside
    // are not compared.
    const std::string& name = v.node->classInfo->name;
    return name.size() > classPrefix.size() && name.compare(0, classPrefix.size(), classPrefix) == 0 &&
           name[classPrefix.size()] == '[';
}

} // namespace kx::codec
