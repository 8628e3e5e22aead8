// Writes the fuzzers' seeds: into DIR/stream record streams (test records with lists, tables,
// nested and shared records, nulls; and one file of each kind the game loads), into DIR/json the
// JSON dumps of the game's files, each in the form `records write` takes.
#include "foundation/progress/ShopRegistry.h"
#include "platform/serialization/OrderedMap.h"
#include "platform/serialization/RecordClass.h"
#include "platform/serialization/RecordJson.h"
#include "platform/serialization/RecordStream.h"
#include "robots/files/CustomKranixRecord.h"
#include "sandbox/BuildingPrefab.h"
#include "sandbox/Map.h"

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
        // Built once, at the first call; the member pointers tie each name in the stream to a
        // field.
        static const auto cls =
            kx::RecordClass<Leaf>("SeedLeaf").field("index", &Leaf::index).field("volume", &Leaf::volume);
        return cls;
    }
};

// Gathers the shapes a stream has to carry: maps keyed by number and by text, lists of lists, a
// shared pointer, an optional text and plain values.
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
        // The plus sign is the .NET notation for a nested type, so the seeds cover such a class
        // name too.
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

// Builds a chain of depth + 1 nodes, each holding the next shallower one: tree(3) gives
// prefabIndex 203, 202, 201 and 200.
std::shared_ptr<Node> tree(int depth) {
    auto n = std::make_shared<Node>();
    n->prefabIndex = 200 + depth;
    n->props.set(0, "0.1");
    n->props.set(3, "1E-07");
    n->keys.set("DAY_KEY", 7);
    for (int i = 0; i < 3; ++i) {
        auto leaf = std::make_shared<Leaf>();
        leaf->index = i;
        // Gives -0.0, -3e-05 and -6e-05: a negative zero and two very small numbers.
        leaf->volume = -3e-05f * static_cast<float>(i);
        n->leaves.push_back(leaf);
    }
    // The same object as the list's second leaf, not a copy, so the node refers to one record
    // twice.
    n->shared = n->leaves[1];
    // Set at odd depths only: in tree(3) nodes 203 and 201 have it, 202 and 200 hold null.
    n->description = depth % 2 ? std::optional<std::string>("part") : std::nullopt;
    // The second inner list stays empty in every node, and at depth 0 the first does too.
    n->children.resize(2);
    if (depth > 0)
        n->children[0].push_back(tree(depth - 1));
    return n;
}

// A small robot: a weapon carrying a robot of its own, a part docked on it, an AI function.
std::shared_ptr<kx::CustomKranixRecord> robot() {
    auto r = std::make_shared<kx::CustomKranixRecord>();
    r->prefabIndex = 4;
    r->setInitHealth(250.5f);
    r->setPrice(120);
    r->description = "rammer";
    auto weapon = std::make_shared<kx::CustomKranixComponentRecord>();
    weapon->setDamage(0.1f);
    // A default record with nothing added here, so the nesting ends after one level.
    weapon->setSpawnCustomKranixRecord(std::make_shared<kx::CustomKranixRecord>());
    weapon->children.resize(1);
    weapon->children[0].push_back(std::make_shared<kx::CustomKranixComponentRecord>());
    r->children.set(0, {weapon});
    r->aiFunctions.push_back(std::make_shared<kx::CustomKranixAIFunction>());
    return r;
}

std::shared_ptr<kx::Map> map() {
    auto m = std::make_shared<kx::Map>("Arena");
    auto unit = std::make_shared<kx::Map::UnitRecord>(3, 1, 2, 3, 0, 0, 0, 1);
    unit->setTeam(1);
    m->unitRecords.push_back(unit);
    m->customUnitRecords.push_back(std::make_shared<kx::Map::CustomUnitRecord>(
        std::make_shared<kx::CustomKranixRecord>(), unit, 1, 2, 3, 0, 0, 0, 1));
    m->objectRecords.push_back(std::make_shared<kx::Map::ObjectRecord>(900, 2.0f, 0, 0, 5, 0, 0, 0, 1));
    return m;
}

std::shared_ptr<kx::ShopRegistry> progress() {
    auto s = std::make_shared<kx::ShopRegistry>();
    s->goldAmount = 40;
    s->SetInt("DAY_KEY", 361);
    s->SetInt("map3won", 1);
    return s;
}

// Replaces an existing file. The directory must already exist, since fopen does not create it.
bool save(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // because buffered bytes may fail to be written only at the close.
    return std::fclose(f) == 0 && ok;
}

// The stream in DIR/stream/NAME and, for the game's kinds, its dump in DIR/json/NAME.json.
template <typename T>
bool seed(const std::string& dir, const std::string& name, const T& record, bool json) {
    auto bytes = kx::RecordStream::write(record);
    if (!bytes || !save(dir + "/stream/" + name, bytes.value()))
        return false;
    if (!json)
        return true;
    // Dumped from the bytes just saved and not from the record, so both seeds hold the same data.
    // If the dump fails, the stream file stays behind.
    auto text = kx::RecordJson::dump(bytes.value());
    return text && save(dir + "/json/" + name + ".json", {text.value().begin(), text.value().end()});
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeSeeds DIR (with DIR/stream and DIR/json made)\n");
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = true;
    // After the first failure ok stays false and && skips the later seed() calls, so the run ends
    // with exit code 1.
    for (int depth : {0, 1, 3})
        ok = ok && seed(dir, "tree" + std::to_string(depth), tree(depth), false);
    ok = ok && seed(dir, "robot", robot(), true);
    ok = ok && seed(dir, "map", map(), true);
    // The temporary map lives to the end of the statement, so its object list is valid while the
    // prefab is built.
    ok = ok && seed(dir, "prefab", std::make_shared<kx::BuildingPrefab>("Tower", map()->objectRecords), true);
    ok = ok && seed(dir, "progress", progress(), true);
    if (!ok) {
        std::fprintf(stderr, "MakeSeeds: could not write a seed\n");
        return 1;
    }
    return 0;
}
