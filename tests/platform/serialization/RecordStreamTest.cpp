/*
 * Checks that C++ record objects survive the trip into binary stream bytes and back. Each record
 * type gives RecordStream a table of named fields, and robot() builds a graph with nested, shared,
 * empty and null values that the tests write, read, clone or damage. Where the stream itself
 * matters, NrbfReader turns the bytes into nodes to inspect, or a test builds an NrbfGraph by hand
 * and NrbfWriter makes the input from it. One test compares with bytes spelled out by hand, which
 * fixes the layout independently of the reader.
 */
#include "platform/serialization/RecordStream.h"
#include "platform/serialization/ByteWriter.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kx {
namespace {

// The order of the field() calls is the order of the members in the stream:
// WritesTheBaseLibraryLayout expects audioIndex before volume, so swapping the calls changes the
// bytes.
struct Sound {
    int32_t audioIndex = 0;
    float volume = 0;
    static const RecordClass<Sound>& recordClass() {
        // Built on the first call and kept from then on, so the returned reference stays valid and
        // later calls give the same table.
        static const auto cls = RecordClass<Sound>("TransformSound")
                                    .field("audioIndex", &Sound::audioIndex)
                                    .field("volume", &Sound::volume);
        return cls;
    }
};

// Part points to Robot and Robot holds lists of Part, so one of the two has to be declared ahead
// of its definition.
struct Robot;

struct Part {
    OrderedMap<int32_t, std::string> props;
    int32_t prefabIndex = 0;
    float scale = 0;
    std::shared_ptr<Robot> spawn;
    std::vector<std::vector<std::shared_ptr<Part>>> children;
    static const RecordClass<Part>& recordClass();
};

struct Robot {
    // The constructor fills defaults the stream must not be mixed with.
    Robot() : states(10, 7) {}

    int32_t prefabIndex = 0;
    OrderedMap<int32_t, std::string> props;
    OrderedMap<int32_t, std::vector<std::shared_ptr<Part>>> children;
    std::vector<std::shared_ptr<Sound>> sounds;
    // Holds ten sevens after construction. Reading must drop them: a stream with five states gives
    // five, and a stream without this member gives an empty list.
    std::vector<int32_t> states;
    std::vector<float> floats;
    std::vector<std::string> names;
    std::optional<std::string> description;
    std::string key;
    bool flag = false;
    OrderedMap<std::string, int32_t> keyValues;
    // Unset and present but empty are different states: the round trip test expects the first to
    // be kept, and the list growth test calls emplace() to get the second.
    std::optional<std::vector<std::shared_ptr<Sound>>> maybeSounds;

