/*
 * Converts records to JSON text and back, and checks form, exact values, sharing and limits. Leaf,
 * Tree and Chain describe their fields through recordClass(), which RecordStream uses to write
 * bytes and RecordJson uses to read JSON into new objects. Dumping works on the byte stream or on
 * an NrbfGraph, so some tests build graphs by hand to reach shapes that the record types cannot
 * produce. The later tests give oversized, deeply nested or cyclic input and expect a short error
 * or a bounded result.
 */
#include "platform/serialization/RecordJson.h"

#include "platform/serialization/NrbfWriter.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kx {
namespace {

// The members' order matters twice: tests fill a Leaf by position, as in Leaf{7, {...}}, and the
// field() calls set the order in the stream.
struct Leaf {
    int32_t kind = 0;
    std::vector<float> values;
    static const RecordClass<Leaf>& recordClass() {
        // Built on the first call and kept, so that a reference can be returned.
        static const auto cls =
            RecordClass<Leaf>("JsonLeaf").field("kind", &Leaf::kind).field("values", &Leaf::values);
        return cls;
    }
};

// Has one field for each form under test: tables with integer and string keys, an optional string,
// a list of objects, a pointer that may share an object with that list, and a bool.
struct Tree {
    OrderedMap<int32_t, std::string> props;
    std::optional<std::string> note;
    std::vector<std::shared_ptr<Leaf>> leaves;
    std::shared_ptr<Leaf> favourite;
    OrderedMap<std::string, int32_t> counters;
    bool flag = false;
    static const RecordClass<Tree>& recordClass() {
        static const auto cls = RecordClass<Tree>("JsonTree")
                                    .field("props", &Tree::props)
                                    .field("note", &Tree::note)
                                    .field("leaves", &Tree::leaves)
                                    .field("favourite", &Tree::favourite)
                                    .field("counters", &Tree::counters)
                                    .field("flag", &Tree::flag);
        return cls;
    }
};

std::shared_ptr<Tree> sample() {
    auto t = std::make_shared<Tree>();
    // Key 6 goes in before key 0, so a dump that sorted its keys would be caught.
    t->props.set(6, "2");
    t->props.set(0, "0.1");
    // The same Leaf is stored in the list and as favourite, which forces the "$id" and "$ref"
    // form. The list also carries an empty Leaf and a null, and note stays unset.
    auto shared = std::make_shared<Leaf>(Leaf{7, {0.1f, 1e-7f, -3e-05f}});
    t->leaves = {shared, std::make_shared<Leaf>(Leaf{1, {}}), nullptr};
    t->favourite = shared;
    t->counters.set("ADS_USED", 2);
    t->flag = true;
    return t;
}

// Uses EXPECT because the fatal ASSERT macros work only in functions that return void. The ordered
// JSON type keeps keys as they appear in the text, where the default one would sort them and hide
// the field order.
nlohmann::ordered_json dumped(const std::shared_ptr<Tree>& t) {
    auto bytes = RecordStream::write(t);
    EXPECT_TRUE(bytes.ok());
    auto text = RecordJson::dump(bytes.value());
    EXPECT_TRUE(text.ok()) << text.error();
    return nlohmann::ordered_json::parse(text.value());
}

TEST(RecordJson, DumpShowsFieldsInStreamOrderTablesAsPairsAndListsBySize) {
    const auto j = dumped(sample());
    std::vector<std::string> keys;
    for (const auto& [k, v] : j.items())
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"props", "note", "leaves", "favourite", "counters", "flag"}));
    EXPECT_EQ(j["props"].dump(), R"([[6,"2"],[0,"0.1"]])");
    EXPECT_TRUE(j["note"].is_null());
    ASSERT_EQ(j["leaves"].size(), 3u); // the items array holds 4 slots; only the size shows
    EXPECT_TRUE(j["leaves"][2].is_null());
    EXPECT_EQ(j["leaves"][0]["$id"], 1); // shared: printed once, referenced after
    // leaves comes before favourite in the field order, so the full object is printed there and
    // only the reference here.
    EXPECT_EQ(j["favourite"].dump(), R"({"$ref":1})");
    EXPECT_EQ(j["counters"].dump(), R"([["ADS_USED",2]])");
    EXPECT_EQ(j["flag"], true);
}

