// Writes the fuzzer's seed streams: records with lists, tables, nested and shared records, nulls.
#include "platform/serialization/OrderedMap.h"
#include "platform/serialization/RecordClass.h"
#include "platform/serialization/RecordStream.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Leaf {
    int32_t index = 0;
    float volume = 0;
    static const kx::RecordClass<Leaf>& recordClass() {
        static const auto cls =
            kx::RecordClass<Leaf>("SeedLeaf").field("index", &Leaf::index).field("volume", &Leaf::volume);
        return cls;
    }
};

struct Node {
    int32_t prefabIndex = 0;
    kx::OrderedMap<int32_t, std::string> props;
    kx::OrderedMap<std::string, int32_t> keys;
    std::vector<std::shared_ptr<Leaf>> leaves;
    std::vector<std::vector<std::shared_ptr<Node>>> children;
    std::shared_ptr<Leaf> shared;
    std::optional<std::string> description;
    bool flag = false;
    static const kx::RecordClass<Node>& recordClass() {
        static const auto cls = kx::RecordClass<Node>("SeedNode+Inner")
                                    .field("prefabIndex", &Node::prefabIndex)
                                    .field("props", &Node::props)
                                    .field("keys", &Node::keys)
                                    .field("leaves", &Node::leaves)
                                    .field("children", &Node::children)
                                    .field("shared", &Node::shared)
                                    .field("description", &Node::description)
                                    .field("flag", &Node::flag);
        return cls;
    }
};

std::shared_ptr<Node> tree(int depth) {
    auto n = std::make_shared<Node>();
    n->prefabIndex = 200 + depth;
    n->props.set(0, "0.1");
    n->props.set(3, "1E-07");
    n->keys.set("DAY_KEY", 7);
    for (int i = 0; i < 3; ++i) {
        auto leaf = std::make_shared<Leaf>();
        leaf->index = i;
        leaf->volume = -3e-05f * static_cast<float>(i);
        n->leaves.push_back(leaf);
    }
    n->shared = n->leaves[1];
    n->description = depth % 2 ? std::optional<std::string>("part") : std::nullopt;
    n->children.resize(2);
    if (depth > 0)
        n->children[0].push_back(tree(depth - 1));
    return n;
}

bool save(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeSeeds DIR\n");
        return 2;
    }
    for (int depth : {0, 1, 3}) {
        auto bytes = kx::RecordStream::write(tree(depth));
        if (!bytes || !save(std::string(argv[1]) + "/seed" + std::to_string(depth), bytes.value())) {
            std::fprintf(stderr, "MakeSeeds: could not write a seed\n");
            return 1;
        }
    }
    return 0;
}