    static const RecordClass<Robot>& recordClass() {
        static const auto cls = RecordClass<Robot>("CustomRobotRecord")
                                    .field("prefabIndex", &Robot::prefabIndex)
                                    .field("props", &Robot::props)
                                    .field("children", &Robot::children)
                                    .field("sounds", &Robot::sounds)
                                    .field("states", &Robot::states)
                                    .field("floats", &Robot::floats)
                                    .field("names", &Robot::names)
                                    .field("description", &Robot::description)
                                    .field("key", &Robot::key)
                                    .field("flag", &Robot::flag)
                                    .field("keyValues", &Robot::keyValues)
                                    .field("maybeSounds", &Robot::maybeSounds);
        return cls;
    }
};

// Defined after Robot so that the table, which covers the spawn pointer, is built where Robot is a
// complete type.
const RecordClass<Part>& Part::recordClass() {
    static const auto cls = RecordClass<Part>("CustomRobotPartRecord")
                                .field("props", &Part::props)
                                .field("prefabIndex", &Part::prefabIndex)
                                .field("scale", &Part::scale)
                                .field("spawn", &Part::spawn)
                                .field("children", &Part::children);
    return cls;
}

// Dictionaries of three sizes. The name given to RecordClass is independent of the C++ name: this
// type is written as Map+UnitRecord, and an error message shows that name.
struct Tables {
    OrderedMap<int32_t, std::string> none, one, many;
    static const RecordClass<Tables>& recordClass() {
        static const auto cls = RecordClass<Tables>("Map+UnitRecord")
                                    .field("none", &Tables::none)
                                    .field("one", &Tables::one)
                                    .field("many", &Tables::many);
        return cls;
    }
};

// The smallest type that can point to itself, used for cycles and for very deep nesting.
struct Chain {
    std::shared_ptr<Chain> next;
    static const RecordClass<Chain>& recordClass() {
        static const auto cls = RecordClass<Chain>("Chain").field("next", &Chain::next);
        return cls;
    }
};

// Key 6 is set before key 0, so a reader that sorted the keys would make the second write of the
// round trip differ from the first.
std::shared_ptr<Part> part(int32_t prefab) {
    auto p = std::make_shared<Part>();
    p->prefabIndex = prefab;
    p->scale = 1.5f;
    p->props.set(6, "2");
    p->props.set(0, "0.1");
    p->children.resize(2);
    return p;
}

// A robot-like graph: nested parts, a spawner record shared by two parts, lists of every kind
// (empty ones too), tables, nulls.
std::shared_ptr<Robot> robot() {
    auto r = std::make_shared<Robot>();
    r->prefabIndex = 3;
    // 8 and 9 go in before 6 and 7 so that insertion order differs from sorted order. Each value
    // is ten times its key, so key 9 holds "90".
    for (int k : {0, 1, 2, 3, 4, 5, 8, 9, 6, 7})
        r->props.set(k, std::to_string(k * 10));
    auto spawned = std::make_shared<Robot>();
    // Makes an empty list that has to replace the constructor's ten values on reading.
    spawned->states.clear();
    spawned->key = "LMC";
    auto a = part(1), b = part(2), c = part(3);
    // Both parts point to one object, not to two equal ones. Tests count it in the stream and
    // compare the pointers after reading.
    a->spawn = spawned;
    b->spawn = spawned;
    // Slot 0 stays an empty list, while slot 1 holds a part and a null, so nested lists are
    // covered in both forms.
    a->children[1] = {c, nullptr};
    r->children.set(0, {a, b});
    r->children.set(4, {});
    r->sounds = {std::make_shared<Sound>(Sound{2, 0.25f}), nullptr, std::make_shared<Sound>(Sound{5, 1.0f})};
    r->states = {1, 2, 3, 4, 5};
    r->floats = {0.1f, 1e-7f, -3e-05f};
    r->names = {"a", "", "a"};
    r->key = "Space";
    r->flag = true;
    r->keyValues.set("MapWon", 1);
    r->keyValues.set("REWARD_KEY", 1);
    return r;
}

// Follows a member to the node it refers to. The member must exist: member() gives null for an
// absent name, as the KeyValuePairs check on an empty dictionary shows, and the result is
// dereferenced at once.
const NrbfNode* memberNode(const NrbfNode* n, const char* name) {
    return n->member(name)->node;
}

// Writes, reads and writes again. Equal bytes cover parts of the graph that the field checks do
// not look at, but a value dropped by the first write would be missing from both streams, so the
// field checks are needed as well.
TEST(RecordStream, RobotGraphRoundTripsByteForByte) {
    auto first = RecordStream::write(robot());
    ASSERT_TRUE(first.ok()) << first.error();
    auto back = RecordStream::read<Robot>(first.value());
    ASSERT_TRUE(back.ok()) << back.error();
    auto second = RecordStream::write(back.value());
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(first.value(), second.value());

    const Robot& r = *back.value();
    EXPECT_EQ(r.prefabIndex, 3);
    // Collected by iteration, since lookups by key would not reveal a changed order.
    std::vector<int32_t> keys;
    for (const auto& [k, v] : r.props)
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 8, 9, 6, 7}));
    EXPECT_EQ(*r.props.find(9), "90");
    EXPECT_EQ(r.states, (std::vector<int32_t>{1, 2, 3, 4, 5})); // not the constructor's ten
    ASSERT_EQ(r.sounds.size(), 3u);
    EXPECT_EQ(r.sounds[0]->audioIndex, 2);
    EXPECT_EQ(r.sounds[1], nullptr);
    EXPECT_EQ(r.names, (std::vector<std::string>{"a", "", "a"}));
    EXPECT_FALSE(r.description.has_value());
    EXPECT_FALSE(r.maybeSounds.has_value());
    EXPECT_TRUE(r.flag);
    EXPECT_EQ(*r.keyValues.find("REWARD_KEY"), 1);
    const auto& parts = *r.children.find(0);
    ASSERT_EQ(parts.size(), 2u);
    ASSERT_EQ(parts[0]->children.size(), 2u);
    EXPECT_EQ(parts[0]->children[1][0]->prefabIndex, 3);
    EXPECT_EQ(parts[0]->children[1][1], nullptr);
    EXPECT_EQ(parts[0]->spawn->key, "LMC");
    EXPECT_TRUE(parts[0]->spawn->states.empty());
    EXPECT_TRUE(r.children.find(4)->empty());
}