TEST(RecordJson, FloatsPrintShortAndReadBackBitForBit) {
    auto t = std::make_shared<Tree>();
    // Covers short decimals, 2 to the power 24, both ends of the float range, negative zero and
    // the infinities. JSON has no number for infinity, so those travel as strings.
    const std::vector<float> floats = {0.1f,
                                       1e-7f,
                                       -3e-05f,
                                       16777216.0f,
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::denorm_min(),
                                       -0.0f,
                                       INFINITY,
                                       -INFINITY};
    t->leaves = {std::make_shared<Leaf>(Leaf{0, floats})};
    auto bytes = RecordStream::write(t);
    auto text = RecordJson::dump(bytes.value());
    ASSERT_TRUE(text.ok());
    EXPECT_NE(text.value().find("0.1,"), std::string::npos) << text.value();
    EXPECT_NE(text.value().find("1e-07"), std::string::npos);
    EXPECT_NE(text.value().find("-3e-05"), std::string::npos);
    EXPECT_NE(text.value().find("\"-Infinity\""), std::string::npos);

    auto back = RecordJson::read<Tree>(text.value());
    ASSERT_TRUE(back.ok()) << back.error();
    const auto& values = back.value()->leaves[0]->values;
    ASSERT_EQ(values.size(), floats.size());
    // Negative zero equals zero under ==, so only comparing the bits can show that its sign
    // survived.
    for (size_t i = 0; i < floats.size(); ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(values[i]), std::bit_cast<uint32_t>(floats[i])) << i;
}

TEST(RecordJson, WriteDumpReadWriteIsByteStableAndKeepsSharing) {
    auto first = RecordStream::write(sample());
    auto text = RecordJson::dump(first.value());
    auto back = RecordJson::read<Tree>(text.value());
    ASSERT_TRUE(back.ok()) << back.error();
    // Pointer equality: two leaves with equal contents would not do. The byte comparison below
    // depends on it as well, since a split object would be written twice.
    EXPECT_EQ(back.value()->leaves[0], back.value()->favourite);
    auto second = RecordStream::write(back.value());
    EXPECT_EQ(first.value(), second.value());
}

TEST(RecordJson, LeftOutFieldsReadAsZero) {
    // Fields may be missing at both levels, in the outer Tree and in the Leaf inside its list.
    auto back = RecordJson::read<Tree>(R"({"leaves": [{"kind": 3}]})");
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_TRUE(back.value()->props.empty());
    EXPECT_FALSE(back.value()->flag);
    EXPECT_TRUE(back.value()->leaves[0]->values.empty());
    EXPECT_EQ(back.value()->leaves[0]->kind, 3);
}

