#pragma once

#include "platform/serialization/NrbfReader.h"
#include "platform/serialization/NrbfWriter.h"
#include "platform/serialization/RecordClass.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kx {

// Declared records to and from record streams, files and deep copies.
class RecordStream {
public:
    // Any value with a codec can be a stream's root: a record, or a list or table of records.
    template <typename T>
    static SerialResult<NrbfGraph> toGraph(const T& root) {
        NrbfGraph graph;
        RecordWriteContext ctx(graph);
        NrbfValue value;
        if (!RecordCodec<T>::write(root, ctx, value))
            return SerialResult<NrbfGraph>::failure(ctx.error);
        if (value.kind != NrbfValue::Kind::Node)
            return SerialResult<NrbfGraph>::failure("no record to write");
        graph.setRoot(value.node);
        return graph;
    }

    // Read as T, or as shared_ptr<T> when T is a record class.
    template <typename T>
    using Root = std::conditional_t<DeclaredRecord<T>, std::shared_ptr<T>, T>;

    template <typename T>
    static SerialResult<Root<T>> fromGraph(const NrbfGraph& graph) {
        RecordReadContext ctx(graph);
        Root<T> out{};
        if (!RecordCodec<Root<T>>::read(NrbfValue::ofNode(graph.root()), out, ctx))
            return SerialResult<Root<T>>::failure(ctx.error);
        return out;
    }

    template <typename T>
    static SerialResult<std::vector<uint8_t>> write(const T& root) {
        auto graph = toGraph(root);
        if (!graph)
            return SerialResult<std::vector<uint8_t>>::failure(graph.error());
        return NrbfWriter::write(graph.value());
    }

    template <typename T>
    static SerialResult<Root<T>> read(std::span<const uint8_t> bytes) {
        auto graph = NrbfReader::read(bytes);
        if (!graph)
            return SerialResult<Root<T>>::failure(graph.error());
        return fromGraph<T>(graph.value());
    }

    // A deep copy sharing nothing with the original; records shared inside it stay shared.
    template <typename T>
    static SerialResult<T> clone(const T& root) {
        auto graph = toGraph(root);
        if (!graph)
            return SerialResult<T>::failure(graph.error());
        RecordReadContext ctx(graph.value());
        T out{};
        if (!RecordCodec<T>::read(NrbfValue::ofNode(graph.value().root()), out, ctx))
            return SerialResult<T>::failure(ctx.error);
        return out;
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