TEST(RecordStream, FloatsKeepEveryBit) {
    auto back = RecordStream::clone(robot());
    ASSERT_TRUE(back.ok());
    auto bytes = RecordStream::write(robot());
    auto read = RecordStream::read<Robot>(bytes.value());
    const std::vector<float> want = {0.1f, 1e-7f, -3e-05f};
    ASSERT_EQ(read.value()->floats.size(), 3u);
    // Compares bit patterns, because float equality treats 0.0 and -0.0 as equal and would hide a
    // lost sign.
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(read.value()->floats[i]), std::bit_cast<uint32_t>(want[i]));
}

// The root may be a plain list instead of a record. Slots 0 and 2 name one object and must come
// back as one new object, equal to each other but not to the original pointer.
TEST(RecordStream, AListOfRecordsCanBeTheRoot) {
    auto shared = std::make_shared<Sound>(Sound{4, 0.5f});
    const std::vector<std::shared_ptr<Sound>> list = {shared, nullptr, shared};
    auto bytes = RecordStream::write(list);
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    auto back = RecordStream::read<std::vector<std::shared_ptr<Sound>>>(bytes.value());
    ASSERT_TRUE(back.ok()) << back.error();
    ASSERT_EQ(back.value().size(), 3u);
    EXPECT_EQ(back.value()[0], back.value()[2]);
    EXPECT_NE(back.value()[0], shared);
    EXPECT_EQ(back.value()[0]->audioIndex, 4);
    EXPECT_EQ(back.value()[1], nullptr);
    EXPECT_EQ(RecordStream::write(back.value()).value(), bytes.value());
}

TEST(RecordStream, SharedRecordIsWrittenOnceAndReadBackShared) {
    auto bytes = RecordStream::write(robot());
    auto graph = NrbfReader::read(bytes.value());
    ASSERT_TRUE(graph.ok());
    size_t spawnRecords = 0;
    // Counts stream nodes. Two parts refer to the spawned robot, so a writer that copied it for
    // each reference would give 2 here instead of 1.
    for (size_t i = 0; i < graph.value().nodeCount(); ++i) {
        const NrbfNode& n = graph.value().node(i);
        // The class test comes first because nodes of other kinds may have no key member. The root
        // robot has the key "Space" and is not counted.
        if (n.isObject("CustomRobotRecord") && n.member("key")->node->text == "LMC")
            ++spawnRecords;
    }
    EXPECT_EQ(spawnRecords, 1u);
    auto back = RecordStream::read<Robot>(bytes.value());
    const auto& parts = *back.value()->children.find(0);
    EXPECT_EQ(parts[0]->spawn, parts[1]->spawn);
}

TEST(RecordStream, CloneKeepsShapeAndSharesNothing) {
    auto original = robot();
    auto copy = RecordStream::clone(original);
    ASSERT_TRUE(copy.ok()) << copy.error();
    const auto& from = *original->children.find(0);
    const auto& to = *copy.value()->children.find(0);
    EXPECT_NE(to[0], from[0]);
    EXPECT_NE(to[0]->spawn, from[0]->spawn);
    EXPECT_EQ(to[0]->spawn, to[1]->spawn);
    // Changes the copy in a nested shared record and in a top-level map. The original must stay as
    // it was, which the last check confirms by comparing its bytes with those of a fresh robot().
    to[0]->spawn->key = "changed";
    copy.value()->props.set(0, "changed");
    EXPECT_EQ(from[0]->spawn->key, "LMC");
    EXPECT_EQ(*original->props.find(0), "0");
    EXPECT_EQ(RecordStream::write(original).value(), RecordStream::write(robot()).value());
}

