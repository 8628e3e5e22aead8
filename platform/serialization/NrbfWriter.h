#pragma once

#include "platform/serialization/ByteWriter.h"
#include "platform/serialization/NrbfGraph.h"
#include "platform/serialization/SerialResult.h"

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

namespace kx {

// Writes a graph the way the .NET writer lays it out: the root first, then every object in the
// order it was first reached (breadth first), ids handed out on discovery and shared with the
// libraries; strings in place where first met and referenced afterwards; value-type objects in
// place with negative ids; later objects of an already written class layout as ClassWithId.
class NrbfWriter {
public:
    static SerialResult<std::vector<uint8_t>> write(const NrbfGraph& graph);

private:
    bool fail(std::string message);
    int32_t libraryId(const std::string& library);
    bool writeLibraries(const ClassInfo& cls);
    bool writeNode(const NrbfNode& node, int32_t id);
    bool writeObject(const NrbfNode& node, int32_t id);
    bool writeArray(const NrbfNode& node, int32_t id);
    void writeExtraInfo(const TypeInfo& t);
    bool writeValue(const NrbfValue& v);
    bool writePrimitive(const NrbfValue& v, PrimitiveType expected);
    void flushNulls(int32_t& nulls);

    ByteWriter out_;
    std::vector<int32_t> ids_;
    std::unordered_map<std::string, int32_t> libraries_;
    std::unordered_map<std::string, int32_t> metadata_;
    std::unordered_map<const ClassInfo*, int32_t> metadataByClass_;
    std::deque<const NrbfNode*> queue_;
    int32_t lastId_ = 0;
    int32_t lastValueId_ = 0;
    int depth_ = 0;
    std::string error_;
};

} // namespace kx
