#pragma once

#include "platform/serialization/NrbfReader.h"
#include "platform/serialization/RecordClass.h"
#include "platform/serialization/RecordStream.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace kx {

// Record streams as JSON, for modders and tests. Any stream prints: each object as a JSON object
// whose keys are its members in stream order, lists as arrays of their items, dictionaries as
// arrays of [key, value] pairs in stream order, null as null, floats in their shortest form that
// reads back bit for bit (non-finite ones as the strings "NaN", "Infinity", "-Infinity"). An
// object reached more than once carries "$id": n where it first prints and is {"$ref": n} after.
// Reading JSON back needs the record class it holds: its declaration gives every value its type.
// Hostile input fails with a message rather than exhausting memory or the stack: a dump stops at
// maxDumpBytes of JSON (values reached many times print each time), and JSON text nested deeper
// than any record's form is refused before it is parsed.
class RecordJson {
public:
    static constexpr size_t maxDumpBytes = size_t{256} << 20;

    static SerialResult<std::string> dump(std::span<const uint8_t> stream);
    static SerialResult<std::string> dump(const NrbfGraph& graph);

    // A graph of the given record class from JSON in the dump's form; fields may be left out
    // (they read as zero), unknown fields are an error.
    static SerialResult<NrbfGraph> toGraph(std::string_view json, const RecordLayout& root);

    template <DeclaredRecord T>
    static SerialResult<std::shared_ptr<T>> read(std::string_view json) {
        auto graph = toGraph(json, T::recordClass().layout());
        if (!graph)
            return SerialResult<std::shared_ptr<T>>::failure(graph.error());
        return RecordStream::fromGraph<T>(graph.value());
    }
};

} // namespace kx