TEST(RecordStream, DictionariesCarryBaseLibraryShape) {
    auto t = std::make_shared<Tables>();
    t->one.set(5, "x");
    // Eighteen is the first count that needs 37 slots. The base library's dictionary starts at 3
    // and, when full, takes the next prime from twice its size: 6 gives 7, 14 gives 17 and 34
    // gives 37.
    for (int i = 0; i < 18; ++i)
        t->many.set(i, "v");
    auto bytes = RecordStream::write(t);
    auto graph = NrbfReader::read(bytes.value());
    ASSERT_TRUE(graph.ok()) << graph.error();
    const NrbfNode* root = graph.value().root();
    EXPECT_EQ(root->classInfo->name, "Map+UnitRecord");
    EXPECT_EQ(root->classInfo->library, "Kranix, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
    // Expected slot count and number of entries for each field. The version equals the number of
    // set() calls on the fresh map: 0, 1 and 18.
    struct Case {
        const char* field;
        int32_t hashSize;
        size_t pairs;
    };
    for (const Case& c : {Case{"none", 0, 0}, Case{"one", 3, 1}, Case{"many", 37, 18}}) {
        const NrbfNode* d = memberNode(root, c.field);
        EXPECT_EQ(d->classInfo->name,
                  "System.Collections.Generic.Dictionary`2[[System.Int32, mscorlib, Version=4.0.0.0, "
                  "Culture=neutral, PublicKeyToken=b77a5c561934e089],[System.String, mscorlib, "
                  "Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]]");
        EXPECT_EQ(d->member("HashSize")->asInt32(), c.hashSize) << c.field;
        EXPECT_EQ(d->member("Version")->asInt32(), static_cast<int32_t>(c.pairs)) << c.field;
        EXPECT_EQ(d->member("Comparer")->node->classInfo->name,
                  "System.Collections.Generic.GenericEqualityComparer`1[[System.Int32, mscorlib, "
                  "Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]]");
        const NrbfValue* pairs = d->member("KeyValuePairs");
        // An empty dictionary has no KeyValuePairs member at all, so there is no array to look
        // into.
        if (c.pairs == 0) {
            EXPECT_EQ(pairs, nullptr);
            continue;
        }
        ASSERT_NE(pairs, nullptr);
        EXPECT_EQ(pairs->node->values.size(), c.pairs);
    }
    // One default comparer object for all of them.
    EXPECT_EQ(memberNode(root, "one")->member("Comparer")->node,
              memberNode(root, "many")->member("Comparer")->node);
    auto back = RecordStream::read<Tables>(bytes.value());
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value()->many, t->many);
    EXPECT_TRUE(back.value()->none.empty());
}

TEST(RecordStream, ListsGrowAndShareEmptyArraysAsTheBaseLibrary) {
    auto r = std::make_shared<Robot>();
    r->states = {1, 2, 3, 4, 5};
    auto graph = NrbfReader::read(RecordStream::write(r).value());
    const NrbfNode* root = graph.value().root();
    const NrbfNode* states = memberNode(root, "states");
    // The array has the list's capacity, not its length. Adding one by one starts at 4 and doubles
    // to 8 at the fifth item, so three slots are spare and _size tells where the items end.
    EXPECT_EQ(memberNode(states, "_items")->values.size(), 8u);
    EXPECT_EQ(states->member("_size")->asInt32(), 5);
    EXPECT_EQ(states->member("_version")->asInt32(), 5);
    const NrbfNode* sounds = memberNode(root, "sounds");
    EXPECT_EQ(sounds->classInfo->name,
              "System.Collections.Generic.List`1[[TransformSound, Kranix, Version=1.0.0.0, Culture=neutral, "
              "PublicKeyToken=null]]");
    EXPECT_EQ(memberNode(sounds, "_items")->values.size(), 0u);
    EXPECT_EQ(memberNode(memberNode(root, "floats"), "_items")->values.size(), 0u);
    // Two empty lists of one item type hold the same array.
    auto two = std::make_shared<Robot>();
    // Makes the list present but empty; left unset, it would have no _items array to compare.
    two->maybeSounds.emplace();
    auto g2 = NrbfReader::read(RecordStream::write(two).value());
    EXPECT_EQ(memberNode(memberNode(g2.value().root(), "sounds"), "_items"),
              memberNode(memberNode(g2.value().root(), "maybeSounds"), "_items"));
}

