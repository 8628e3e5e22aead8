/*
 * Turns the bytes of a record stream into a linked graph in two phases. First, read takes the
 * header and passes top-level records to readNode until the message end; class and array records
 * recurse through readMembers and readElements, which return to readNode by way of readValue. A
 * reference is left as a null node with a refId, since its target may come later, and resolve
 * fills it in afterwards. Helpers return false on failure, and the first message given to fail is
 * the one reported. Class records rely on library and metadata entries gathered from earlier
 * records.
 */
#include "platform/serialization/NrbfReader.h"

#include <fmt/format.h>

namespace kx {

SerialResult<NrbfGraph> NrbfReader::read(std::span<const uint8_t> bytes) {
    NrbfReader r(bytes);
    int32_t rootId = 0;
    if (!r.readHeader(rootId))
        return SerialResult<NrbfGraph>::failure(r.error_);
    for (;;) {
        uint8_t tag = 0;
        // Running out of bytes here is an error, because a complete stream closes with a
        // MessageEnd record.
        if (!r.in_.u8(tag)) {
            r.truncated();
            return SerialResult<NrbfGraph>::failure(r.error_);
        }
        const auto type = static_cast<RecordType>(tag);
        if (type == RecordType::MessageEnd)
            break;
        bool good = false;
        if (type == RecordType::BinaryLibrary) {
            good = r.readLibrary();
        } else {
            // The value itself is dropped: the graph owns the node, and registerNode has already
            // made it reachable by id. The kind check turns away records such as ObjectNull that
            // create no node.
            NrbfValue top;
            good = r.readNode(type, top);
            if (good && top.kind != NrbfValue::Kind::Node)
                good = r.fail(fmt::format("record type {} cannot stand on its own", tag));
        }
        if (!good)
            return SerialResult<NrbfGraph>::failure(r.error_);
    }
    // Has to wait for the message end, because a reference may name an object defined by a later
    // record.
    if (!r.resolve())
        return SerialResult<NrbfGraph>::failure(r.error_);
    // The header gives only the root's id, so the node can be looked up only now that the records
    // are read.
    NrbfNode* root = r.object(rootId);
    if (root == nullptr)
        return SerialResult<NrbfGraph>::failure(fmt::format("root object {} is missing", rootId));
    r.graph_.setRoot(root);
    // The explicit move is needed because a member is not moved implicitly on return and the graph
    // cannot be copied.
    return std::move(r.graph_);
}

bool NrbfReader::fail(std::string message) {
    // Keeps the first message, whose position is closest to the cause. Returning false lets
    // callers write "return fail(...)" in one step.
    if (error_.empty())
        error_ = fmt::format("{} (at byte {})", message, in_.position());
    return false;
}

bool NrbfReader::readHeader(int32_t& rootId) {
    uint8_t tag = 0;
    int32_t headerId = 0, major = 0, minor = 0;
    if (!in_.u8(tag))
        return truncated();
    if (tag != static_cast<uint8_t>(RecordType::Header))
        return fail(fmt::format("stream starts with record type {}, not a header", tag));
    // The order is fixed by the stream: root id, header id, major, minor. The header id is read
    // only to step over it.
    if (!in_.i32(rootId) || !in_.i32(headerId) || !in_.i32(major) || !in_.i32(minor))
        return truncated();
    if (major != 1 || minor != 0)
        return fail(fmt::format("unsupported stream version {}.{}", major, minor));
    return true;
}

bool NrbfReader::readLibrary() {
    int32_t id = 0;
    std::string name;
    if (!in_.i32(id) || !in_.string(name))
        return truncated();
    // A repeated id replaces the name for later lookups. Classes already read keep the old one,
    // since they hold their own copy of the string.
    libraries_[id] = std::move(name);
    return true;
}

bool NrbfReader::registerNode(int32_t id, NrbfNode* node) {
    // Value types may repeat a negative id; they are never referenced, so the first one stays.
    bool added;
    // Position plus remaining is the length of the whole stream. Ids up to that length index a
    // vector; larger, zero and negative ids go to the map, so one huge id in a short stream cannot
    // force a huge allocation.
    if (id > 0 && static_cast<size_t>(id) <= in_.position() + in_.remaining()) {
        if (dense_.size() <= static_cast<size_t>(id))
            dense_.resize(std::max<size_t>(static_cast<size_t>(id) + 1, dense_.size() * 2));
        added = dense_[static_cast<size_t>(id)] == nullptr;
        if (added)
            dense_[static_cast<size_t>(id)] = node;
    } else {
        added = objects_.emplace(id, node).second;
    }
    if (!added && id > 0)
        return fail(fmt::format("object id {} used twice", id));
    return true;
}

bool NrbfReader::readPrimitiveType(PrimitiveType& type) {
    uint8_t tag = 0;
    if (!in_.u8(tag))
        return truncated();
    type = static_cast<PrimitiveType>(tag);
    // primitiveSize is negative for None and for tag values with no enumerator, so the cast above
    // cannot let an undefined type through.
    if (primitiveSize(type) < 0)
        return fail(fmt::format("invalid primitive type {}", tag));
    return true;
}

bool NrbfReader::readPrimitive(PrimitiveType type, NrbfValue& out) {
    const int size = primitiveSize(type);
    if (size < 0)
        return fail(fmt::format("invalid primitive type {}", static_cast<int>(type)));
    out = NrbfValue::ofPrimitive(type, 0);
    // Fixed-size values go into bits, which the line above has zeroed; the two variable ones,
    // Decimal and Char, go into text instead.
    if (size > 0)
        return in_.raw(out.bits, size) || truncated();
    if (type == PrimitiveType::Decimal)
        return in_.string(out.text) || truncated();
    // Char: one UTF-8 sequence, its length told by the first byte.
    uint8_t first = 0;
    if (!in_.u8(first))
        return truncated();
    // A first byte of 0xe2 means two more bytes, so E2 82 AC is read as one three-byte character;
    // a byte below 0x80 stands alone.
    const size_t extra = first < 0x80 ? 0 : first >= 0xf0 ? 3 : first >= 0xe0 ? 2 : 1;
    std::string rest;
    if (!in_.bytes(extra, rest))
        return truncated();
    out.text = std::string(1, static_cast<char>(first)) + rest;
    return true;
}

bool NrbfReader::readValue(NrbfValue& out, int32_t* nullRun) {
    // Library records may come before a value and yield none themselves, so the loop goes on until
    // a record that does.
    for (;;) {
        uint8_t tag = 0;
        if (!in_.u8(tag))
            return truncated();
        const auto type = static_cast<RecordType>(tag);
        if (type == RecordType::BinaryLibrary) {
            if (!readLibrary())
                return false;
            continue;
        }
        if (type == RecordType::ObjectNullMultiple256 || type == RecordType::ObjectNullMultiple) {
            // A class member is exactly one slot, so readMembers passes nullptr and a run there is
            // an error.
            if (nullRun == nullptr)
                return fail("run of nulls outside an array");
            int32_t count = 0;
            uint8_t small = 0;
            if (type == RecordType::ObjectNullMultiple256 ? !in_.u8(small) : !in_.i32(count))
                return truncated();
            *nullRun = type == RecordType::ObjectNullMultiple256 ? small : count;
            // A count of zero would look to readElements like an ordinary single value, and a
            // negative one has no meaning, so both are refused.
            if (*nullRun <= 0)
                return fail("empty run of nulls");
            out = NrbfValue();
            return true;
        }
        return readNode(type, out);
    }
}

bool NrbfReader::readNode(RecordType type, NrbfValue& out) {
    switch (type) {
    case RecordType::ObjectNull:
        out = NrbfValue();
        return true;
    case RecordType::MemberReference: {
        int32_t id = 0;
        if (!in_.i32(id))
            return truncated();
        // Kind Node with a null pointer marks a reference still to be resolved; resolve looks for
        // just this combination. An actual null has kind Null and is left alone.
        out = NrbfValue::ofNode(nullptr);
        out.refId = id;
        return true;
    }
    case RecordType::MemberPrimitiveTyped: {
        PrimitiveType p{};
        return readPrimitiveType(p) && readPrimitive(p, out);
    }
    case RecordType::BinaryObjectString: {
        int32_t id = 0;
        std::string text;
        if (!in_.i32(id) || !in_.string(text))
            return truncated();
        NrbfNode* node = graph_.addString(std::move(text));
        out = NrbfValue::ofNode(node);
        // Strings are registered like objects, because later records may refer to the same text by
        // id.
        return registerNode(id, node);
    }
    case RecordType::ClassWithId:
    case RecordType::SystemClassWithMembersAndTypes:
    case RecordType::ClassWithMembersAndTypes:
        return readClassRecord(type, out);
    case RecordType::BinaryArray:
    case RecordType::ArraySinglePrimitive:
    case RecordType::ArraySingleObject:
    case RecordType::ArraySingleString:
        return readArray(type, out);
    case RecordType::Header:
        return fail("second header in stream");
    // read handles MessageEnd between top-level records, so one that arrives here interrupts an
    // unfinished object or array.
    case RecordType::MessageEnd:
        return fail("message ends inside an object");
    // Also catches the class records without type information, which readMembers could not decode,
    // and a run of nulls at the top level.
    default:
        return fail(fmt::format("unsupported record type {}", static_cast<int>(type)));
    }
}

bool NrbfReader::readTypeInfos(ClassInfo& info) {
    int32_t count = 0;
    if (!in_.i32(count))
        return truncated();
    // Each member takes at least a name byte and a type byte.
    if (count < 0 || static_cast<size_t>(count) > in_.remaining() / 2)
        return fail(fmt::format("member count {} exceeds the bytes left", count));
    info.members.resize(static_cast<size_t>(count));
    // The stream stores members by column: all names, then all type bytes, then the extra info of
    // those types that have any. Merging the three loops would misread it.
    for (MemberInfo& m : info.members)
        if (!in_.string(m.name))
            return truncated();
    for (MemberInfo& m : info.members) {
        uint8_t tag = 0;
        if (!in_.u8(tag))
            return truncated();
        if (tag > static_cast<uint8_t>(BinaryType::PrimitiveArray))
            return fail(fmt::format("invalid member type {}", tag));
        m.type.type = static_cast<BinaryType>(tag);
    }
    for (MemberInfo& m : info.members)
        if (!readExtraInfo(m.type))
            return false;
    return true;
}

bool NrbfReader::readExtraInfo(TypeInfo& t) {
    switch (t.type) {
    case BinaryType::Primitive:
    case BinaryType::PrimitiveArray:
        return readPrimitiveType(t.primitive);
    case BinaryType::SystemClass:
        return in_.string(t.className) || truncated();
    case BinaryType::Class: {
        int32_t lib = 0;
        if (!in_.string(t.className) || !in_.i32(lib))
            return truncated();
        // The library record must come before the class that names it. The name is copied, so the
        // TypeInfo does not depend on the map.
        const auto found = libraries_.find(lib);
        if (found == libraries_.end())
            return fail(fmt::format("unknown library {}", lib));
        t.library = found->second;
        return true;
    }
    // The other types are fully described by their tag and have no further bytes in the stream.
    default:
        return true;
    }
}

bool NrbfReader::readClassRecord(RecordType type, NrbfValue& out) {
    int32_t id = 0;
    if (!in_.i32(id))
        return truncated();
    const ClassInfo* cls = nullptr;
    if (type == RecordType::ClassWithId) {
        int32_t metadataId = 0;
        if (!in_.i32(metadataId))
            return truncated();
        // ClassWithId has no layout of its own; it points to the object whose record first brought
        // the class, so that record must come earlier.
        const auto found = metadata_.find(metadataId);
        if (found == metadata_.end())
            return fail(fmt::format("class metadata of object {} is unknown", metadataId));
        cls = found->second;
    } else {
        ClassInfo info;
        info.system = type == RecordType::SystemClassWithMembersAndTypes;
        if (!in_.string(info.name))
            return truncated();
        if (!readTypeInfos(info))
            return false;
        // The class's own library id follows the member types in the stream, so it can be read
        // only after readTypeInfos.
        if (!info.system) {
            int32_t lib = 0;
            if (!in_.i32(lib))
                return truncated();
            const auto found = libraries_.find(lib);
            if (found == libraries_.end())
                return fail(fmt::format("unknown library {}", lib));
            info.library = found->second;
        }
        cls = graph_.addClass(std::move(info));
        // Stored before the members are read, so that a nested object of the same class can
        // already refer to this metadata by id.
        metadata_.emplace(id, cls);
    }
    NrbfNode* node = graph_.addObject(cls);
    out = NrbfValue::ofNode(node);
    return registerNode(id, node) && readMembers(*node);
}

bool NrbfReader::readMembers(NrbfNode& node) {
    // Objects and arrays share this counter, which bounds the recursion: level 256 is accepted and
    // level 257 fails. It is lowered only on success, since a failure ends the whole read.
    if (++depth_ > maxDepth)
        return fail(fmt::format("objects nested deeper than {}", maxDepth));
    const auto& members = node.classInfo->members;
    // Values follow in class order without names. addObject has already sized the vector and the
    // deque keeps the node in place, so writing into values[i] stays valid while nested records
    // add nodes.
    for (size_t i = 0; i < members.size(); ++i) {
        const TypeInfo& t = members[i].type;
        // A member declared primitive is stored as bare bytes with no record tag; other members
        // start with a tag that readValue takes.
        const bool good = t.type == BinaryType::Primitive ? readPrimitive(t.primitive, node.values[i])
                                                          : readValue(node.values[i], nullptr);
        if (!good)
            return false;
        // An object record in member position is a value type stored in place.
        NrbfValue& v = node.values[i];
        // A reference still has a null node at this point, so only an object whose record stands
        // right here is marked.
        if (v.kind == NrbfValue::Kind::Node && v.node != nullptr && v.node->kind == NrbfNode::Kind::Object)
            v.node->inlineValue = true;
    }
    --depth_;
    return true;
}

bool NrbfReader::readArray(RecordType type, NrbfValue& out) {
    int32_t id = 0, length = 0;
    TypeInfo element;
    ArrayKind kind = ArrayKind::SingleObject;
    if (!in_.i32(id))
        return truncated();
    if (type == RecordType::BinaryArray) {
        uint8_t shape = 0, tag = 0;
        int32_t rank = 0;
        if (!in_.u8(shape) || !in_.i32(rank))
            return truncated();
        // Single and jagged arrays of rank one share one layout; other shapes are not used here.
        if ((shape != 0 && shape != 1) || rank != 1)
            return fail(fmt::format("unsupported array shape {} of rank {}", shape, rank));
        // Length and element type come after shape and rank. With rank fixed at one there is a
        // single length to read.
        if (!in_.i32(length) || !in_.u8(tag))
            return truncated();
        if (tag > static_cast<uint8_t>(BinaryType::PrimitiveArray))
            return fail(fmt::format("invalid element type {}", tag));
        element.type = static_cast<BinaryType>(tag);
        if (!readExtraInfo(element))
            return false;
        kind = ArrayKind::Binary;
    } else {
        if (!in_.i32(length))
            return truncated();
        if (type == RecordType::ArraySinglePrimitive) {
            kind = ArrayKind::SinglePrimitive;
            element.type = BinaryType::Primitive;
            if (!readPrimitiveType(element.primitive))
                return false;
        } else if (type == RecordType::ArraySingleString) {
            kind = ArrayKind::SingleString;
            element.type = BinaryType::String;
        }
    }
    // Must come before readElements, where the cast to size_t would turn -1 into an enormous
    // length.
    if (length < 0)
        return fail(fmt::format("negative array length {}", length));
    NrbfNode* node = graph_.addArray(kind, element);
    out = NrbfValue::ofNode(node);
    return registerNode(id, node) && readElements(*node, length);
}

bool NrbfReader::readElements(NrbfNode& node, int32_t length) {
    const auto n = static_cast<size_t>(length);
    const bool primitive = node.elementType.type == BinaryType::Primitive;
    // Every element needs at least one byte (a primitive its full size); check before allocating.
    const int size = primitive ? primitiveSize(node.elementType.primitive) : 1;
    // For Int32 with 399 bytes left, 399 / 4 allows 99 elements, so a length of 100 fails. Char
    // and Decimal have size 0 and are counted as one byte, which also avoids dividing by zero.
    if (n > in_.remaining() / static_cast<size_t>(size > 0 ? size : 1))
        return fail(fmt::format("array length {} exceeds the bytes left", length));
    if (n > slotsLeft_)
        return fail(fmt::format("arrays of more slots in all than a stream of {} bytes holds",
                                in_.position() + in_.remaining()));
    // The budget is shared by all arrays of the stream. A 1000-byte stream starts with 4000 +
    // 1048576 = 1052576 slots, and each array's length is taken off before its storage is
    // allocated.
    slotsLeft_ -= n;
    if (++depth_ > maxDepth)
        return fail(fmt::format("objects nested deeper than {}", maxDepth));
    node.values.resize(n);
    for (size_t i = 0; i < n;) {
        if (primitive) {
            if (!readPrimitive(node.elementType.primitive, node.values[i++]))
                return false;
            continue;
        }
        // Stays 0 unless readValue meets a run of nulls, so a single value or null moves on by one
        // slot.
        int32_t run = 0;
        if (!readValue(node.values[i], &run))
            return false;
        if (run > 0 && static_cast<size_t>(run) > n - i)
            return fail(fmt::format("run of {} nulls overflows an array of {}", run, n));
        NrbfValue& v = node.values[i];
        if (v.kind == NrbfValue::Kind::Node && v.node != nullptr && v.node->kind == NrbfNode::Kind::Object)
            v.node->inlineValue = true;
        // The slots of a run are already null from the resize, so skipping is enough: at i = 3 a
        // run of 5 covers slots 3 to 7 and reading goes on at 8.
        i += run > 0 ? static_cast<size_t>(run) : 1;
    }
    --depth_;
    return true;
}

NrbfNode* NrbfReader::object(int32_t id) const {
    if (id > 0 && static_cast<size_t>(id) < dense_.size())
        return dense_[static_cast<size_t>(id)];
    const auto found = objects_.find(id);
    return found == objects_.end() ? nullptr : found->second;
}

bool NrbfReader::resolve() {
    // Visits the values of all nodes, so shared and cyclic links need no recursion. Slots whose
    // node is already set were read in place and are skipped.
    for (size_t i = 0; i < graph_.nodeCount(); ++i) {
        for (NrbfValue& v : graph_.node(i).values) {
            if (v.kind != NrbfValue::Kind::Node || v.node != nullptr)
                continue;
            v.node = object(v.refId);
            if (v.node == nullptr)
                return fail(fmt::format("reference to object {} that the stream never defines", v.refId));
        }
    }
    return true;
}

} // namespace kx