TEST(RecordJson, BadJsonIsRejectedWithWhereAndWhy) {
    // Expected texts are fragments of the message. Where a path is given it runs from the outside
    // in, so "JsonTree.leaves: [0]: JsonLeaf.kind" names the field, the list index and the field
    // inside that element. The integer rows lie one step outside the 32-bit range, at 2147483648
    // and -2147483649.
    const struct {
        const char* json;
        const char* error;
    } cases[] = {
        {"{", "not valid JSON"},
        {"[]", "expected a JsonTree object"},
        {R"({"colour": 1})", "JsonTree has no field \"colour\""},
        {R"({"flag": 1})", "JsonTree.flag: expected true or false"},
        {R"({"leaves": [{"kind": "3"}]})", "JsonTree.leaves: [0]: JsonLeaf.kind: expected an integer"},
        {R"({"leaves": [{"kind": 2147483648}]})", "does not fit a 32-bit integer"},
        {R"({"leaves": [{"kind": -2147483649}]})", "does not fit a 32-bit integer"},
        {R"({"leaves": [{"values": ["fast"]}]})", "expected a number"},
        {R"({"props": [[1]]})", "expected a [key, value] pair"},
        {R"({"props": {"1": "a"}})", "expected an array of [key, value] pairs"},
        {R"({"props": [[1, "a"], [1, "b"]]})", "dictionary key repeated"},
        {R"({"favourite": {"$ref": 4}})", "names no earlier \"$id\""},
        {R"({"leaves": [{"$id": 1}], "favourite": {"$ref": 1, "kind": 2}})", "holds only an integer"},
        {R"({"leaves": [{"$id": 1}, {"$id": 1}]})", "used twice"},
        {R"({"flag": null})", "expected true or false"},
        // Floats beyond the float range are refused as integers beyond 32 bits are.
        {R"({"leaves": [{"values": [1e39]}]})",
         "JsonTree.leaves: [0]: JsonLeaf.values: [0]: 1e+39 does not fit a 32-bit float"},
        {R"({"leaves": [{"values": [0, -1e39]}]})", "[1]: -1e+39 does not fit a 32-bit float"},
        // Halfway between the largest float and the next power of two rounds to infinity.
        {R"({"leaves": [{"values": [3.4028235677973366e38]}]})", "does not fit a 32-bit float"},
        {R"({"leaves": [{"values": [1.7976931348623157e308]}]})", "does not fit a 32-bit float"},
    };
    for (const auto& c : cases) {
        auto r = RecordJson::read<Tree>(c.json);
        ASSERT_FALSE(r.ok()) << c.json;
        EXPECT_NE(r.error().find(c.error), std::string::npos) << c.json << " -> " << r.error();
    }
}

TEST(RecordJson, FloatsJustInsideTheRangeRoundToTheLargestFloat) {
    // The first number lies just below the halfway point between the largest float and 2 to the
    // power 128, so it rounds down to the largest float. A limit that compared the double with
    // that float directly would refuse it.
    auto back = RecordJson::read<Tree>(R"({"leaves": [{"values": [3.4028235677973362e38, -3.4028235e38]}]})");
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back.value()->leaves[0]->values,
              (std::vector<float>{std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()}));
}

