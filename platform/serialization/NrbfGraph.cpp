/*
 * Builds and queries the nodes of a record graph. The add methods append to deques, whose elements
 * keep their place as the deque grows, so pointers returned here and stored between nodes remain
 * valid. A new node records its own position as index, which lets the writer keep its ids in a
 * plain vector.
 */
#include "platform/serialization/NrbfGraph.h"

namespace kx {

const NrbfValue* NrbfNode::member(std::string_view name) const {
    if (kind != Kind::Object || classInfo == nullptr)
        return nullptr;
    const int i = classInfo->memberIndex(name);
    // memberIndex gives -1 for an unknown name, and values is a public vector that may be shorter
    // than the class's member list.
    if (i < 0 || static_cast<size_t>(i) >= values.size())
        return nullptr;
    return &values[static_cast<size_t>(i)];
}

bool NrbfNode::isObject(std::string_view className) const {
    return kind == Kind::Object && classInfo != nullptr && classInfo->name == className;
}

NrbfNode* NrbfGraph::addString(std::string text) {
    NrbfNode& n = nodes_.emplace_back();
    n.index = static_cast<uint32_t>(nodes_.size() - 1);
    n.kind = NrbfNode::Kind::String;
    n.text = std::move(text);
    return &n;
}

NrbfNode* NrbfGraph::addObject(const ClassInfo* classInfo) {
    NrbfNode& n = nodes_.emplace_back();
    n.index = static_cast<uint32_t>(nodes_.size() - 1);
    n.kind = NrbfNode::Kind::Object;
    n.classInfo = classInfo;
    // One null slot per member, so a position from memberIndex fits both lists.
    n.values.resize(classInfo->members.size());
    return &n;
}

NrbfNode* NrbfGraph::addArray(ArrayKind kind, TypeInfo elementType) {
    NrbfNode& n = nodes_.emplace_back();
    n.index = static_cast<uint32_t>(nodes_.size() - 1);
    n.kind = NrbfNode::Kind::Array;
    n.arrayKind = kind;
    n.elementType = std::move(elementType);
    return &n;
}

size_t NrbfGraph::contentBytes() const {
    constexpr size_t slotBytes = 8;
    size_t bytes = 0;
    for (const NrbfNode& n : nodes_)
        bytes += n.text.size() + n.values.size() * slotBytes;
    return bytes;
}

const ClassInfo* NrbfGraph::addClass(ClassInfo info) {
    return &classes_.emplace_back(std::move(info));
}

} // namespace kx