TEST(RecordStream, RejectsGraphsRecordsCannotHold) {
    // A record reached through itself cannot be written...
    auto loop = std::make_shared<Chain>();
    loop->next = loop;
    auto written = RecordStream::write(loop);
    EXPECT_FALSE(written.ok());
    EXPECT_NE(written.error().find("refers back"), std::string::npos);
    // Breaks the cycle. The object owns itself through next and would otherwise not be freed when
    // loop goes out of scope.
    loop->next.reset();

    // ...nor read from a stream that holds one.
    NrbfGraph graph;
    auto cls =
        graph.addClass(ClassInfo{"Chain", "Lib", false, {{"next", {BinaryType::Class, {}, "Chain", "Lib"}}}});
    NrbfNode* a = graph.addObject(cls);
    NrbfNode* b = graph.addObject(cls);
    // Values follow the order of the class's members, so slot 0 is next. NrbfWriter accepts two
    // nodes that point at each other, so the refusal has to come from reading them as records.
    a->values[0] = NrbfValue::ofNode(b);
    b->values[0] = NrbfValue::ofNode(a);
    graph.setRoot(a);
    auto cyclic = NrbfWriter::write(graph);
    ASSERT_TRUE(cyclic.ok()) << cyclic.error();
    auto read = RecordStream::read<Chain>(cyclic.value());
    EXPECT_FALSE(read.ok());
    EXPECT_NE(read.error().find("refers back"), std::string::npos) << read.error();

    // A chain deeper than the bound.
    NrbfGraph deep;
    auto dcls =
        deep.addClass(ClassInfo{"Chain", "Lib", false, {{"next", {BinaryType::Class, {}, "Chain", "Lib"}}}});
    NrbfNode* head = deep.addObject(dcls);
    deep.setRoot(head);
    // The first node stays the root while head moves on to the newest one, which is why setRoot()
    // runs before the loop. The five extra links put the end of the chain clearly past the bound.
    for (int i = 0; i < RecordContext::maxDepth + 5; ++i) {
        NrbfNode* n = deep.addObject(dcls);
        head->values[0] = NrbfValue::ofNode(n);
        head = n;
    }
    auto deepRead = RecordStream::read<Chain>(NrbfWriter::write(deep).value());
    EXPECT_FALSE(deepRead.ok());
    EXPECT_NE(deepRead.error().find("deeper"), std::string::npos) << deepRead.error();

    // A stream whose root is another class.
    auto wrong = RecordStream::read<Robot>(RecordStream::write(std::make_shared<Tables>()).value());
    EXPECT_FALSE(wrong.ok());
    EXPECT_NE(wrong.error().find("expected class CustomRobotRecord, found Map+UnitRecord"), std::string::npos)
        << wrong.error();
    // A member of the wrong kind.
    NrbfGraph typed;
    // Same class and member name, but next is declared as an Int32 instead of a reference. The
    // error has to name both class and member so that the bad spot can be found.
    auto tcls = typed.addClass(
        ClassInfo{"Chain", "Lib", false, {{"next", {BinaryType::Primitive, PrimitiveType::Int32, {}, {}}}}});
    NrbfNode* t = typed.addObject(tcls);
    t->values[0] = NrbfValue::ofInt32(4);
    typed.setRoot(t);
    auto badMember = RecordStream::read<Chain>(NrbfWriter::write(typed).value());
    EXPECT_FALSE(badMember.ok());
    EXPECT_NE(badMember.error().find("Chain.next"), std::string::npos) << badMember.error();
}

TEST(RecordStream, MissingFieldsStayZero) {
    // An older layout with only one of the declared members.
    NrbfGraph graph;
    // The library string differs from the one RecordStream writes, and the read must still
    // succeed: the class name has to match, the library version does not.
    auto cls =
        graph.addClass(ClassInfo{"CustomRobotRecord",
                                 "Old, Version=0.1.0.0, Culture=neutral, PublicKeyToken=null",
                                 false,
                                 {{"prefabIndex", {BinaryType::Primitive, PrimitiveType::Int32, {}, {}}}}});
    NrbfNode* n = graph.addObject(cls);
    n->values[0] = NrbfValue::ofInt32(12);
    graph.setRoot(n);
    auto r = RecordStream::read<Robot>(NrbfWriter::write(graph).value());
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value()->prefabIndex, 12);
    // Empty although the constructor adds ten values: a member absent from the stream does not
    // fall back to the constructor's default.
    EXPECT_TRUE(r.value()->states.empty());
    EXPECT_TRUE(r.value()->props.empty());
}