// For example, nested(2, "1") gives [[1]].
std::string nested(size_t depth, const std::string& inner) {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

// Joins the items with commas and leaves none at the ends, so repeated(3, "0") gives 0,0,0.
std::string repeated(size_t count, const std::string& item) {
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += (i == 0 ? "" : ",") + item;
    return text;
}

// Hostile JSON fails with a short message: no value is printed whole or walked without bound.
TEST(RecordJson, HostileJsonFailsWithShortMessages) {
    std::string manyKeys;
    // 2000 distinct keys, well above the 1024 named in the expected message.
    for (int i = 0; i < 2000; ++i)
        manyKeys += fmt::format(R"({}"k{}": 0)", i == 0 ? "" : ",", i);
    // Nesting of 70000 must be stopped by the depth limit, while 900 passes it and fails on the
    // wrong type instead. The two rows of accented letters differ by one leading bracket. Each
    // letter takes two bytes, so a cut at a given byte offset would split a letter in one of the
    // two rows.
    const struct {
        std::string json;
        const char* error;
    } cases[] = {
        {R"({"flag": )" + nested(70000, "1") + "}", "nested deeper"},
        {R"({"leaves": [{"kind": )" + nested(70000, "") + "}]}", "nested deeper"},
        {R"({"leaves": [{"kind": )" + nested(900, "1") + "}]}", "expected an integer, found [[[["},
        {R"({"flag": [)" + repeated(100000, "0") + "]}", "expected true or false, found [0,0,0,"},
        {R"({"note": [)" + repeated(100000, R"({"a": "b"})") + "]}", R"(found [{"a":"b"},{"a":"b"})"},
        {R"({"leaves": [{"kind": ")" + std::string(100000, 'x') + R"("}]})", R"(found "xxxx)"},
        {R"({"leaves": [{"values": [1)" + std::string(300, '0') + "]}]}",
         "1e+300 does not fit a 32-bit float"},
        {"{" + manyKeys + "}", "a JSON object with more than 1024 keys"},
        {R"({"flag": ")" + repeated(100, "\u00e9") + R"("})", "expected true or false, found \"\u00e9"},
        {R"({"flag": [")" + repeated(100, "\u00e9") + R"("]})", "expected true or false, found [\"\u00e9"},
    };
    for (const auto& c : cases) {
        auto r = RecordJson::read<Tree>(c.json);
        ASSERT_FALSE(r.ok()) << c.json.substr(0, 100);
        EXPECT_NE(r.error().find(c.error), std::string::npos)
            << c.json.substr(0, 100) << " -> " << r.error().substr(0, 300);
        EXPECT_LT(r.error().size(), 200u) << r.error().substr(0, 300);
        // dump() throws on invalid UTF-8, which makes it a test for a message cut in the middle of
        // a character.
        EXPECT_NO_THROW((void)nlohmann::json(r.error()).dump()) << "cut inside a UTF-8 sequence";
    }

    // Brackets inside strings are text, not nesting.
    // An escaped quote and an escaped backslash do not end the string either.
    const std::string deepText = R"({"note": "\")" + nested(5000, R"(\\)") + R"(", "counters": [[")" +
                                 std::string(3000, '{') + R"(", 1]]})";
    // If the escaped quote ended the string, the 5000 brackets after it would count as nesting and
    // the read would fail. The 3000 braces in the counters key test the same for keys.
    auto text = RecordJson::read<Tree>(deepText);
    ASSERT_TRUE(text.ok()) << text.error();
    // The JSON text holds two backslashes, which decode to one; the C++ literal here also stands
    // for one.
    EXPECT_EQ(text.value()->note, "\"" + nested(5000, "\\"));
}

// Values reached many times print every time; the output is budgeted by bytes, so a small file
// holding one big string a thousand times over fails instead of printing gigabytes.
TEST(RecordJson, DumpOfAValueRepeatedBeyondTheBudgetFails) {
    constexpr size_t bigText = size_t{1} << 20;
    // All slots point to a single string node, so the stream holds the text once whatever the
    // count, while the dump prints it once per slot.
    auto repeats = [](size_t count) {
        NrbfGraph graph;
        NrbfNode* text = graph.addString(std::string(bigText, 'x'));
        NrbfNode* array = graph.addArray(ArrayKind::SingleObject, {});
        array->values.assign(count, NrbfValue::ofNode(text));
        graph.setRoot(array);
        return NrbfWriter::write(graph).value();
    };
    auto fits = RecordJson::dump(repeats(3));
    ASSERT_TRUE(fits.ok()) << fits.error();
    // Larger than three texts because of the quotes, commas and brackets around them.
    EXPECT_GT(fits.value().size(), 3 * bigText);

    // With a budget of 256 MiB and a text of 1 MiB this makes 257 slots, the first whole count
    // whose text alone is over the limit. The stream itself stays below 2 MiB, so input size gives
    // no hint of the output size.
    const auto hostile = repeats(RecordJson::maxDumpBytes / bigText + 1);
    EXPECT_LT(hostile.size(), 2 * bigText);
    auto refused = RecordJson::dump(hostile);
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("the JSON would exceed 256 MiB"), std::string::npos) << refused.error();
}

