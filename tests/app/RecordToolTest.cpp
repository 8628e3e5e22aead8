/*
 * Tests the conversion between binary record streams and JSON, both on bytes in memory and on
 * files. Two builders make a filled robot and map, and a shared helper takes a record to JSON and
 * back and compares the bytes. The other tests feed in wrong kinds, malformed JSON and a dump that
 * grows too large, and look for the reason in the returned text. File tests use a temporary folder
 * named after the process id, so test processes running side by side do not share one.
 */
#include "app/RecordTool.h"

#include "foundation/progress/ShopRegistry.h"
#include "platform/serialization/NrbfWriter.h"
#include "platform/serialization/RecordJson.h"
#include "robots/files/CustomKranixRecord.h"
#include "sandbox/BuildingPrefab.h"
#include "sandbox/Map.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace {

std::shared_ptr<CustomKranixRecord> robot() {
    auto r = std::make_shared<CustomKranixRecord>();
    r->prefabIndex = 4;
    r->setInitHealth(250.5f);
    r->setPrice(120);
    auto weapon = std::make_shared<CustomKranixComponentRecord>();
    // 0.1 has no exact binary form, so the byte comparison also shows whether the JSON keeps
    // enough digits to give back the same float.
    weapon->setDamage(0.1f);
    // An empty robot nested in a part covers a record class that contains itself further down.
    weapon->setSpawnCustomKranixRecord(std::make_shared<CustomKranixRecord>());
    weapon->children.resize(1);
    r->children.set(0, {weapon});
    r->aiFunctions.push_back(std::make_shared<CustomKranixAIFunction>());
    r->description = "rammer";
    return r;
}

std::shared_ptr<Map> map() {
    auto m = std::make_shared<Map>("Arena");
    auto unit = std::make_shared<Map::UnitRecord>(3, 1, 2, 3, 0, 0, 0, 1);
    unit->setTeam(1);
    m->unitRecords.push_back(unit);
    // The custom unit is built from the same unit pointer that the plain list holds, and it
    // carries a whole robot record inside the map.
    m->customUnitRecords.push_back(
        std::make_shared<Map::CustomUnitRecord>(robot(), unit, 1, 2, 3, 0, 0, 0, 1));
    m->objectRecords.push_back(std::make_shared<Map::ObjectRecord>(900, 2.0f, 0, 0, 5, 0, 0, 0, 1));
    return m;
}

// Checks two ways back to the same bytes: through JSON with toBytes, and straight from the binary
// with rewrite. An ASSERT here leaves only this helper, so the calling test goes on with its next
// kind.
template <DeclaredRecord T>
void expectRoundTrip(const std::string& kind, const std::shared_ptr<T>& record) {
    auto bytes = RecordStream::write(record);
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    auto json = RecordJson::dump(bytes.value());
    ASSERT_TRUE(json.ok()) << json.error();
    std::vector<uint8_t> again;
    const auto made = RecordTool::toBytes(kind, json.value(), again);
    ASSERT_TRUE(made.ok) << kind << ": " << made.text;
    EXPECT_EQ(bytes.value(), again) << kind;
    std::vector<uint8_t> rewritten;
    const auto read = RecordTool::rewrite(kind, bytes.value(), rewritten);
    ASSERT_TRUE(read.ok) << kind << ": " << read.text;
    EXPECT_EQ(bytes.value(), rewritten) << kind;
}

TEST(RecordTool, EveryKindRoundTripsThroughJsonByteForByte) {
    expectRoundTrip("robot", robot());
    expectRoundTrip("map", map());
    auto prefab = std::make_shared<BuildingPrefab>("Tower", map()->objectRecords);
    expectRoundTrip("prefab", prefab);
    auto shop = std::make_shared<ShopRegistry>();
    shop->goldAmount = 40;
    shop->SetInt("DAY_KEY", 361);
    expectRoundTrip("progress", shop);
    // The exact list and its order are compared, so a new kind has to be added here, and should
    // get its own round trip above.
    EXPECT_EQ(RecordTool::kinds(), (std::vector<std::string>{"robot", "map", "prefab", "progress"}));

    std::vector<uint8_t> bytes;
    // The bytes are a valid stream of another class, so the refusal must come from comparing the
    // root class with the kind, and name both.
    const auto wrongKind = RecordTool::rewrite("map", RecordStream::write(shop).value(), bytes);
    EXPECT_FALSE(wrongKind.ok);
    EXPECT_NE(wrongKind.text.find("expected class Map, found ShopRegistry"), std::string::npos)
        << wrongKind.text;
    // An unknown kind is refused even though the bytes themselves are good.
    EXPECT_FALSE(RecordTool::rewrite("tank", RecordStream::write(shop).value(), bytes).ok);
}

