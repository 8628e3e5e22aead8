#pragma once

#include "platform/serialization/NrbfTypes.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

struct NrbfNode;

// One member or array slot: null, a primitive, or a string/object/array node.
struct NrbfValue {
    enum class Kind : uint8_t { Null, Primitive, Node };
    Kind kind = Kind::Null;
    PrimitiveType primitive = PrimitiveType::None;
    uint64_t bits = 0; // fixed-size primitives, as stored
    std::string text;  // Char (its UTF-8 bytes) and Decimal
    NrbfNode* node = nullptr;
    int32_t refId = 0; // while reading: the object id a reference waits for

    static NrbfValue ofNode(NrbfNode* n) {
        NrbfValue v;
        v.kind = Kind::Node;
        v.node = n;
        return v;
    }
    static NrbfValue ofPrimitive(PrimitiveType type, uint64_t raw) {
        NrbfValue v;
        v.kind = Kind::Primitive;
        v.primitive = type;
        v.bits = raw;
        return v;
    }
    static NrbfValue ofInt32(int32_t x) {
        return ofPrimitive(PrimitiveType::Int32, static_cast<uint32_t>(x));
    }
    static NrbfValue ofFloat(float x) {
        return ofPrimitive(PrimitiveType::Single, std::bit_cast<uint32_t>(x));
    }
    static NrbfValue ofBool(bool x) { return ofPrimitive(PrimitiveType::Boolean, x ? 1 : 0); }

    bool isNull() const { return kind == Kind::Null; }
    bool is(PrimitiveType type) const { return kind == Kind::Primitive && primitive == type; }
    int32_t asInt32() const { return static_cast<int32_t>(static_cast<uint32_t>(bits)); }
    float asFloat() const { return std::bit_cast<float>(static_cast<uint32_t>(bits)); }
    bool asBool() const { return bits != 0; }
};

enum class ArrayKind : uint8_t { SinglePrimitive, SingleObject, SingleString, Binary };

struct NrbfNode {
    enum class Kind : uint8_t { String, Object, Array };
    Kind kind = Kind::Object;
    uint32_t index = 0;
    std::string text;                     // String
    const ClassInfo* classInfo = nullptr; // Object
    bool inlineValue = false;             // Object stored in place (a value type), never referenced
    ArrayKind arrayKind = ArrayKind::SingleObject;
    TypeInfo elementType;          // Array
    std::vector<NrbfValue> values; // Object members in class order, or Array elements

    // The member of that name, or nullptr.
    const NrbfValue* member(std::string_view name) const;
    bool isObject(std::string_view className) const;
};

// A whole stream's objects. Nodes point at each other freely (shared and cyclic graphs are fine);
// the graph owns them all and keeps their addresses stable.
class NrbfGraph {
public:
    NrbfGraph() = default;
    NrbfGraph(NrbfGraph&&) = default;
    NrbfGraph& operator=(NrbfGraph&&) = default;
    NrbfGraph(const NrbfGraph&) = delete;
    NrbfGraph& operator=(const NrbfGraph&) = delete;

    NrbfNode* addString(std::string text);
    NrbfNode* addObject(const ClassInfo* classInfo);
    NrbfNode* addArray(ArrayKind kind, TypeInfo elementType);
    const ClassInfo* addClass(ClassInfo info);

    NrbfNode* root() const { return root_; }
    void setRoot(NrbfNode* node) { root_ = node; }
    size_t nodeCount() const { return nodes_.size(); }
    // What the graph holds, each node counted once: its text's bytes and eight a value slot.
    size_t contentBytes() const;
    NrbfNode& node(size_t i) { return nodes_[i]; }

private:
    std::deque<NrbfNode> nodes_;
    std::deque<ClassInfo> classes_;
    NrbfNode* root_ = nullptr;
};

} // namespace kx