// A stream's class may declare many members, some sharing a name: the dump prints each name once,
// with the last value, in time about the member count.
TEST(RecordJson, DumpOfAClassWithManyMembersKeepsNamesInOrder) {
    NrbfGraph graph;
    ClassInfo info{"Wide", "Lib", false, {}};
    // Taking i modulo 4999 gives each member its own name except the last, where i = 4999 comes
    // back to "m0". That leaves 4999 different names.
    constexpr int members = 5000;
    for (int i = 0; i < members; ++i)
        info.members.push_back(
            {fmt::format("m{}", i % (members - 1)), {BinaryType::Primitive, PrimitiveType::Int32, {}, {}}});
    NrbfNode* wide = graph.addObject(graph.addClass(std::move(info)));
    // addObject() has already made one value slot per member, so the slots are filled by index,
    // repeated name included.
    for (int i = 0; i < members; ++i)
        wide->values[static_cast<size_t>(i)] = NrbfValue::ofInt32(i);
    graph.setRoot(wide);
    auto text = RecordJson::dump(graph);
    ASSERT_TRUE(text.ok()) << text.error();
    const auto j = nlohmann::json::parse(text.value());
    ASSERT_EQ(j.size(), static_cast<size_t>(members - 1));
    EXPECT_EQ(j["m0"], members - 1); // the repeated name keeps its first place and its last value
    EXPECT_EQ(j["m1"], 1);
    const std::string& t = text.value();
    // Order is checked in the text, because the parsed object above sorts its keys. The quotes are
    // part of the search so that "m1" does not match "m10".
    EXPECT_LT(t.find(R"("m0")"), t.find(R"("m1")"));
    EXPECT_LT(t.find(fmt::format(R"("m{}")", members - 3)), t.find(fmt::format(R"("m{}")", members - 2)));
}

// Refers to its own type, so JSON of any depth can match it. The depth test therefore fails on
// depth and not on a wrong type.
struct Chain {
    std::shared_ptr<Chain> next;
    static const RecordClass<Chain>& recordClass() {
        static const auto cls = RecordClass<Chain>("JsonChain").field("next", &Chain::next);
        return cls;
    }
};

TEST(RecordJson, DeepNestingAndSelfContainingGraphsFailCleanly) {
    std::string deep;
    // Opens 2000 objects, each as the next of the one before, and closes them after the innermost
    // null.
    for (int i = 0; i < 2000; ++i)
        deep += R"({"next": )";
    deep += "null" + std::string(2000, '}');
    auto r = RecordJson::read<Chain>(deep);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("nested deeper"), std::string::npos) << r.error().substr(0, 200);

    // A cycle the JSON form cannot hold: an object array that contains itself.
    NrbfGraph graph;
    // Arrays get no "$id" in the JSON form, so there is nothing a cycle could refer back to and
    // the dump has to fail instead of recursing forever.
    NrbfNode* array = graph.addArray(ArrayKind::SingleObject, {});
    array->values = {NrbfValue::ofNode(array)};
    graph.setRoot(array);
    auto text = RecordJson::dump(graph);
    ASSERT_FALSE(text.ok());
    EXPECT_NE(text.error().find("contains itself"), std::string::npos);

    // A record that refers back to itself prints as a reference to itself.
    NrbfGraph loop;
    const ClassInfo* cls = loop.addClass(ClassInfo{"JsonChain", "Lib", false, {{"next", {}}}});
    NrbfNode* node = loop.addObject(cls);
    // The object is reached again while it is still being printed, so its "$id" has to be written
    // at the start, before next.
    node->values[0] = NrbfValue::ofNode(node);
    loop.setRoot(node);
    auto looped = RecordJson::dump(loop);
    ASSERT_TRUE(looped.ok()) << looped.error();
    // Parsing and dumping again removes differences in spacing. It also sorts the keys, and "$id"
    // comes before "next" either way.
    EXPECT_EQ(nlohmann::json::parse(looped.value()).dump(), R"({"$id":1,"next":{"$ref":1}})");
}

} // namespace
} // namespace kx