TEST(RecordTool, FilesRoundTripAndAFailedWriteKeepsTheOldFile) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("kranix-records-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string robotFile = (dir / "Rammer").string();
    ASSERT_TRUE(RecordStream::writeFile(robotFile, robot()).ok());

    const auto dumped = RecordTool::dump(robotFile);
    ASSERT_TRUE(dumped.ok) << dumped.text;
    const std::string jsonFile = (dir / "rammer.json").string();
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // tool reads it.
    std::ofstream(jsonFile) << dumped.text;
    const std::string copy = (dir / "Rammer copy").string();
    ASSERT_TRUE(RecordTool::write("robot", jsonFile, copy).ok);
    EXPECT_EQ(RecordStream::readBytes(robotFile).value(), RecordStream::readBytes(copy).value());

    // Opening the stream again empties the file first. The new text is valid JSON with a string
    // where a number belongs, so the failure comes from reading the field, not from parsing.
    std::ofstream(jsonFile) << R"({"prefabIndex": "four"})";
    const auto failed = RecordTool::write("robot", jsonFile, copy);
    EXPECT_FALSE(failed.ok);
    EXPECT_NE(failed.text.find("prefabIndex"), std::string::npos) << failed.text;
    // The failed write was aimed at the existing copy, which must still equal the robot file.
    EXPECT_EQ(RecordStream::readBytes(robotFile).value(), RecordStream::readBytes(copy).value());

    EXPECT_FALSE(RecordTool::write("tank", jsonFile, copy).ok);
    EXPECT_FALSE(RecordTool::dump(jsonFile).ok); // JSON is not a record stream
    EXPECT_FALSE(RecordTool::dump((dir / "missing").string()).ok);
    std::filesystem::remove_all(dir);
}

// JSON from a hostile or careless hand fails with a short message naming the place, for every kind.
TEST(RecordTool, HostileJsonFailsCleanlyWithShortMessages) {
    // Brackets 70,000 deep are balanced, so only a depth limit can reject them; a parser that
    // recursed without one could run out of stack.
    const std::string deep = std::string(70000, '[') + std::string(70000, ']');
    std::string sevens;
    // With the closing 7 in the table this makes 50,001 numbers, where a single integer is
    // expected.
    for (int i = 0; i < 50000; ++i)
        sevens += "7,";
    // 1e39 is a fine double but lies above the largest 32-bit float, about 3.4e38, so it must be
    // refused rather than turned into infinity.
    const struct {
        const char* kind;
        std::string json;
        const char* error;
    } cases[] = {
        {"progress", R"({"goldAmount": )" + deep + "}", "nested deeper"},
        {"robot", R"({"description": )" + deep + "}", "nested deeper"},
        {"progress", R"({"goldAmount": [)" + sevens + "7]}", "ShopRegistry.goldAmount: expected an integer"},
        {"robot", R"({"turnSpeed": 1e39})",
         "CustomKranixRecord.turnSpeed: 1e+39 does not fit a 32-bit float"},
        {"map", R"({"unitRecords": [{"positionX": -1e39}]})",
         "positionX: -1e+39 does not fit a 32-bit float"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes;
        const auto made = RecordTool::toBytes(c.kind, c.json, bytes);
        ASSERT_FALSE(made.ok) << c.kind << " " << c.json.substr(0, 80);
        EXPECT_NE(made.text.find(c.error), std::string::npos) << made.text.substr(0, 300);
        // Keeps the message from quoting the input, which in the first three rows is over 100,000
        // characters long.
        EXPECT_LT(made.text.size(), 200u) << made.text.substr(0, 300);
    }
}

// A 300 kB file naming one 150 kB string 30,000 times would print 4.5 GB of JSON.
TEST(RecordTool, DumpOfAFileRepeatingAStringBeyondTheBudgetFails) {
    NrbfGraph graph;
    NrbfNode* text = graph.addString(std::string(150000, 'x'));
    NrbfNode* array = graph.addArray(ArrayKind::SingleObject, {});
    // Each element refers to the one string node instead of holding a copy of the text.
    array->values.assign(30000, NrbfValue::ofNode(text));
    graph.setRoot(array);
    const auto dir = std::filesystem::temp_directory_path() / ("kranix-shared-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "shared").string();
    ASSERT_TRUE(RecordStream::writeBytes(file, NrbfWriter::write(graph).value()).ok());
    // Proves that the string is stored once: 150,000 bytes of text plus 30,000 references of 5
    // bytes make about 300,000, while a second copy would already pass the limit.
    EXPECT_LT(std::filesystem::file_size(file), 310000u);

    const auto dumped = RecordTool::dump(file);
    EXPECT_FALSE(dumped.ok);
    // 256 MiB is 268,435,456 bytes, which the 1,790th copy of the string would pass, long before
    // all 30,000 are written.
    EXPECT_NE(dumped.text.find("shared: the JSON would exceed 256 MiB"), std::string::npos)
        << dumped.text.substr(0, 300);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace kx
