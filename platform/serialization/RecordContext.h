#pragma once

#include "platform/serialization/NrbfGraph.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace kx {

// State of one conversion between records and a graph: object identity (shared records stay
// shared), records still being filled (a record reached again through itself is a cycle, which
// a tree of records cannot hold), nesting depth and the first error.
struct RecordContext {
    static constexpr int maxDepth = 256;

    std::string error;
    int depth = 0;

    bool fail(std::string message) {
        if (error.empty())
            error = std::move(message);
        return false;
    }
    // Prefixes the error with where it happened, innermost last.
    bool within(const std::string& className, const std::string& field) {
        error = className + "." + field + ": " + error;
        return false;
    }
};

struct RecordWriteContext : RecordContext {
    explicit RecordWriteContext(NrbfGraph& g) : graph(g) {}

    NrbfGraph& graph;
    std::unordered_map<const void*, NrbfNode*> written;
    std::unordered_set<const void*> open;
    // Objects the base library keeps one of per type: empty item arrays, default comparers.
    std::unordered_map<std::string, NrbfNode*> singletons;
    std::unordered_map<std::string, const ClassInfo*> classes;

    const ClassInfo* classInfo(const std::string& key, const std::function<ClassInfo()>& make) {
        auto& slot = classes[key];
        if (slot == nullptr)
            slot = graph.addClass(make());
        return slot;
    }
};

struct RecordReadContext : RecordContext {
    // A stream may name one string or one item array any number of times, and records copy what
    // they hold each time: the bytes copied are budgeted, a multiple of the graph's own content
    // with a floor that ordinary files never near.
    static constexpr size_t copiesPerContentByte = 16;
    static constexpr size_t minCopyBytes = size_t{64} << 20;

    explicit RecordReadContext(const NrbfGraph& graph)
        : copyBudget(std::max(minCopyBytes, graph.contentBytes() * copiesPerContentByte)) {}

    std::unordered_map<const NrbfNode*, std::shared_ptr<void>> made;
    std::unordered_set<const NrbfNode*> open;
    size_t copyBudget;
    size_t copied = 0;

    // Counts bytes about to be copied into records; false past the budget.
    bool copy(size_t bytes) {
        if (bytes > copyBudget - copied)
            return fail(fmt::format("the records would take more than {} MiB: the file repeats its values "
                                    "too often",
                                    copyBudget >> 20));
        copied += bytes;
        return true;
    }
};

} // namespace kx
