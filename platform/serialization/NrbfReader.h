#pragma once

#include "platform/serialization/ByteReader.h"
#include "platform/serialization/NrbfGraph.h"
#include "platform/serialization/SerialResult.h"

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace kx {

// Reads a record stream into a graph: the header, records in any valid order up to the message
// end (what follows is ignored), references resolved in both directions. Libraries are accepted
// anywhere and under any name.
class NrbfReader {
public:
    static constexpr int maxDepth = 256;
    // Array slots in all: a run of nulls fills any number of slots from a few bytes, so every
    // array could otherwise claim the whole rest of the stream. Slots beyond the stream's bytes are
    // list capacity and the odd empty array; these many a byte, with a floor, are plenty.
    static constexpr size_t slotsPerByte = 4;
    static constexpr size_t minSlots = size_t{1} << 20;

    static SerialResult<NrbfGraph> read(std::span<const uint8_t> bytes);

private:
    explicit NrbfReader(std::span<const uint8_t> bytes)
        : in_(bytes), slotsLeft_(bytes.size() * slotsPerByte + minSlots) {}

    bool fail(std::string message);
    bool truncated() { return fail("stream truncated"); }
    bool readHeader(int32_t& rootId);
    // One record in a value position (libraries before it are taken in). nullRun > 0 reports a run
    // of nulls, allowed only where the caller passes a room for it.
    bool readValue(NrbfValue& out, int32_t* nullRun);
    bool readNode(RecordType type, NrbfValue& out);
    bool readLibrary();
    bool readPrimitive(PrimitiveType type, NrbfValue& out);
    bool readPrimitiveType(PrimitiveType& type);
    bool readTypeInfos(ClassInfo& info);
    bool readExtraInfo(TypeInfo& t);
    bool readClassRecord(RecordType type, NrbfValue& out);
    bool readMembers(NrbfNode& node);
    bool readArray(RecordType type, NrbfValue& out);
    bool readElements(NrbfNode& node, int32_t length);
    bool registerNode(int32_t id, NrbfNode* node);
    bool resolve();

    ByteReader in_;
    NrbfGraph graph_;
    NrbfNode* object(int32_t id) const;
    std::unordered_map<int32_t, NrbfNode*> objects_;
    std::vector<NrbfNode*> dense_;
    std::unordered_map<int32_t, const ClassInfo*> metadata_;
    std::unordered_map<int32_t, std::string> libraries_;
    std::string error_;
    int depth_ = 0;
    size_t slotsLeft_;
};

} // namespace kx
