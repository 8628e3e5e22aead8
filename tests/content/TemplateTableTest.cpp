#include "content/templates/TemplateTable.h"
#include "content/Content.h"
#include "content/templates/EffectTemplates.h"
#include "foundation/catalogue/PrefabIndex.h"
#include "foundation/catalogue/PrefabsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace kx::test {
namespace {

size_t rowsOf(int index) {
    return static_cast<size_t>(std::ranges::count_if(
        templateTable(), [index](const TemplateRow& row) { return row.index == index; }));
}

bool inCatalogue(std::string_view path) {
    return std::ranges::any_of(PrefabsManager::catalogueRows(),
                               [path](const PrefabsManager::Row& row) { return row.path == path; });
}

// A unit's placement ghost (a part's preview) is the catalogue row in the same folder named like it,
// dashes and underscores aside, with "Highlight" after: "Units/B-Droid" and "Units/BDroid_Highlight".
std::string pairKey(std::string_view path) {
    std::string key(path);
    const size_t leaf = key.rfind('/') + 1;
    key.erase(std::remove_if(key.begin() + static_cast<std::ptrdiff_t>(leaf), key.end(),
                             [](char c) { return c == '-' || c == '_'; }),
              key.end());
    return key;
}

class TemplateTableTest : public ::testing::Test {
protected:
    void SetUp() override { registerContent(); }

    Engine engine;
};

TEST(TemplatePathTest, ComesFromTheCatalogueRowOrTheRowItself) {
    struct Case {
        std::optional<int> index = std::nullopt;
        std::string_view ownPath = {};
        std::string_view path;
    };
    const Case cases[] = {
        {.index = PrefabIndex::WW2_BRITISH_RIFLEMAN, .path = "Units/WW2BritishRifleman"}, // the first row
        {.index = PrefabIndex::TURTLE, .path = "Units/Turtle"},
        {.index = PrefabIndex::OBJECTS_BUILDING_PREFAB_HIGHLIGHT, .path = "Objects/BuildingPrefabHighlight"},
        {.index = 41, .path = ""},  // between the units and the parts
        {.index = 997, .path = ""}, // a gap among the parts
        {.index = -1, .path = ""},
        {.index = 20002, .path = ""}, // past the last row
        {.ownPath = EffectPaths::TURTLE_BULLET, .path = EffectPaths::TURTLE_BULLET},
    };
    for (const Case& c : cases)
        EXPECT_EQ(templatePath({.index = c.index, .path = c.ownPath, .build = {}}), c.path) << c.path;
}

// An index with no catalogue row would register under an empty path, an effect under a catalogue
// path would be out of reach of the files that store indexes, and a second row for a path would
// quietly replace the first.
TEST(TemplateTableRowsTest, EachNamesACatalogueRowOrAnEffectOnce) {
    std::set<std::string> paths;
    for (const TemplateRow& row : templateTable()) {
        const std::string path = templatePath(row);
        SCOPED_TRACE(row.index ? std::to_string(*row.index) : path);
        EXPECT_TRUE(row.build);
        EXPECT_FALSE(path.empty()) << "no catalogue row has this index";
        if (row.index)
            EXPECT_TRUE(row.path.empty()) << "a catalogue row goes by its index alone";
        else
            EXPECT_FALSE(inCatalogue(path)) << "a catalogue path: name its row by the index";
        EXPECT_TRUE(paths.insert(path).second) << "two rows for one path";
    }
}

// Every template a catalogue row has comes from exactly one table row: none is registered around
// the table.
TEST_F(TemplateTableTest, EveryCatalogueTemplateHasOneRow) {
    for (const PrefabsManager::Row& row : PrefabsManager::catalogueRows())
        EXPECT_EQ(rowsOf(row.index), Resources::has(row.path) ? 1u : 0u) << row.index << " " << row.path;
    for (const TemplateRow& row : templateTable())
        EXPECT_TRUE(Resources::has(templatePath(row))) << templatePath(row);
}

// Where the catalogue pairs a thing with its ghost or preview, the table builds both or neither.
TEST(TemplateTableRowsTest, AUnitAndItsGhostComeTogether) {
    std::map<std::string, int> byKey;
    for (const PrefabsManager::Row& row : PrefabsManager::catalogueRows())
        byKey.emplace(pairKey(row.path), row.index);
    constexpr std::string_view GHOST = "Highlight";
    std::set<std::pair<int, int>> pairs;
    for (const auto& [key, ghost] : byKey) {
        if (!key.ends_with(GHOST))
            continue;
        const auto thing = byKey.find(key.substr(0, key.size() - GHOST.size()));
        if (thing == byKey.end())
            continue;
        pairs.emplace(thing->second, ghost);
        EXPECT_EQ(rowsOf(thing->second) != 0, rowsOf(ghost) != 0) << thing->second << " and " << ghost;
    }
    EXPECT_TRUE(pairs.contains({PrefabIndex::B_DROID, PrefabIndex::B_DROID_HIGHLIGHT}));
    EXPECT_TRUE(pairs.contains({PrefabIndex::TURTLE, PrefabIndex::TURTLE_HIGHLIGHT}));
}

} // namespace
} // namespace kx::test