TEST(RecordStream, FilesRoundTrip) {
    // The process id keeps test runs that overlap in time out of each other's directory. Nothing
    // here creates the directory, so writeFile() has to make the missing parent.
    const auto dir = std::filesystem::temp_directory_path() / ("kx-records-" + std::to_string(::getpid()));
    const std::string path = (dir / "robot").string();
    ASSERT_TRUE(RecordStream::writeFile(path, robot()).ok());
    auto back = RecordStream::readFile<Robot>(path);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(RecordStream::write(back.value()).value(), RecordStream::write(robot()).value());
    EXPECT_FALSE(RecordStream::readFile<Robot>((dir / "missing").string()).ok());
    std::filesystem::remove_all(dir);
}

TEST(RecordStream, DamagedBytesGiveErrorsNotCrashes) {
    const auto good = RecordStream::write(robot()).value();
    size_t failures = 0;
    for (size_t i = 0; i < good.size(); ++i) {
        // Tries two values at each position: 0xff, and the original with its lowest bit flipped.
        // The result may still be a valid stream, for example when the flip lands in a number, so
        // success is allowed and a failure has to carry a message.
        for (uint8_t b : {uint8_t{0xff}, static_cast<uint8_t>(good[i] ^ 0x01)}) {
            auto bytes = good;
            bytes[i] = b;
            auto r = RecordStream::read<Robot>(bytes);
            if (!r.ok()) {
                EXPECT_FALSE(r.error().empty());
                ++failures;
            }
        }
    }
    // Without this the test would also pass if the reader accepted each damaged stream.
    EXPECT_GT(failures, 0u);
}

struct Lists {
    std::vector<std::vector<int32_t>> lists;
    static const RecordClass<Lists>& recordClass() {
        static const auto cls = RecordClass<Lists>("Lists").field("lists", &Lists::lists);
        return cls;
    }
};

// A stream naming one big string or one big item array many times: each record copy counts
// against the read's budget, so a small file cannot ask for gigabytes of copies.
TEST(RecordStream, ValuesNamedManyTimesAreBudgetedByBytes) {
    constexpr size_t bigText = size_t{1} << 20;
    // Builds a stream in which many list slots refer to one 1 MiB string. It starts from a normal
    // robot with short placeholder names, so the structure around them is right, and redirects the
    // slots before writing.
    auto strings = [](size_t names) {
        auto r = std::make_shared<Robot>();
        r->names.assign(names, "n");
        auto graph = std::move(RecordStream::toGraph(r).value());
        NrbfNode* big = graph.addString(std::string(bigText, 'x'));
        auto* items = const_cast<NrbfNode*>(memberNode(memberNode(graph.root(), "names"), "_items"));
        // Null slots are the list's spare capacity and stay null: 72 names, for instance, sit in
        // an array of 128.
        for (NrbfValue& v : items->values)
            if (!v.isNull())
                v = NrbfValue::ofNode(big);
        return NrbfWriter::write(graph).value();
    };
    constexpr int32_t bigList = 1 << 16;
    // The same idea for item arrays: each inner list remains its own object, but they take their
    // items from one array of 65536 numbers.
    auto lists = [](size_t count) {
        auto r = std::make_shared<Lists>();
        r->lists.assign(count, {1});
        auto graph = std::move(RecordStream::toGraph(r).value());
        NrbfNode* big = graph.addArray(ArrayKind::SinglePrimitive, RecordCodec<int32_t>::type());
        big->values.assign(bigList, NrbfValue::ofInt32(7));
        const NrbfNode* outer = memberNode(memberNode(graph.root(), "lists"), "_items");
        for (const NrbfValue& v : outer->values) {
            if (v.isNull())
                continue;
            v.node->values[0] = NrbfValue::ofNode(big);      // _items
            // The placeholder list had a size of 1; raising it makes each list claim the whole
            // shared array.
            v.node->values[1] = NrbfValue::ofInt32(bigList); // _size
        }
        return NrbfWriter::write(graph).value();
    };

    // Four references stay well under the budget, at about 4 MiB of text here and 1 MiB of numbers
    // below, which shows that sharing as such is not refused.
    auto fewStrings = RecordStream::read<Robot>(strings(4));
    ASSERT_TRUE(fewStrings.ok()) << fewStrings.error();
    EXPECT_EQ(fewStrings.value()->names.size(), 4u);
    EXPECT_EQ(fewStrings.value()->names[3].size(), bigText);
    auto fewLists = RecordStream::read<Lists>(lists(4));
    ASSERT_TRUE(fewLists.ok()) << fewLists.error();
    EXPECT_EQ(fewLists.value()->lists[3].size(), static_cast<size_t>(bigList));

    const size_t budget = RecordReadContext::minCopyBytes;
    const std::vector<uint8_t> manyStrings = strings(budget / bigText + 8);
    const std::vector<uint8_t> manyLists = lists(budget / (bigList * sizeof(int32_t)) + 8);
    EXPECT_LT(manyStrings.size(), 2 * bigText); // the text is in the stream once
    EXPECT_LT(manyLists.size(), bigList * sizeof(int32_t) * 2);
    const std::string stringsError = RecordStream::read<Robot>(manyStrings).error();
    EXPECT_NE(stringsError.find("CustomRobotRecord.names: the records would take more than 64 MiB"),
              std::string::npos)
        << stringsError;
    const std::string listsError = RecordStream::read<Lists>(manyLists).error();
    EXPECT_NE(listsError.find("Lists.lists: the records would take more than 64 MiB"), std::string::npos)
        << listsError;
}

