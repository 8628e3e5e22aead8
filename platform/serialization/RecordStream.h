#pragma once

#include "platform/serialization/NrbfReader.h"
#include "platform/serialization/NrbfWriter.h"
#include "platform/serialization/RecordClass.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace kx {

// Declared records to and from record streams, files and deep copies.
class RecordStream {
public:
    template <DeclaredRecord T>
    static SerialResult<NrbfGraph> toGraph(const std::shared_ptr<T>& root) {
        NrbfGraph graph;
        RecordWriteContext ctx(graph);
        NrbfValue value;
        if (!root)
            return SerialResult<NrbfGraph>::failure("no record to write");
        if (!T::recordClass().write(root, ctx, value))
            return SerialResult<NrbfGraph>::failure(ctx.error);
        graph.setRoot(value.node);
        return graph;
    }

    template <DeclaredRecord T>
    static SerialResult<std::shared_ptr<T>> fromGraph(const NrbfGraph& graph) {
        RecordReadContext ctx;
        std::shared_ptr<T> out;
        if (!T::recordClass().read(NrbfValue::ofNode(graph.root()), out, ctx))
            return SerialResult<std::shared_ptr<T>>::failure(ctx.error);
        return out;
    }

    template <DeclaredRecord T>
    static SerialResult<std::vector<uint8_t>> write(const std::shared_ptr<T>& root) {
        auto graph = toGraph(root);
        if (!graph)
            return SerialResult<std::vector<uint8_t>>::failure(graph.error());
        return NrbfWriter::write(graph.value());
    }

    template <DeclaredRecord T>
    static SerialResult<std::shared_ptr<T>> read(std::span<const uint8_t> bytes) {
        auto graph = NrbfReader::read(bytes);
        if (!graph)
            return SerialResult<std::shared_ptr<T>>::failure(graph.error());
        return fromGraph<T>(graph.value());
    }

    // A deep copy sharing nothing with the original; records shared inside it stay shared.
    template <DeclaredRecord T>
    static SerialResult<std::shared_ptr<T>> clone(const std::shared_ptr<T>& root) {
        auto graph = toGraph(root);
        if (!graph)
            return SerialResult<std::shared_ptr<T>>::failure(graph.error());
        return fromGraph<T>(graph.value());
    }

    // The previous file survives a failed write (temporary file, then rename).
    template <DeclaredRecord T>
    static SerialResult<bool> writeFile(std::string_view path, const std::shared_ptr<T>& root) {
        auto bytes = write(root);
        if (!bytes)
            return SerialResult<bool>::failure(bytes.error());
        return writeBytes(path, bytes.value());
    }

    template <DeclaredRecord T>
    static SerialResult<std::shared_ptr<T>> readFile(std::string_view path) {
        auto bytes = readBytes(path);
        if (!bytes)
            return SerialResult<std::shared_ptr<T>>::failure(bytes.error());
        return read<T>(bytes.value());
    }

    static SerialResult<bool> writeBytes(std::string_view path, const std::vector<uint8_t>& bytes);
    static SerialResult<std::vector<uint8_t>> readBytes(std::string_view path);
};

} // namespace kx
