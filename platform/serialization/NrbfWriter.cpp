/*
 * Serializes a graph from its root, breadth first. write emits the header and then drains a queue
 * of nodes; when writeValue meets an object or array for the first time, it assigns an id, writes
 * a reference and queues the node, so its record follows later at the top level. Strings are
 * written where they are first met, and objects marked inlineValue are written in place. ids_ maps
 * a node's index to its id, with 0 for none yet, and lastId_ numbers nodes and libraries alike.
 * Library records must precede the class or array records that name them.
 */
#include "platform/serialization/NrbfWriter.h"

#include "platform/serialization/NrbfReader.h"

#include <fmt/format.h>

namespace kx {
namespace {

void put(ByteWriter& out, RecordType type) {
    out.u8(static_cast<uint8_t>(type));
}

// Two objects may share metadata only when their whole class record would be the same.
std::string metadataKey(const ClassInfo& cls) {
    std::string key = fmt::format("{}|{}|{}", cls.system ? 1 : 0, cls.name, cls.library);
    // Member order is part of the key, because values are written in class order without names.
    for (const MemberInfo& m : cls.members)
        key += fmt::format("|{}:{}:{}:{}:{}", m.name, static_cast<int>(m.type.type),
                           static_cast<int>(m.type.primitive), m.type.className, m.type.library);
    return key;
}

} // namespace

SerialResult<std::vector<uint8_t>> NrbfWriter::write(const NrbfGraph& graph) {
    NrbfWriter w;
    const NrbfNode* root = graph.root();
    if (root == nullptr)
        return SerialResult<std::vector<uint8_t>>::failure("graph has no root");
    w.ids_.assign(graph.nodeCount(), 0);
    // The header names object 1 as the root, so the root takes its id before other nodes or
    // libraries can use one.
    w.ids_[root->index] = ++w.lastId_;
    w.out_.reserve(graph.nodeCount() * 32);
    put(w.out_, RecordType::Header);
    // Root id, header id, major and minor version, in the order NrbfReader::readHeader takes them.
    w.out_.i32(1);
    w.out_.i32(-1);
    w.out_.i32(1);
    w.out_.i32(0);
    w.queue_.push_back(root);
    while (!w.queue_.empty()) {
        const NrbfNode* node = w.queue_.front();
        w.queue_.pop_front();
        // The id was assigned before the node was queued, because the reference to it is already
        // in the output.
        if (!w.writeNode(*node, w.ids_[node->index]))
            return SerialResult<std::vector<uint8_t>>::failure(w.error_);
    }
    put(w.out_, RecordType::MessageEnd);
    return w.out_.take();
}

bool NrbfWriter::fail(std::string message) {
    if (error_.empty())
        error_ = std::move(message);
    return false;
}

int32_t NrbfWriter::libraryId(const std::string& library) {
    // Only looks up; 0 marks a library with no record yet. writeLibraries has to run before a
    // class record asks for ids here.
    const auto found = libraries_.find(library);
    return found == libraries_.end() ? 0 : found->second;
}

bool NrbfWriter::writeLibraries(const ClassInfo& cls) {
    // Writes a library record on first use of its name; later classes reuse the id.
    auto need = [this](const std::string& library) {
        if (library.empty() || libraries_.count(library) != 0)
            return;
        const int32_t id = ++lastId_;
        libraries_[library] = id;
        put(out_, RecordType::BinaryLibrary);
        out_.i32(id);
        out_.string(library);
    };
    if (!cls.system) {
        if (cls.library.empty())
            return fail(fmt::format("class {} has no library", cls.name));
        need(cls.library);
    }
    // Member types of kind Class name a library too, even when the class that holds them is a
    // system class without one.
    for (const MemberInfo& m : cls.members)
        if (m.type.type == BinaryType::Class)
            need(m.type.library);
    return true;
}

bool NrbfWriter::writeNode(const NrbfNode& node, int32_t id) {
    switch (node.kind) {
    case NrbfNode::Kind::String:
        put(out_, RecordType::BinaryObjectString);
        out_.i32(id);
        out_.string(node.text);
        return true;
    case NrbfNode::Kind::Object:
        return writeObject(node, id);
    case NrbfNode::Kind::Array:
        return writeArray(node, id);
    }
    return fail("unknown node kind");
}

void NrbfWriter::writeExtraInfo(const TypeInfo& t) {
    switch (t.type) {
    case BinaryType::Primitive:
    case BinaryType::PrimitiveArray:
        out_.u8(static_cast<uint8_t>(t.primitive));
        break;
    case BinaryType::SystemClass:
        out_.string(t.className);
        break;
    case BinaryType::Class:
        out_.string(t.className);
        out_.i32(libraryId(t.library));
        break;
    default:
        break;
    }
}

bool NrbfWriter::writeObject(const NrbfNode& node, int32_t id) {
    const ClassInfo* cls = node.classInfo;
    // Members are written by position, so a node whose value count differs from its class is
    // refused before a byte of it is written.
    if (cls == nullptr || node.values.size() != cls->members.size())
        return fail("object without matching class metadata");
    // Only objects written in place nest here; referenced ones go through the queue and start
    // again from the outer level.
    if (++depth_ > NrbfReader::maxDepth)
        return fail(fmt::format("objects nested deeper than {}", NrbfReader::maxDepth));
    // Most objects share their ClassInfo with an earlier one; compare layouts only on a miss.
    auto known = metadataByClass_.find(cls);
    // The address is tried first as the cheap test. When a different ClassInfo has the same
    // layout, the key finds it and the address is remembered, so the key is not built again for
    // that class.
    if (known == metadataByClass_.end()) {
        const auto byKey = metadata_.find(metadataKey(*cls));
        if (byKey != metadata_.end())
            known = metadataByClass_.emplace(cls, byKey->second).first;
    }
    // The short form names the object that carried the full layout and leaves out names and types.
    if (known != metadataByClass_.end()) {
        put(out_, RecordType::ClassWithId);
        out_.i32(id);
        out_.i32(known->second);
    } else {
        // Has to come before the class record is begun, since library records cannot stand in the
        // middle of it.
        if (!writeLibraries(*cls))
            return false;
        // Recorded before the members are written, so that a nested value of the same class can
        // use the short form. The id may be negative if the first object of the class is stored in
        // place.
        metadata_[metadataKey(*cls)] = id;
        metadataByClass_[cls] = id;
        put(out_,
            cls->system ? RecordType::SystemClassWithMembersAndTypes : RecordType::ClassWithMembersAndTypes);
        out_.i32(id);
        out_.string(cls->name);
        out_.i32(static_cast<int32_t>(cls->members.size()));
        // Names, type bytes and extra info go out as three separate runs, matching
        // NrbfReader::readTypeInfos.
        for (const MemberInfo& m : cls->members)
            out_.string(m.name);
        for (const MemberInfo& m : cls->members)
            out_.u8(static_cast<uint8_t>(m.type.type));
        for (const MemberInfo& m : cls->members)
            writeExtraInfo(m.type);
        if (!cls->system)
            out_.i32(libraryId(cls->library));
    }
    for (size_t i = 0; i < cls->members.size(); ++i) {
        const TypeInfo& t = cls->members[i].type;
        const bool good = t.type == BinaryType::Primitive ? writePrimitive(node.values[i], t.primitive)
                                                          : writeValue(node.values[i]);
        if (!good) {
            // Puts the member in front of the message at each level of nesting, so an error deep
            // inside reads like "A.b: C.d: expected a primitive of type 8". It assigns error_
            // directly because fail would keep the old text.
            error_ = fmt::format("{}.{}: {}", cls->name, cls->members[i].name, error_);
            return false;
        }
    }
    --depth_;
    return true;
}

bool NrbfWriter::writePrimitive(const NrbfValue& v, PrimitiveType expected) {
    // The bytes carry no tag where the type is declared, so a value of another type or a null
    // would make the reader misread what follows.
    if (v.kind != NrbfValue::Kind::Primitive || v.primitive != expected)
        return fail(fmt::format("expected a primitive of type {}", static_cast<int>(expected)));
    const int size = primitiveSize(expected);
    // Fixed sizes come from bits. Decimal goes out as a string, Char as its bare UTF-8 bytes,
    // whose first byte tells the reader the length.
    if (size > 0)
        out_.raw(v.bits, size);
    else if (expected == PrimitiveType::Decimal)
        out_.string(v.text);
    else
        out_.bytes(v.text);
    return true;
}

bool NrbfWriter::writeValue(const NrbfValue& v) {
    if (v.kind == NrbfValue::Kind::Null) {
        put(out_, RecordType::ObjectNull);
        return true;
    }
    if (v.kind == NrbfValue::Kind::Primitive) {
        put(out_, RecordType::MemberPrimitiveTyped);
        out_.u8(static_cast<uint8_t>(v.primitive));
        return writePrimitive(v, v.primitive);
    }
    const NrbfNode* node = v.node;
    if (node == nullptr)
        return fail("dangling reference");
    // Values stored in place take negative ids, apart from those of nodes and libraries, and leave
    // no entry in ids_ because no reference names them.
    if (node->kind == NrbfNode::Kind::Object && node->inlineValue)
        return writeObject(*node, -++lastValueId_);
    // Also true for a node that is queued but not yet written. In a cycle the second visit finds
    // the id and writes a reference, so the walk ends.
    if (const int32_t known = ids_[node->index]; known != 0) {
        put(out_, RecordType::MemberReference);
        out_.i32(known);
        return true;
    }
    const int32_t id = ++lastId_;
    ids_[node->index] = id;
    // A string holds no further values, so it can be written right here instead of being queued.
    if (node->kind == NrbfNode::Kind::String)
        return writeNode(*node, id);
    queue_.push_back(node);
    put(out_, RecordType::MemberReference);
    out_.i32(id);
    return true;
}

void NrbfWriter::flushNulls(int32_t& nulls) {
    // One null takes a bare tag, 2 to 255 a tag with a one-byte count, and 256 or more a tag with
    // a 32-bit count. Zero writes nothing, so callers may flush at any time.
    if (nulls == 1) {
        put(out_, RecordType::ObjectNull);
    } else if (nulls > 1 && nulls < 256) {
        put(out_, RecordType::ObjectNullMultiple256);
        out_.u8(static_cast<uint8_t>(nulls));
    } else if (nulls >= 256) {
        put(out_, RecordType::ObjectNullMultiple);
        out_.i32(nulls);
    }
    nulls = 0;
}

bool NrbfWriter::writeArray(const NrbfNode& node, int32_t id) {
    const auto length = static_cast<int32_t>(node.values.size());
    const TypeInfo& t = node.elementType;
    switch (node.arrayKind) {
    case ArrayKind::SinglePrimitive:
        put(out_, RecordType::ArraySinglePrimitive);
        out_.i32(id);
        out_.i32(length);
        out_.u8(static_cast<uint8_t>(t.primitive));
        break;
    // The record tag itself tells the element type, so none is written.
    case ArrayKind::SingleObject:
    case ArrayKind::SingleString:
        put(out_, node.arrayKind == ArrayKind::SingleObject ? RecordType::ArraySingleObject
                                                            : RecordType::ArraySingleString);
        out_.i32(id);
        out_.i32(length);
        break;
    case ArrayKind::Binary: {
        // A throwaway system class with the element type as its one member lets writeLibraries
        // emit the element's library; being a system class, it needs none itself.
        ClassInfo holder;
        holder.system = true;
        holder.members.push_back({"", t});
        if (!writeLibraries(holder))
            return false;
        put(out_, RecordType::BinaryArray);
        out_.i32(id);
        out_.u8(0); // single
        // The rank, the only one that readArray accepts.
        out_.i32(1);
        out_.i32(length);
        out_.u8(static_cast<uint8_t>(t.type));
        writeExtraInfo(t);
        break;
    }
    }
    // Elements declared primitive are written as bare bytes, so a null among them makes
    // writePrimitive fail.
    const bool primitive = node.arrayKind == ArrayKind::SinglePrimitive || t.type == BinaryType::Primitive;
    int32_t nulls = 0;
    for (const NrbfValue& v : node.values) {
        if (primitive) {
            if (!writePrimitive(v, t.primitive))
                return false;
        } else if (v.isNull()) {
            ++nulls;
        } else {
            // Pending nulls must go out before the value to keep the slots in order: null, null,
            // x, null becomes a run of 2, x, then a single null.
            flushNulls(nulls);
            if (!writeValue(v))
                return false;
        }
    }
    // Writes the nulls at the end of the array, which no later value would flush.
    flushNulls(nulls);
    return true;
}

} // namespace kx