// A single list field keeps the expected bytes short enough to write by hand.
struct Holder {
    std::vector<std::shared_ptr<Sound>> sounds;
    static const RecordClass<Holder>& recordClass() {
        static const auto cls = RecordClass<Holder>("Holder").field("sounds", &Holder::sounds);
        return cls;
    }
};

// Compares the whole stream with a handwritten one. The round trip tests would still pass if
// writer and reader changed in the same way; this test would not.
TEST(RecordStream, WritesTheBaseLibraryLayout) {
    const std::string lib = "Kranix, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
    const std::string list = "System.Collections.Generic.List`1[[TransformSound, " + lib + "]]";
    ByteWriter w;
    auto types = [&](std::initializer_list<uint8_t> tags) {
        for (uint8_t t : tags)
            w.u8(t);
    };
    types({0});
    for (int32_t v : {1, -1, 1, 0})
        w.i32(v);
    types({12});
    w.i32(2);
    w.string(lib);
    types({5});
    w.i32(1);
    w.string("Holder");
    w.i32(1);
    w.string("sounds");
    types({3});
    w.string(list);
    w.i32(2);
    types({9});
    w.i32(3);
    // The list, reached from the root: system class, items as an array of the record class.
    types({4});
    // The same number that the root's reference gave, which ties this list to the sounds member.
    w.i32(3);
    w.string(list);
    w.i32(3);
    for (const char* m : {"_items", "_size", "_version"})
        w.string(m);
    types({4, 0, 0});
    w.string("TransformSound[]");
    w.i32(2);
    types({8, 8, 9});
    w.i32(4);
    // These are _size and _version, both 2 because the list was filled by two adds.
    w.i32(2);
    w.i32(2);
    // Capacity 4 for two items: two references then a run of two nulls.
    types({7});
    w.i32(4);
    types({0});
    w.i32(1);
    w.i32(4);
    types({4});
    w.string("TransformSound");
    w.i32(2);
    types({9});
    w.i32(5);
    types({9});
    w.i32(6);
    types({13, 2});
    types({5});
    w.i32(5);
    w.string("TransformSound");
    w.i32(2);
    w.string("audioIndex");
    w.string("volume");
    types({0, 0, 8, 11});
    w.i32(2);
    // Values follow in the order of the member names above: audioIndex 7, then volume 0.5.
    w.i32(7);
    w.f32(0.5f);
    // The second object of the class reuses the first one's metadata.
    types({1});
    w.i32(6);
    // Refers to object 5, the first sound, for names and types, so just the two values follow.
    w.i32(5);
    w.i32(8);
    w.f32(1e-7f);
    types({11});

    auto h = std::make_shared<Holder>();
    h->sounds = {std::make_shared<Sound>(Sound{7, 0.5f}), std::make_shared<Sound>(Sound{8, 1e-7f})};
    auto bytes = RecordStream::write(h);
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    EXPECT_EQ(bytes.value(), w.data());
}

} // namespace
} // namespace kx
